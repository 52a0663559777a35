// kestralune-pack's folders on Windows: UTF-8 paths widened for the …W calls; a folder is kept
// by its path (a junction or symbolic link there is refused when it is opened), files are
// written as a new temporary file beside the target and moved over it.
#include "folders.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>

#include "platform/windows/utf8.h"

namespace {

// Handles are indexes into this list. Closing a handle empties its path instead of erasing it, so
// indexes never shift and a handle is never reused.
std::vector<std::wstring> openFolders;  // indexed by the handles OpenOutputFolder gives

// Maps a Win32 error to errno so callers can report it with strerror. Any code not listed becomes
// EIO.
void SetErrno(DWORD error) {
  switch (error) {
    case ERROR_ACCESS_DENIED: case ERROR_SHARING_VIOLATION: errno = EACCES; break;
    case ERROR_DISK_FULL: case ERROR_HANDLE_DISK_FULL: errno = ENOSPC; break;
    case ERROR_FILE_EXISTS: case ERROR_ALREADY_EXISTS: errno = EEXIST; break;
    case ERROR_FILE_NOT_FOUND: case ERROR_PATH_NOT_FOUND: errno = ENOENT; break;
    default: errno = EIO; break;
  }
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// A member name that Windows would read as something other than one file in the folder: a
// path, a drive or stream (':'), a device (CON, NUL, COM1 ...), a name it silently trims.
bool PlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (name.find_first_of("/\\:*?\"<>|") != std::string::npos) return false;
  if (name.back() == '.' || name.back() == ' ') return false;
  // Device names count with any extension: "nul.txt" gives the stem "NUL" and is refused, but
  // "nulx" passes.
  std::string stem = name.substr(0, name.find('.'));
  // Uppercases ASCII letters only.
  for (char& c : stem) c = char(c >= 'a' && c <= 'z' ? c - 32 : c);
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
    if (stem == device) return false;
  // Refuses COM or LPT followed by exactly one digit, such as "lpt0". "COM10" has five characters
  // and passes.
  return !(stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) &&
           stem[3] >= '0' && stem[3] <= '9');
}

}  // namespace

int OpenOutputFolder(std::string dir, std::string* error) {
  while (dir.size() > 1 && IsSeparator(dir.back())) dir.pop_back();
  const std::wstring wide = Widen(dir);
  // An existing path is accepted here; the attribute checks below decide whether it is a usable
  // folder.
  if (!CreateDirectoryW(wide.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
    *error = "cannot create '" + dir + "': " + Win32ErrorText(GetLastError());
    return -1;
  }
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    *error = "cannot open '" + dir + "': " + Win32ErrorText(GetLastError());
    return -1;
  }
  // Tested before the directory bit, since a junction also carries FILE_ATTRIBUTE_DIRECTORY.
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    *error = "'" + dir + "' is a symbolic link; extract writes only into a real folder";
    return -1;
  }
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    *error = "'" + dir + "' is not a folder";
    return -1;
  }
  openFolders.push_back(wide);
  return int(openFolders.size() - 1);
}

void CloseOutputFolder(int folder) {
  if (folder >= 0 && size_t(folder) < openFolders.size()) openFolders[size_t(folder)].clear();
}

bool WriteFileInFolder(int folder, const std::string& name, const uint8_t* data, size_t size) {
  // An out-of-range handle or a closed one (empty path) gives EBADF.
  if (folder < 0 || size_t(folder) >= openFolders.size() || openFolders[size_t(folder)].empty()) {
    errno = EBADF;
    return false;
  }
  if (!PlainFileName(name)) {
    errno = EINVAL;
    return false;
  }
  const std::wstring dir = openFolders[size_t(folder)] + L"\\";
  const std::wstring target = dir + Widen(name);
  std::wstring temp;
  HANDLE h = INVALID_HANDLE_VALUE;
  // Tries names like ".a.bin.42-0.part", then "-1" and so on. CREATE_NEW fails on any existing
  // file, and only ERROR_FILE_EXISTS leads to another try, up to attempt 100.
  for (int attempt = 0; h == INVALID_HANDLE_VALUE; ++attempt) {
    temp = dir + L"." + Widen(name) + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(attempt) + L".part";
    h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE && (GetLastError() != ERROR_FILE_EXISTS || attempt >= 100)) {
      SetErrno(GetLastError());
      return false;
    }
  }
  size_t written = 0;
  DWORD error = 0;
  while (written < size) {
    // WriteFile takes a DWORD count, so large data goes in pieces of at most 1 GiB; 3 GiB takes
    // three calls.
    const DWORD chunk = DWORD(std::min<size_t>(size - written, 1u << 30));
    DWORD n = 0;
    if (!WriteFile(h, data + written, chunk, &n, nullptr) || n == 0) {
      // A write that reports success but writes nothing would loop forever, so it ends the loop
      // and counts as disk full when no error code is set.
      error = n == 0 && GetLastError() == 0 ? ERROR_DISK_FULL : GetLastError();
      break;
    }
    written += n;
  }
  // The handle is closed even after a failed write; a close failure is kept only when no earlier
  // error was recorded.
  if (!CloseHandle(h) && error == 0) error = GetLastError();
  // The move replaces a link or a file standing there; it never writes through it.
  if (error == 0 && !MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) error = GetLastError();
  if (error != 0) {
    // On any failure the temporary file is removed, so the target is either untouched or fully
    // replaced.
    DeleteFileW(temp.c_str());
    SetErrno(error);
    return false;
  }
  return true;
}

bool IsFolder(const std::string& path, bool* folder, std::string* error) {
  const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    *error = "cannot find '" + path + "': " + Win32ErrorText(GetLastError());
    return false;
  }
  *folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  return true;
}

bool CollectDirectory(const std::string& dir, std::vector<std::string>* files, std::string* error) {
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(Widen(dir + "\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) {
    *error = "cannot open directory '" + dir + "': " + Win32ErrorText(GetLastError());
    return false;
  }
  std::vector<std::string> names;
  do {
    // Skips directories (which covers "." and ".."), devices and reparse points, so only plain
    // files are collected.
    const DWORD skip = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT;
    if (!(found.dwFileAttributes & skip)) names.push_back(Narrow(found.cFileName));
  } while (FindNextFileW(find, &found));
  FindClose(find);
  // Names are sorted by their UTF-8 bytes, so the member order does not depend on the order the
  // listing returns.
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) files->push_back(dir + "/" + n);
  return true;
}

std::string BaseName(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && IsSeparator(p.back())) p.pop_back();
  // Splits on '/', '\\' or ':', so "C:\\in\\x.bin\\" gives "x.bin" and "C:x" gives "x".
  const size_t slash = p.find_last_of("/\\:");
  return slash == std::string::npos ? p : p.substr(slash + 1);
}
