// The desktop's GL: a compatibility-profile context of the system's OpenGL (Mesa's software
// driver where there is no GPU), the swap interval as the driver sets it, the C library tuned
// for the driver, and Dear ImGui's fixed-function renderer for the launcher.
#include <dlfcn.h>
#include <malloc.h>

#include <initializer_list>

#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl2.h>

#include "platform/gl_host.h"
#include "platform/host_sdl.h"

void HostGlRequestContext() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

void HostGlForgetContext() {}

bool HostGlSwapInterval(int32_t interval) { return SDL_GL_SetSwapInterval(interval) == 0; }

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

bool LauncherRendererInit() { return ImGui_ImplOpenGL2_Init(); }
void LauncherRendererNewFrame() { ImGui_ImplOpenGL2_NewFrame(); }
void LauncherRendererDraw(ImDrawData* data) { ImGui_ImplOpenGL2_RenderDrawData(data); }
void LauncherRendererShutdown() { ImGui_ImplOpenGL2_Shutdown(); }
