// The data-file checks' parts every platform shares: what DataFileOpen's descriptor is put to.
#include "platform/files.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

// Opens the file and closes it at once, only to learn the reason. An empty string means every
// check passed.
std::string DataFileProblem(const char* path, uint64_t maxSize) {
  uint64_t size = 0;
  std::string problem;
  const int fd = DataFileOpen(path, maxSize, &size, &problem);
  if (fd >= 0) close(fd);
  return problem;
}

FILE* DataFileStream(const char* path, uint64_t maxSize, uint64_t* size, std::string* problem) {
  const int fd = DataFileOpen(path, maxSize, size, problem);
  if (fd < 0) return nullptr;
  // The stream takes over the descriptor, so closing the stream closes it. Only when fdopen fails
  // does the code close the descriptor itself.
  FILE* f = fdopen(fd, "rb");
  if (!f) {
    if (problem) *problem = std::string("cannot be opened: ") + std::strerror(errno);
    close(fd);
  }
  return f;
}
