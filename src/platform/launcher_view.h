// The launcher's window: dialog template 101 drawn with Dear ImGui at its dialog-unit
// positions. Clicks become the WM_COMMAND messages the dialog procedure expects; the view
// implements the Dialog interface the procedure drives.
#pragma once
#include <cstdint>
#include "platform/messages.h"

union SDL_Event;

// Pictures the launcher shows: bitmap 120 (292 x 120 RGB) and icon 105 (32 x 32 RGBA).
// NOTE: the pixels are borrowed; they must outlive the launcher (static resources).
void LauncherViewSetArt(const uint8_t* pictureRgb, const uint8_t* iconRgba);

// Creates the launcher hidden at the screen origin, then sends WM_INITDIALOG (wParam 0,
// lParam = initParam) to dialogProc. Every later message goes to dialogProc first; what it
// leaves unhandled (returns 0) gets the default dialog handling (painting).
Window* LauncherViewCreate(WindowProcFn dialogProc, intptr_t initParam);
void LauncherViewDestroy(Window* window);

// Used by the message pump.
bool LauncherViewOwns(Window* window);
void LauncherViewEvent(Window* window, const SDL_Event& event);
bool LauncherViewWantsPaint(Window* window);

// Dialog-unit to pixel scale of the view.
constexpr float kDialogUnitX = 1.5f;
constexpr float kDialogUnitY = 1.625f;
