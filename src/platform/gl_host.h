// Host side of the GL window: the temporary fullscreen display mode, the window with its GL
// pixel format, the context, buffer swaps, the cursor and the screen saver.
#pragma once
#include <cstdint>
#include "platform/messages.h"

// Asks for a fullscreen display mode of width x height. True when the display has such a
// mode; the next GL window then opens fullscreen in it. Colour depth cannot change per mode
// on today's desktops, so `bits` only shapes the GL pixel format.
bool HostDisplayModeChange(int32_t width, int32_t height, int32_t bits);
// Returns to the desktop's own mode (leaving fullscreen does that with SDL).
bool HostDisplayModeRestore();

// Creates the GL window (client width x height, fullscreen in the mode asked for above, or a
// resizable window) with a double-buffered pixel format of `bits` colour bits and a 16-bit
// depth buffer, routed to `proc`. Null on failure.
Window* HostGlWindowCreate(const char* title, int32_t width, int32_t height, int32_t bits, bool fullscreen,
                           WindowProcFn proc);
bool HostGlWindowDestroy(Window* window);
void* HostGlContextCreate(Window* window);
// Readies the process for the software GL driver; called before every context is made.
// Keeps freed heap memory in the process: the driver allocates and frees large blocks on
// every rasteriser state change (a point size, say), and with the C library's default trim
// each of those costs fresh pages from the kernel — 200 point sizes a frame took 5 ms. In
// sanitizer builds it also pins the driver in memory, so that leak reports made at exit can
// still name it (the leak suppressions go by library name).
void HostGlPrepareDriver();
bool HostGlContextDelete(void* context);
bool HostGlMakeCurrent(Window* window, void* context);  // null context: none current
void HostGlSwap(Window* window);
void HostWindowShow(Window* window, int showCommand);  // SW_* codes below
void HostCursorShow(bool show);
void HostScreenSaverAllow(bool allow);

enum : int { SW_HIDE = 0, SW_SHOW = 5, SW_MINIMIZE = 6, SW_RESTORE = 9 };
