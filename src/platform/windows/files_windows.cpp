// The file system on Windows: UTF-8 paths inside, widened for the …W calls. The data-file
// checks mean what they mean on POSIX: a folder, a device (NUL, CON, COM1 ... in any folder and
// with any extension, which Windows opens as the device itself), a pipe and a file over the size
// bound are refused with the same words.
#include "platform/files.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cwctype>

#include "platform/windows/utf8.h"

const char* const kDataFileMissing = "does not exist";

namespace {

void SetProblem(std::string* problem, const std::string& text) {
  if (problem) *problem = text;
}

// True when the last component of `path` is one of the names Windows reserves for devices
// (CON, PRN, AUX, NUL, COM1-9, LPT1-9, CONIN$, CONOUT$; case, an extension and trailing
// spaces or dots do not matter), or the path is in the device namespace (\\.\...).
bool IsDeviceName(const std::wstring& path) {
  if (path.rfind(L"\\\\.\\", 0) == 0 || path.rfind(L"//./", 0) == 0) return true;
  const size_t slash = path.find_last_of(L"\\/:");
  std::wstring name = path.substr(slash == std::wstring::npos ? 0 : slash + 1);
  name = name.substr(0, name.find(L'.'));
  while (!name.empty() && name.back() == L' ') name.pop_back();
  for (wchar_t& c : name) c = wchar_t(std::towupper(c));
  if (name == L"CON" || name == L"PRN" || name == L"AUX" || name == L"NUL" || name == L"CONIN$" ||
      name == L"CONOUT$")
    return true;
  return name.size() == 4 && (name.compare(0, 3, L"COM") == 0 || name.compare(0, 3, L"LPT") == 0) &&
         ((name[3] >= L'1' && name[3] <= L'9') || name[3] == L'\u00B9' || name[3] == L'\u00B2' ||
          name[3] == L'\u00B3');
}

const char* FileTypeName(DWORD type) {
  switch (type) {
    case FILE_TYPE_CHAR: return "a character device";
    case FILE_TYPE_PIPE: return "a FIFO";
    default: return "a special file";
  }
}

}  // namespace

int DataFileOpen(const char* path, uint64_t maxSize, uint64_t* size, std::string* problem) {
  const std::wstring wide = Widen(path ? path : "");
  // Look before opening: opening a device can have effects of its own.
  if (IsDeviceName(wide)) {
    SetProblem(problem, "is a character device, not a regular file");
    return -1;
  }
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME)
      SetProblem(problem, kDataFileMissing);
    else
      SetProblem(problem, "cannot be examined: " + Win32ErrorText(error));
    return -1;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    SetProblem(problem, "is a directory, not a regular file");
    return -1;
  }
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // A link whose target is gone is seen by the look above but does not open.
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
        (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND))
      SetProblem(problem, "is a symbolic link to nothing");
    else
      SetProblem(problem, "cannot be opened: " + Win32ErrorText(error));
    return -1;
  }
  const DWORD type = GetFileType(file);
  BY_HANDLE_FILE_INFORMATION info;
  LARGE_INTEGER length;
  if (type != FILE_TYPE_DISK) {
    SetProblem(problem, std::string("is ") + FileTypeName(type) + ", not a regular file");
  } else if (!GetFileInformationByHandle(file, &info) || !GetFileSizeEx(file, &length)) {
    SetProblem(problem, "cannot be examined: " + Win32ErrorText(GetLastError()));
  } else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    SetProblem(problem, "is a directory, not a regular file");
  } else if (uint64_t(length.QuadPart) > maxSize) {
    SetProblem(problem, "is " + std::to_string(length.QuadPart) + " bytes, more than the " +
                            std::to_string(maxSize) + " a data file may have");
  } else {
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
    if (fd >= 0) {
      *size = uint64_t(length.QuadPart);
      return fd;  // the descriptor owns the handle now
    }
    SetProblem(problem, "cannot be opened: too many open files");
  }
  CloseHandle(file);
  return -1;
}

bool FileReadable(const char* path) { return _waccess(Widen(path).c_str(), 4) == 0; }

bool ChangeDirectory(const char* path) { return SetCurrentDirectoryW(Widen(path).c_str()) != 0; }

std::string WorkingDirectory() {
  const DWORD n = GetCurrentDirectoryW(0, nullptr);
  std::wstring cwd(n, L'\0');
  if (n == 0 || GetCurrentDirectoryW(n, &cwd[0]) + 1 != n) return "the current folder";
  cwd.resize(n - 1);
  return Narrow(cwd);
}

// The running executable's folder, from the module's own (wide) file name.
std::string ExecutableDirectory() {
  std::wstring exe(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, &exe[0], DWORD(exe.size()));
    if (n == 0) return std::string();
    if (n < exe.size()) {
      exe.resize(n);
      break;
    }
    exe.resize(exe.size() * 2);  // a long path: try again with room for it
  }
  const size_t slash = exe.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::string() : Narrow(exe.substr(0, slash));
}
