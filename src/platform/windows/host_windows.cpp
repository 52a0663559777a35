// The host services on Windows over SDL: the program owns its loop, so yielding does nothing;
// sleeps wake within a millisecond; message boxes are Windows' own (MessageBoxW, with the MB_*
// style the program asks for); the sound outputs are the back-ends they are named after; there
// is no page; a GUI program borrows its parent's terminal; the trace tells the DPI awareness.
#include <windows.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>

#include "platform/headless_gl.h"
#include "platform/host.h"
#include "platform/host_sdl.h"
#include "platform/trace.h"
#include "platform/windows/dpi_trace.h"
#include "platform/windows/utf8.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

// [SECTION] Yielding, sleeping, waiting

void HostYield() {}

namespace {

HANDLE HighResolutionTimer() {
  static HANDLE timer =
      CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
  return timer;
}

}  // namespace

// Windows' default sleep granularity (15.6 ms) is longer than most of the show's frame
// periods: a high-resolution waitable timer (Windows 10 1803 and later) wakes within a
// millisecond. Where there is none, Sleep() serves: SDL keeps the system timer at 1 ms
// (timeBeginPeriod(1), its SDL_HINT_TIMER_RESOLUTION default) while it runs.
void HostSleep(uint32_t ms) {
  if (HANDLE timer = HighResolutionTimer()) {
    LARGE_INTEGER due;
    due.QuadPart = -int64_t(ms) * 10000;  // relative, in 100 ns steps
    if (SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE) &&
        WaitForSingleObject(timer, INFINITE) == WAIT_OBJECT_0)
      return;
  }
  Sleep(ms);
}

bool HostWaitEvent(SDL_Event* event, int ms) { return SDL_WaitEventTimeout(event, ms) != 0; }

// [SECTION] DPI

// The system's DPI and whether this thread draws per-monitor aware (v2 as the manifest asks,
// or v1), or "unaware" (scaled by Windows, blurred). The calls exist from Windows 10 1607 on.
void TraceDpiAwareness() {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  using GetDpi = UINT(WINAPI*)();
  using GetContext = DPI_AWARENESS_CONTEXT(WINAPI*)();
  using SameContexts = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT, DPI_AWARENESS_CONTEXT);
  auto dpiForSystem = reinterpret_cast<GetDpi>(reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForSystem")));
  auto threadContext =
      reinterpret_cast<GetContext>(reinterpret_cast<void*>(GetProcAddress(user32, "GetThreadDpiAwarenessContext")));
  auto same = reinterpret_cast<SameContexts>(reinterpret_cast<void*>(GetProcAddress(user32, "AreDpiAwarenessContextsEqual")));
  if (!dpiForSystem || !threadContext || !same) {
    Trace("dpi: unknown before Windows 10");
    return;
  }
  const DPI_AWARENESS_CONTEXT context = threadContext();
  const char* awareness = same(context, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2) ? "per-monitor v2"
                          : same(context, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE) ? "per-monitor"
                          : same(context, DPI_AWARENESS_CONTEXT_SYSTEM_AWARE)      ? "system"
                                                                                    : "unaware";
  Trace("dpi: %u, %s aware", dpiForSystem(), awareness);
}

// [SECTION] Message boxes

int HostMessageBox(SDL_Window* parent, const char* text, const char* caption, uint32_t style, bool yesNo) {
  HWND owner = nullptr;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (parent && SDL_GetWindowWMInfo(parent, &info)) owner = info.info.win.window;
  // The icon and modality bits as asked; the buttons as the caller expects them.
  const UINT type = (style & ~UINT(0xF)) | (yesNo ? MB_YESNO : MB_OK);
  const int pressed = MessageBoxW(owner, Widen(text).c_str(), Widen(caption).c_str(), type);
  if (pressed == 0) return -1;
  return pressed;  // IDOK, IDYES or IDNO: the values the program's own constants have
}

// [SECTION] Sound output, files, the terminal and the page

bool HostSoundOutputFixed() { return false; }

// "Direct Sound" (type 2) is SDL's DirectSound back-end, "Windows Multimedia WaveOut" (type 1)
// its winmm one, and the third entry (type 3) SDL's own choice, WASAPI.
const char* HostSoundBackend(int outputType) {
  if (outputType == 2) return "directsound";
  if (outputType == 1) return "winmm";
  return nullptr;
}

void HostFileKeep(const char*) {}

namespace {

// True when the handle already leads somewhere (a redirection to a file or a pipe).
bool Leads(DWORD which) {
  HANDLE h = GetStdHandle(which);
  return h != nullptr && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
}

}  // namespace

// A GUI-subsystem program has no console of its own: it borrows the one of the process that
// started it (cmd.exe, PowerShell); started from Explorer there is none and nothing is shown.
void HostAttachTerminal() {
  const bool out = Leads(STD_OUTPUT_HANDLE);
  const bool err = Leads(STD_ERROR_HANDLE);
  if (out && err) return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  SetConsoleOutputCP(CP_UTF8);  // the text is UTF-8 throughout
  if (!out) std::freopen("CONOUT$", "w", stdout);
  if (!err) std::freopen("CONOUT$", "w", stderr);
}

// opengl32 makes contexts only for windows of its own driver: a headless context lives in a
// hidden window of SDL's windows driver (a display is needed: Xvfb under Wine).
const char* HeadlessVideoDriver() { return nullptr; }
