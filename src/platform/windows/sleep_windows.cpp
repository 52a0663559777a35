// Sleeping on Windows, whose default sleep granularity (15.6 ms) is longer than most of the
// show's frame periods: a high-resolution waitable timer (Windows 10 1803 and later) wakes
// within a millisecond. Where there is none, Sleep() serves: SDL keeps the system timer at
// 1 ms (timeBeginPeriod(1), its SDL_HINT_TIMER_RESOLUTION default) while it runs.
#include "platform/sleep.h"

#include <windows.h>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace {

HANDLE HighResolutionTimer() {
  static HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                               TIMER_ALL_ACCESS);
  return timer;
}

}  // namespace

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
