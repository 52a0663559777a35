// The settings file on a POSIX host (the desktop, and the browser's in-memory file system):
// under $XDG_CONFIG_HOME (default ~/.config), read only when it is a regular file, replaced
// atomically (temporary file, fsync, rename).
#include "platform/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/host_sdl.h"

namespace {

std::string ConfigDir() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/kestralune";
  const char* home = std::getenv("HOME");
  return std::string(home && home[0] ? home : ".") + "/.config/kestralune";
}

// Creates every missing folder of `path`.
bool MakeDirs(const std::string& path) {
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      std::string part = path.substr(0, i);
      if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
  }
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string SettingsFilePath() { return ConfigDir() + "/settings.ini"; }

bool SettingsFileReadText(std::string* out) {
  // Only a regular file is read: a FIFO, a device or a folder in its place reads as missing.
  // NOTE: the look comes before the open (opening a device can have effects of its own), and
  // the open does not block, so a FIFO put there in between cannot stall the start-up either.
  const std::string path = SettingsFilePath();
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return false;
  }
  // A settings file is a few lines; anything past 64 KiB is not ours and is ignored.
  std::string text(64 * 1024, '\0');
  size_t got = 0;
  bool ok = true;
  while (got < text.size()) {
    ssize_t n = read(fd, &text[got], text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  if (!ok) return false;
  text.resize(got);
  *out = std::move(text);
  return true;
}

bool SettingsFileWriteText(const std::string& text) {
  std::string dir = ConfigDir();
  if (!MakeDirs(dir)) return false;

  std::string temp = dir + "/settings.ini.XXXXXX";
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) return false;
  size_t written = 0;
  while (written < text.size()) {
    ssize_t n = write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  bool ok = written == text.size() && fchmod(fd, 0644) == 0 && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  if (ok) ok = rename(name.data(), SettingsFilePath().c_str()) == 0;
  if (!ok) {
    unlink(name.data());
    return false;
  }
  // Make the rename itself durable.
  int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
  HostFileKeep(SettingsFilePath().c_str());
  return true;
}
