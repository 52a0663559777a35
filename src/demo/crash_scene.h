// The crash scene's own persistent state (the blink counter of its fault message) and its
// texts.
#pragma once
#include <cstdint>

struct CrashState {
  int32_t crashBlink = 0;  // frames into the current blink cycle of 11
};

extern CrashState crash;

// The three message lines, printed with character set 0 at x = 0 and these heights.
constexpr float kCrashFaultY = 60.0f;
constexpr float kCrashEngineY = 40.0f;
constexpr float kCrashGunY = 20.0f;
constexpr const char* kCrashFaultFormat = "Fatal error no.%.0f!";  // x of the last bee's point
constexpr const char* kCrashEngineText = "ERROR: Dovad116 engine fault!";
constexpr const char* kCrashGunText = "       gun in malfunction";

// Back to the values at the start of the show (for tests).
void CrashStateReset();
// Advances the blink counter by one frame. Returns true when the message shows this frame
// (counter values 6 to 11, so 6 frames of every 11).
bool CrashBlinkStep();
