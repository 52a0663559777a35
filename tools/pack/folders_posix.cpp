// kestralune-pack's folders on a POSIX system: a folder opened as a descriptor, files written
// into it relative to that descriptor (openat, renameat), so nothing can swap the folder for
// a link meanwhile.
#include "folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

int OpenOutputFolder(std::string dir, std::string* error) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  // EEXIST is accepted: the folder may already exist, or something else stands there, which the
  // open below sorts out.
  if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
    *error = "cannot create '" + dir + "': " + std::strerror(errno);
    return -1;
  }
  // O_NOFOLLOW makes the open fail on a symbolic link, and O_DIRECTORY makes it fail on anything
  // that is not a folder.
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) return fd;
  const int openError = errno;
  struct stat st;
  // lstat only picks the message, and the open's errno is saved first because lstat may overwrite
  // it.
  if (lstat(dir.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    *error = "'" + dir + "' is a symbolic link; extract writes only into a real folder";
  } else if (openError == ENOTDIR) {
    *error = "'" + dir + "' is not a folder";
  } else {
    *error = "cannot open '" + dir + "': " + std::strerror(openError);
  }
  return -1;
}

void CloseOutputFolder(int folder) { close(folder); }

bool WriteFileInFolder(int dirFd, const std::string& name, const uint8_t* data, size_t size) {
  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    // Temporary names start with '.' and carry the process id and attempt number; on EEXIST up to
    // 101 names are tried.
    temp = "." + name + "." + std::to_string(getpid()) + "-" + std::to_string(attempt) + ".part";
    // O_EXCL with O_NOFOLLOW creates a new file and never opens an existing file or link.
    fd = openat(dirFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && (errno != EEXIST || attempt >= 100)) return false;
  }
  size_t written = 0;
  while (written < size) {
    const ssize_t n = write(fd, data + written, size - written);
    if (n < 0 && errno == EINTR) continue;
    // A write that returns 0 is treated as a full disk, so errno has a meaning.
    if (n == 0) errno = ENOSPC;
    if (n <= 0) break;
    written += size_t(n);
  }
  bool ok = written == size;
  // The write error is kept before close, rename or unlink can change errno.
  int error = ok ? 0 : errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  // Renaming within the folder replaces whatever entry bears the name instead of writing through
  // it.
  if (ok && renameat(dirFd, temp.c_str(), dirFd, name.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    unlinkat(dirFd, temp.c_str(), 0);
    // EIO stands in when no error code was recorded.
    errno = error ? error : EIO;
  }
  return ok;
}

bool IsFolder(const std::string& path, bool* folder, std::string* error) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    *error = "cannot find '" + path + "': " + std::strerror(errno);
    return false;
  }
  *folder = S_ISDIR(st.st_mode);
  return true;
}

bool CollectDirectory(const std::string& dir, std::vector<std::string>* files, std::string* error) {
  DIR* d = opendir(dir.c_str());
  if (!d) {
    *error = "cannot open directory '" + dir + "': " + std::strerror(errno);
    return false;
  }
  std::vector<std::string> names;
  while (dirent* ent = readdir(d)) {
    const std::string full = dir + "/" + ent->d_name;
    struct stat st;
    // stat follows links, so a link to a regular file is collected; "." and ".." are folders and
    // are skipped.
    if (stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(ent->d_name);
  }
  closedir(d);
  // Names are sorted bytewise before the paths are built.
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) files->push_back(dir + "/" + n);
  return true;
}

std::string BaseName(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  const size_t slash = p.find_last_of('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}
