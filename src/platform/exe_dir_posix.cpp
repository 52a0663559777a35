// The running executable's folder, read from /proc.
#include "platform/exe_dir.h"

#include <limits.h>
#include <unistd.h>

std::string ExecutableDirectory() {
  char exe[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return std::string();
  exe[n] = '\0';
  const std::string path(exe);
  return path.substr(0, path.find_last_of('/'));
}
