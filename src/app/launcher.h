// The launcher dialog's procedure: opening (music library set-up, filling the lists),
// every command of its controls, the test sound, "Run DEMO", "Exit" and the close sequence.
#pragma once
#include <cstdint>
#include "platform/messages.h"

intptr_t LauncherProc(Window* dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);

// The output list's entries and the mixer list's entries with the settings they stand for.
extern const char* const kOutputNames[3];
extern const int32_t kOutputTypes[3];
extern const char* const kMixerNames[8];
extern const int32_t kMixerTypes[8];
