// The checks every reader of outside data makes before it reads a byte: only a regular file of
// sane size is data. One implementation per platform (data_file_posix.cpp, windows/); what they
// say is the same everywhere, worded to follow the file's name: "is a FIFO, not a regular file".
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// What the checks say of a path where nothing is.
constexpr const char* kDataFileMissing = "does not exist";

// Opens `path` (UTF-8) for reading when it is a regular file of at most `maxSize` bytes,
// without blocking on a FIFO or opening a device. Returns a blocking descriptor and the file's
// size, or -1 with the reason in *problem (when given).
// NOTE: the caller closes the descriptor.
int DataFileOpen(const char* path, uint64_t maxSize, uint64_t* size, std::string* problem);

// DataFileOpen as a stdio stream for binary reading, or null with the reason in *problem.
std::FILE* DataFileStream(const char* path, uint64_t maxSize, uint64_t* size, std::string* problem);

// Why `path` cannot be read as a data file of at most `maxSize` bytes, or "" when it can.
std::string DataFileProblem(const char* path, uint64_t maxSize);
