// A GUI-subsystem program borrows the console of the process that started it (cmd.exe,
// PowerShell); started from Explorer there is none and nothing is shown.
#include "platform/console.h"

#include <windows.h>

#include <cstdio>

namespace {

// True when the handle already leads somewhere (a redirection to a file or a pipe).
bool Leads(DWORD which) {
  HANDLE h = GetStdHandle(which);
  return h != nullptr && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void ConsoleAttachToParent() {
  const bool out = Leads(STD_OUTPUT_HANDLE);
  const bool err = Leads(STD_ERROR_HANDLE);
  if (out && err) return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  // The text is UTF-8 throughout.
  SetConsoleOutputCP(CP_UTF8);
  if (!out) std::freopen("CONOUT$", "w", stdout);
  if (!err) std::freopen("CONOUT$", "w", stderr);
}
