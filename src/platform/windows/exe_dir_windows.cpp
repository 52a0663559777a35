// The running executable's folder on Windows, from the module's own (wide) file name.
#include "platform/exe_dir.h"

#include <windows.h>

#include "platform/windows/utf8.h"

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
