// The launcher's saved settings (sound choice and launcher position), their loading with
// defaults and corrections, saving, and the music library's error texts.
#pragma once
#include <cstdint>

struct LauncherSettings {
  int32_t xpos = 0;
  int32_t ypos = 0;
  int32_t output = 2;
  int32_t driver = 0;
  int32_t mixer = 0;
  int32_t mulaw = 0;
  int32_t outputrate = 44100;
};

extern LauncherSettings settings;

// Fills `settings` from the settings file, with defaults and corrections.
void SettingsLoad();
// Takes the launcher's position, corrects it and writes the seven values. Failures are silent.
void SettingsSave();
// Moves a position that lies off the desktop (width w, height h) back toward its middle.
void PositionCheck(int32_t* xpos, int32_t* ypos, int32_t w, int32_t h);
// The text shown for a music library error code.
const char* ErrorText(int code);
// Back to the values at process start (for tests).
void SettingsReset();
