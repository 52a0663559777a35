// Process-wide state of the shell: the launcher's unsaved choices and the display-mode table.
// The module slots and the frame period belong to the show (demo/demo_state.h).
#pragma once
#include <cstdint>

struct Window;

struct DisplayMode {
  int16_t width;
  int16_t height;
  int16_t bits;
  char label[24];
};

// The launcher's display list: the classic four modes, the screen's own size and two
// widescreen sizes.
constexpr int kDisplayModeCount = 7;

struct AppState {
  int32_t runDemo = 0;
  int32_t fullscreen = 1;
  int32_t limitFps = 0;
  int32_t displayModeIndex = 0;
  DisplayMode displayModes[kDisplayModeCount] = {};
  Window* launcherWindow = nullptr;
};

extern AppState app;

// Back to the values at process start (for tests).
void AppStateReset();
