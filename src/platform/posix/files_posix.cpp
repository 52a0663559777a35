// The file system on a POSIX host (the desktop, and the browser's in-memory file system):
// data files opened after a look at what they are, the executable's folder read from /proc,
// the working folder.
#include "platform/files.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

const char* const kDataFileMissing = "does not exist";

namespace {

const char* FileKindName(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISSOCK(mode)) return "a socket";
  return "a special file";
}

void SetProblem(std::string* problem, const std::string& text) {
  if (problem) *problem = text;
}

}  // namespace

int DataFileOpen(const char* path, uint64_t maxSize, uint64_t* size, std::string* problem) {
  // Look before opening: opening a device can have effects of its own.
  struct stat st;
  if (stat(path, &st) != 0) {
    struct stat link;
    if (errno == ENOENT && lstat(path, &link) == 0) {
      SetProblem(problem, "is a symbolic link to nothing");
    } else if (errno == ENOENT) {
      SetProblem(problem, kDataFileMissing);
    } else {
      SetProblem(problem, std::string("cannot be examined: ") + std::strerror(errno));
    }
    return -1;
  }
  // NOTE: O_NONBLOCK keeps a FIFO that replaced the file since the look from stalling the open.
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    SetProblem(problem, std::string("cannot be opened: ") + std::strerror(errno));
    return -1;
  }
  if (fstat(fd, &st) != 0) {
    SetProblem(problem, std::string("cannot be examined: ") + std::strerror(errno));
  } else if (!S_ISREG(st.st_mode)) {
    SetProblem(problem, std::string("is ") + FileKindName(st.st_mode) + ", not a regular file");
  } else if (uint64_t(st.st_size) > maxSize) {
    SetProblem(problem, "is " + std::to_string(st.st_size) + " bytes, more than the " +
                            std::to_string(maxSize) + " a data file may have");
  } else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    SetProblem(problem, std::string("cannot be read: ") + std::strerror(errno));
  } else {
    *size = uint64_t(st.st_size);
    return fd;
  }
  close(fd);
  return -1;
}

bool FileReadable(const char* path) { return access(path, R_OK) == 0; }

bool ChangeDirectory(const char* path) { return chdir(path) == 0; }

std::string WorkingDirectory() {
  char cwd[PATH_MAX];
  return getcwd(cwd, sizeof cwd) ? std::string(cwd) : std::string("the current folder");
}

std::string ExecutableDirectory() {
  char exe[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return std::string();
  exe[n] = '\0';
  const std::string path(exe);
  return path.substr(0, path.find_last_of('/'));
}
