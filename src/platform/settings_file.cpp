// The settings file's text: parsing what was read and writing the values (the file itself is
// read and replaced by each platform's own file, settings_file_posix.cpp on the desktop).
#include "platform/settings_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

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

bool SettingsFileRead(SettingsFile* file) {
  file->values.clear();
  std::string text;
  if (!SettingsFileReadText(&text)) return false;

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
  std::string text = "[Settings]\n";
  for (const auto& kv : values) text += kv.first + "=" + std::to_string(kv.second) + "\n";
  return SettingsFileWriteText(text);
}
