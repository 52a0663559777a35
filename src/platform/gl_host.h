// Host side of the GL window: the window with its GL pixel format (full screen on the
// desktop's own mode, never a mode change), the context, buffer swaps and vsync, the cursor
// and the screen saver. The window calls are SDL's on every platform (gl_host.cpp); the swap
// interval and the driver's preparation are each platform's own (gl_host_posix.cpp,
// gl_host_web.cpp), as are the context's attributes (host_sdl.h).
#pragma once
#include <cstdint>
#include "platform/messages.h"

// Creates the GL window with a double-buffered pixel format of `bits` colour bits and a
// 16-bit depth buffer, routed to `proc`: full screen at the desktop's own size on display
// `display`, or a resizable window with a client of width x height (0 x 0: as large as the
// display's usable area, maximised). Sizes are in the desktop's units; on a HiDPI display the
// drawable has more pixels. Null on failure.
Window* HostGlWindowCreate(const char* title, int32_t width, int32_t height, int32_t bits, bool fullscreen,
                           int32_t display, WindowProcFn proc);
// Tests: a host on which no full-screen window can be made (false), or the real one (true).
void HostGlSetFullscreenAvailable(bool available);
// The display a window is on (0 for none).
int32_t HostWindowDisplay(Window* window);
// Switches a GL window between desktop full screen and a window. False when refused.
bool HostWindowSetFullscreen(Window* window, bool fullscreen);
// The size in pixels of the window's GL drawable.
void HostGlDrawableSize(Window* window, int32_t* width, int32_t* height);
// Swaps in step with the display's refresh (1) or at once (0). False when the driver cannot.
bool HostGlSwapInterval(int32_t interval);
// The display's refresh rate in Hz, or 0 when unknown.
int32_t HostWindowRefreshRate(Window* window);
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
