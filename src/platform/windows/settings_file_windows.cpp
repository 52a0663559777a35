// Where the settings file lives on Windows (%APPDATA%\Kestralune\settings.ini, the user's
// roaming application data), and reading and atomically writing it: a temporary file beside
// it, written through to the disk, then moved over the old one with write-through.
#include "platform/settings_file.h"

#include <windows.h>
#include <shlobj.h>

#include "platform/windows/utf8.h"

namespace {

// %APPDATA% (set for every process, and what a test points elsewhere), else the known folder.
std::wstring ConfigDir() {
  const wchar_t* env = _wgetenv(L"APPDATA");
  std::wstring base = env && env[0] ? env : L"";
  if (base.empty()) {
    PWSTR known = nullptr;
    if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_CREATE, nullptr, &known) == S_OK && known)
      base = known;
    CoTaskMemFree(known);
  }
  return (base.empty() ? std::wstring(L".") : base) + L"\\Kestralune";
}

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::string SettingsFilePath() { return Narrow(ConfigDir() + L"\\settings.ini"); }

bool SettingsFileReadText(std::string* text) {
  // Only a regular file on a disk is read: a folder or a device in its place reads as missing.
  const std::wstring path = ConfigDir() + L"\\settings.ini";
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  if (GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    return false;
  }
  // A settings file is a few lines; anything past 64 KiB is not ours and is ignored.
  text->assign(64 * 1024, '\0');
  size_t got = 0;
  bool ok = true;
  while (got < text->size()) {
    DWORD n = 0;
    if (!ReadFile(h, &(*text)[got], DWORD(text->size() - got), &n, nullptr)) ok = false;
    if (!ok || n == 0) break;
    got += n;
  }
  CloseHandle(h);
  text->resize(ok ? got : 0);
  return ok;
}

bool SettingsFileWriteText(const std::string& text) {
  const std::wstring dir = ConfigDir();
  if (!IsFolder(dir) && !CreateDirectoryW(dir.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
    return false;
  const std::wstring path = dir + L"\\settings.ini";
  const std::wstring temp = path + L"." + std::to_wstring(GetCurrentProcessId()) + L".tmp";
  HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(h, text.data(), DWORD(text.size()), &written, nullptr) && written == text.size() &&
            FlushFileBuffers(h);
  ok = CloseHandle(h) && ok;
  // One rename puts the new file in place of the old one (or of none), and returns once it is
  // on the disk.
  if (ok) ok = MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) DeleteFileW(temp.c_str());
  return ok;
}
