// The file system as the program uses it: data files opened without surprises (only regular
// files of a sane size, never a device or a FIFO), the folder of the running executable and the
// working folder. One implementation per platform, chosen by the build (files_posix.cpp serves
// the desktop and the browser's in-memory file system, files_windows.cpp Windows);
// DataFileProblem and DataFileStream are shared (files.cpp).
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// What DataFileOpen says of a path where nothing is.
extern const char* const kDataFileMissing;

// Opens `path` for reading when it is a regular file of at most `maxSize` bytes, without
// blocking on a FIFO or opening a device. Returns a blocking descriptor and the file's size,
// or -1 with the reason in *problem (when given), worded to follow the file's name:
// "is a FIFO, not a regular file".
// NOTE: the caller closes the descriptor.
int DataFileOpen(const char* path, uint64_t maxSize, uint64_t* size, std::string* problem);

// DataFileOpen as a stdio stream (for buffered reads); the caller closes it.
FILE* DataFileStream(const char* path, uint64_t maxSize, uint64_t* size, std::string* problem);

// Why `path` cannot be read as a data file of at most `maxSize` bytes, or "" when it can.
std::string DataFileProblem(const char* path, uint64_t maxSize);

// True when something at `path` can be opened for reading (whatever kind of file it is).
bool FileReadable(const char* path);

// Makes `path` the working folder; false when it cannot.
bool ChangeDirectory(const char* path);
// The working folder's path, or "the current folder" when it cannot be read.
std::string WorkingDirectory();

// The folder that holds the running executable (no trailing slash), or "" when it cannot be read.
std::string ExecutableDirectory();
