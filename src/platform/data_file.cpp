// The data-file checks' parts that every platform shares: a stream over the checked descriptor.
#include "platform/data_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

std::FILE* DataFileStream(const char* path, uint64_t maxSize, uint64_t* size, std::string* problem) {
  const int fd = DataFileOpen(path, maxSize, size, problem);
  if (fd < 0) return nullptr;
  std::FILE* f = fdopen(fd, "rb");
  if (!f) {
    if (problem) *problem = std::string("cannot be opened: ") + std::strerror(errno);
    close(fd);
  }
  return f;
}

std::string DataFileProblem(const char* path, uint64_t maxSize) {
  uint64_t size = 0;
  std::string problem;
  const int fd = DataFileOpen(path, maxSize, &size, &problem);
  if (fd >= 0) close(fd);
  return problem;
}
