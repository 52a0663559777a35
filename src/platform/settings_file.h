// The settings file that keeps the launcher's values between runs (on Windows
// %APPDATA%\Kestralune\settings.ini, replaced with MoveFileExW; on POSIX hosts):
// $XDG_CONFIG_HOME/kestralune/settings.ini (default ~/.config/kestralune/settings.ini),
// section [Settings], one "name=decimal integer" line per value.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct SettingsFile {
  std::vector<std::pair<std::string, int32_t>> values;  // the well-formed values, in file order
};

// Reads the file. False when it does not exist or cannot be read. A line that is not a
// decimal integer within 32 bits, or lies outside [Settings], is left out.
bool SettingsFileRead(SettingsFile* file);
// Value by name; false (and *value untouched) when it is missing.
bool SettingsFileValue(const SettingsFile& file, const char* name, int32_t* value);
// Writes the values atomically (temporary file, fsync, rename), creating the folder.
// False when anything fails; the old file is then left as it was.
bool SettingsFileWrite(const std::vector<std::pair<std::string, int32_t>>& values);

// --- Per platform (settings_file_posix.cpp on the desktop and in the browser) ----------------
// Path of the settings file (not created).
std::string SettingsFilePath();
// The file's text (at most its first 64 KiB). False when it does not exist, is not a regular
// file or cannot be read.
bool SettingsFileReadText(std::string* text);
// Replaces the file with `text` atomically, creating its folder. False when anything fails;
// the old file is then left as it was.
bool SettingsFileWriteText(const std::string& text);
