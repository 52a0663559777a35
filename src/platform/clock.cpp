// Real and virtual millisecond clocks.
#include "platform/clock.h"

#include <SDL.h>

#include "platform/host_sdl.h"

namespace {
// Shared by every clock call. While isVirtual is set, now is the whole clock and realOffset plays
// no part.
struct ClockState {
  bool isVirtual = false;
  uint32_t now = 0;
  uint32_t realOffset = 0;  // added to the real readings (ClockContinueReal)
  void (*readHook)() = nullptr;
};
ClockState clockState;
}  // namespace

uint32_t timeGetTime() {
  if (clockState.isVirtual) {
    if (clockState.readHook) clockState.readHook();
    return clockState.now;
  }
  // The 64-bit tick count is cut to 32 bits, then shifted by realOffset. The addition is unsigned
  // and wraps, so an offset that stands for a negative shift (virtual clock behind real time)
  // works as well.
  return static_cast<uint32_t>(SDL_GetTicks64()) + clockState.realOffset;
}

void ClockSetVirtual(bool on, uint32_t start) {
  clockState.isVirtual = on;
  clockState.now = start;
  // Clearing the offset here means a later switch to the real clock reads raw ticks until
  // ClockContinueReal sets it again.
  clockState.realOffset = 0;
}

void ClockContinueReal() {
  if (!clockState.isVirtual) return;
  clockState.isVirtual = false;
  // For example, the virtual clock at 5000 and real ticks at 12000 give an offset of 5000 - 12000,
  // which wraps to 2^32 - 7000. A later real reading of 12010 then returns 5010.
  clockState.realOffset = clockState.now - static_cast<uint32_t>(SDL_GetTicks64());
}

bool ClockIsVirtual() { return clockState.isVirtual; }

void ClockAdvance(uint32_t ms) { clockState.now += ms; }

void ClockSleep(uint32_t ms) {
  if (clockState.isVirtual) {
    clockState.now += ms;
  } else if (ms > 0) {
    HostSleep(ms);
  }
}

void ClockSetReadHook(void (*hook)()) { clockState.readHook = hook; }
