// The settings file that keeps the launcher's values between runs, section [Settings], one
// "name=decimal integer" line per value: on a POSIX desktop
// $XDG_CONFIG_HOME/kestralune/settings.ini (default ~/.config/kestralune/settings.ini), on
// Windows %APPDATA%\Kestralune\settings.ini.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct SettingsFile {
  std::vector<std::pair<std::string, int32_t>> values;  // the well-formed values, in file order
};

// Path of the settings file (not created).
std::string SettingsFilePath();
// Reads the file. False when it does not exist or cannot be read. A line that is not a
// decimal integer within 32 bits, or lies outside [Settings], is left out.
bool SettingsFileRead(SettingsFile* file);
// Value by name; false (and *value untouched) when it is missing.
bool SettingsFileValue(const SettingsFile& file, const char* name, int32_t* value);
// Writes the values atomically (temporary file, flushed to the disk, renamed over the old one),
// creating the folder.
// False when anything fails; the old file is then left as it was.
bool SettingsFileWrite(const std::vector<std::pair<std::string, int32_t>>& values);

// A settings file is a few lines; anything past this many bytes is not ours and is ignored.
constexpr size_t kSettingsFileMaxBytes = 64 * 1024;
// The values of a settings file's text (what SettingsFileRead keeps of it).
void SettingsFileParse(const std::string& text, SettingsFile* file);
// The text SettingsFileWrite writes for the values.
std::string SettingsFileText(const std::vector<std::pair<std::string, int32_t>>& values);
