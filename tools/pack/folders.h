// What kestralune-pack asks of the file system beyond reading and writing whole files: the
// folder extract writes into, files written there without going through what stands there, and
// the regular files of a folder. One implementation per platform (folders_posix.cpp,
// folders_windows.cpp).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Opens the folder extract writes into, creating it when missing; a handle, or -1 with the
// reason in *error. A symbolic link there is refused, not followed.
int OpenOutputFolder(std::string dir, std::string* error);
void CloseOutputFolder(int folder);

// Writes a whole file `name` inside the open folder without going through whatever stands
// there under that name: a new temporary file in the folder is renamed over it, so an existing
// symbolic link, FIFO or hard link is replaced, never written through. A name that is not a
// plain file name on this platform is refused. False on any failure (errno set), leaving no
// temporary file.
bool WriteFileInFolder(int folder, const std::string& name, const uint8_t* data, size_t size);

// True when `path` names a folder; false when it names anything else, or, with the reason in
// *error, nothing.
bool IsFolder(const std::string& path, bool* folder, std::string* error);

// Adds the paths of the regular files of `dir`, sorted by name, to `files`.
bool CollectDirectory(const std::string& dir, std::vector<std::string>* files, std::string* error);

// The last component of a path (trailing separators ignored).
std::string BaseName(const std::string& path);
