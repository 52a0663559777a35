// The GL window's host services over SDL2.
#include "platform/gl_host.h"

#include <dlfcn.h>
#include <malloc.h>

#include <initializer_list>

#include <SDL.h>

#include "platform/window.h"

namespace {
struct GlHostState {
  bool modeWanted = false;
  SDL_DisplayMode mode{};
};
GlHostState glHost;
}  // namespace

bool HostDisplayModeChange(int32_t width, int32_t height, int32_t bits) {
  (void)bits;
  glHost.modeWanted = false;
  int count = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode m;
    if (SDL_GetDisplayMode(0, i, &m) == 0 && m.w == width && m.h == height) {
      // Modes are listed from the highest refresh down: the first match is the best one.
      glHost.mode = m;
      glHost.modeWanted = true;
      return true;
    }
  }
  return false;
}

bool HostDisplayModeRestore() {
  glHost.modeWanted = false;
  return true;
}

Window* HostGlWindowCreate(const char* title, int32_t width, int32_t height, int32_t bits, bool fullscreen,
                           WindowProcFn proc) {
  SDL_GL_ResetAttributes();
  bool deep = bits > 16;
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, deep ? 8 : 5);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, deep ? 8 : 6);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, deep ? 8 : 5);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
  flags |= fullscreen && glHost.modeWanted ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_RESIZABLE;
  SDL_Window* sdl = SDL_CreateWindow(title, fullscreen ? 0 : SDL_WINDOWPOS_CENTERED,
                                     fullscreen ? 0 : SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!sdl) return nullptr;
  if (fullscreen && glHost.modeWanted) SDL_SetWindowDisplayMode(sdl, &glHost.mode);
  Window* window = WindowCreate(proc);
  WindowAttachSdl(window, sdl);
  return window;
}

bool HostGlWindowDestroy(Window* window) {
  SDL_Window* sdl = WindowSdl(window);
  if (!sdl) return false;
  SDL_DestroyWindow(sdl);
  WindowAttachSdl(window, nullptr);
  WindowDestroy(window);
  return true;
}

void HostGlPrepareDriver() {
  static bool tuned = false;
  if (!tuned) {
    tuned = true;
    // Both set: fixing the trim threshold also stops the C library from raising the mmap
    // threshold by itself, and blocks the driver frees must come from the heap to be kept.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
  }
#if defined(KESTRALUNE_SANITIZE)
  // NOTE: the loader unloads the driver with the last context, long before the leak check
  // runs; an extra reference that is never dropped keeps its name in the reports.
  static bool done = false;
  if (done) return;
  done = true;
  // The GL dispatch libraries SDL opens and closes, the vendor libraries behind them and the
  // driver itself; names that do not exist here are skipped.
  for (const char* library : {"libGL.so.1", "libEGL.so.1", "libGLX.so.0", "libOpenGL.so.0", "libGLdispatch.so.0",
                              "libEGL_mesa.so.0", "libGLX_mesa.so.0", "libglapi.so.0",
                              "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so"}) {
    dlopen(library, RTLD_LAZY | RTLD_NODELETE);
  }
#endif
}

void* HostGlContextCreate(Window* window) {
  SDL_Window* sdl = WindowSdl(window);
  HostGlPrepareDriver();
  return sdl ? SDL_GL_CreateContext(sdl) : nullptr;
}

bool HostGlContextDelete(void* context) {
  if (!context) return false;
  SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
  return true;
}

bool HostGlMakeCurrent(Window* window, void* context) {
  if (!context) return SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr) == 0;
  return SDL_GL_MakeCurrent(WindowSdl(window), static_cast<SDL_GLContext>(context)) == 0;
}

void HostGlSwap(Window* window) {
  if (SDL_Window* sdl = WindowSdl(window)) SDL_GL_SwapWindow(sdl);
}

void HostWindowShow(Window* window, int showCommand) {
  SDL_Window* sdl = WindowSdl(window);
  if (!sdl) return;
  switch (showCommand) {
    case SW_HIDE: SDL_HideWindow(sdl); break;
    case SW_SHOW:
      SDL_ShowWindow(sdl);
      SDL_RaiseWindow(sdl);
      break;
    case SW_MINIMIZE:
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
