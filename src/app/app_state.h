// Process-wide state that the shell shares with the show: the module slots, the frame period,
// the launcher's unsaved choices and the display-mode table.
#pragma once
#include <cstdint>

struct MusicModule;
struct Window;

struct DisplayMode {
  int16_t width;
  int16_t height;
  int16_t bits;
  char label[16];
};

struct AppState {
  MusicModule* songHandles[3] = {};  // slot 0 always holds the module that plays
  int32_t runDemo = 0;
  int32_t fullscreen = 1;
  int32_t limitFps = 0;
  int32_t frameMs = 16;  // minimum frame period, written by the timeline every frame
  int32_t displayModeIndex = 0;
  DisplayMode displayModes[4] = {};
  Window* launcherWindow = nullptr;
};

extern AppState app;

// Back to the values at process start (for tests).
void AppStateReset();
