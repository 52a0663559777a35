// Reading and atomically writing the settings file.
#include "platform/settings_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/web_host.h"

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

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

bool ParseInt32(const std::string& text, int32_t* out) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || end == text.c_str()) return false;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  *out = static_cast<int32_t>(v);
  return true;
}

}  // namespace

std::string SettingsFilePath() { return ConfigDir() + "/settings.ini"; }

bool SettingsFileRead(SettingsFile* file) {
  file->values.clear();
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

  bool inSection = false;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t next = text.find('\n', pos);
    if (next == std::string::npos) next = text.size();
    std::string line = Trim(text.substr(pos, next - pos));
    pos = next + 1;
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      inSection = line == "[Settings]";
      continue;
    }
    size_t eq = line.find('=');
    if (!inSection || eq == std::string::npos) continue;
    int32_t value = 0;
    if (ParseInt32(Trim(line.substr(eq + 1)), &value)) file->values.emplace_back(Trim(line.substr(0, eq)), value);
  }
  return true;
}

bool SettingsFileValue(const SettingsFile& file, const char* name, int32_t* value) {
  // The last of repeated names wins, as in a hand-edited ini file.
  bool found = false;
  for (const auto& kv : file.values) {
    if (kv.first == name) {
      *value = kv.second;
      found = true;
    }
  }
  return found;
}

bool SettingsFileWrite(const std::vector<std::pair<std::string, int32_t>>& values) {
  std::string dir = ConfigDir();
  if (!MakeDirs(dir)) return false;
  std::string text = "[Settings]\n";
  for (const auto& kv : values) text += kv.first + "=" + std::to_string(kv.second) + "\n";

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
#ifdef __EMSCRIPTEN__
  // The page's file system lasts as long as the page: the browser's storage keeps the file.
  WebStoreFile(SettingsFilePath().c_str());
#endif
  return true;
}
