// The GL window's host services over SDL2.
#include "platform/gl_host.h"

#include <SDL.h>

#include "platform/host.h"
#include "platform/host_sdl.h"
#include "platform/window.h"

namespace {
// Whether full-screen windows may be made; true until HostGlSetFullscreenAvailable says otherwise.
struct GlHostState {
  bool fullscreenAvailable = true;
};
GlHostState glHost;
}  // namespace

void HostGlSetFullscreenAvailable(bool available) { glHost.fullscreenAvailable = available; }

Window* HostGlWindowCreate(const char* title, int32_t width, int32_t height, int32_t bits, bool fullscreen,
                           int32_t display, WindowProcFn proc) {
  // A full-screen request fails before any SDL call when full screen has been switched off.
  if (fullscreen && !glHost.fullscreenAvailable) return nullptr;
  // Clears the attributes so that settings left by an earlier window do not carry over.
  SDL_GL_ResetAttributes();
  // More than 16 bits asks for 8-8-8 channels, 16 or fewer for 5-6-5. No alpha or stencil is
  // requested either way.
  bool deep = bits > 16;
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, deep ? 8 : 5);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, deep ? 8 : 6);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, deep ? 8 : 5);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // Comes after the pixel attributes and before SDL_CreateWindow, which reads all the attributes
  // set so far.
  HostGlRequestContext();
  // A display index out of range falls back to the first display.
  if (display < 0 || display >= SDL_GetNumVideoDisplays()) display = 0;
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
  int x = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display));
  // Both coordinates take the same centred-on-display value.
  int y = x;
  if (fullscreen) {
    // NOTE: desktop full screen: the window covers the display at its own mode; the show's
    // frame is scaled into it, so the display never changes mode.
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Rect bounds{};
    // When the display's bounds cannot be read, the window keeps the requested size and the
    // centred position.
    if (SDL_GetDisplayBounds(display, &bounds) == 0) {
      x = bounds.x;
      y = bounds.y;
      width = bounds.w;
      height = bounds.h;
    }
  } else {
    flags |= SDL_WINDOW_RESIZABLE;
    // A non-positive size means as large as the display's usable area, shown maximised. When that
    // area cannot be read, 640x480 is used.
    if (width <= 0 || height <= 0) {
      SDL_Rect usable{};
      if (SDL_GetDisplayUsableBounds(display, &usable) != 0) usable = SDL_Rect{0, 0, 640, 480};
      width = usable.w;
      height = usable.h;
      flags |= SDL_WINDOW_MAXIMIZED;
    }
  }
  SDL_Window* sdl = SDL_CreateWindow(title, x, y, width, height, flags);
  if (!sdl) return nullptr;
  // The Window wrapper carries proc; the SDL window is attached to it here and detached in
  // HostGlWindowDestroy.
  Window* window = WindowCreate(proc);
  WindowAttachSdl(window, sdl);
  return window;
}

int32_t HostWindowDisplay(Window* window) {
  SDL_Window* sdl = WindowSdl(window);
  const int display = sdl ? SDL_GetWindowDisplayIndex(sdl) : 0;
  // SDL returns a negative index on failure, which counts as display 0.
  return display < 0 ? 0 : display;
}

bool HostWindowSetFullscreen(Window* window, bool fullscreen) {
  SDL_Window* sdl = WindowSdl(window);
  return sdl && SDL_SetWindowFullscreen(sdl, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

void HostGlDrawableSize(Window* window, int32_t* width, int32_t* height) {
  int w = 0, h = 0;
  if (SDL_Window* sdl = WindowSdl(window)) SDL_GL_GetDrawableSize(sdl, &w, &h);
  *width = w;
  *height = h;
}

int32_t HostWindowRefreshRate(Window* window) {
  SDL_DisplayMode mode{};
  if (SDL_GetCurrentDisplayMode(HostWindowDisplay(window), &mode) != 0) return 0;
  // Returns 0 when the mode cannot be read; SDL also reports 0 when the rate is unknown.
  return mode.refresh_rate;
}

bool HostGlWindowDestroy(Window* window) {
  SDL_Window* sdl = WindowSdl(window);
  if (!sdl) return false;
  SDL_DestroyWindow(sdl);
  // Detached before the wrapper is destroyed, so the wrapper no longer points at the SDL window
  // just freed.
  WindowAttachSdl(window, nullptr);
  WindowDestroy(window);
  return true;
}

void* HostGlContextCreate(Window* window) {
  SDL_Window* sdl = WindowSdl(window);
  HostGlPrepareDriver();
  // Both steps run even when there is no SDL window and the call returns null.
  HostGlForgetContext();
  return sdl ? SDL_GL_CreateContext(sdl) : nullptr;
}

bool HostGlContextDelete(void* context) {
  if (!context) return false;
  SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
  return true;
}

bool HostGlMakeCurrent(Window* window, void* context) {
  // A null context releases the current context from whichever window it is current on.
  if (!context) return SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr) == 0;
  return SDL_GL_MakeCurrent(WindowSdl(window), static_cast<SDL_GLContext>(context)) == 0;
}

void HostGlSwap(Window* window) {
  if (SDL_Window* sdl = WindowSdl(window)) SDL_GL_SwapWindow(sdl);
  HostYield();  // a browser shows the frame when control comes back to it
}

void HostWindowShow(Window* window, int showCommand) {
  SDL_Window* sdl = WindowSdl(window);
  if (!sdl) return;
  switch (showCommand) {
    // Win32-style show commands; any other value is ignored.
    case SW_HIDE: SDL_HideWindow(sdl); break;
    case SW_SHOW:
      SDL_ShowWindow(sdl);
      SDL_RaiseWindow(sdl);
      break;
    case SW_MINIMIZE:
      // Minimise and restore act only when the window is not already in the state asked for.
      if (!(SDL_GetWindowFlags(sdl) & SDL_WINDOW_MINIMIZED)) SDL_MinimizeWindow(sdl);
      break;
    case SW_RESTORE:
      if (SDL_GetWindowFlags(sdl) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(sdl);
      break;
    default: break;
  }
}

void HostCursorShow(bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

void HostScreenSaverAllow(bool allow) {
  if (allow) {
    SDL_EnableScreenSaver();
  } else {
    SDL_DisableScreenSaver();
  }
}
