// The GL on Windows: a compatibility-profile context of opengl32 (the vendor's driver; under
// Wine, Mesa), the swap interval as the driver sets it, and Dear ImGui's fixed-function
// renderer for the launcher. The driver needs no preparing; the trace says at which DPI and
// with what DPI awareness the process draws.
#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl2.h>

#include "platform/gl_host.h"
#include "platform/host_sdl.h"
#include "platform/trace.h"
#include "platform/windows/dpi_trace.h"

void HostGlRequestContext() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

void HostGlForgetContext() {}

bool HostGlSwapInterval(int32_t interval) { return SDL_GL_SetSwapInterval(interval) == 0; }

void HostGlPrepareDriver() {
  if (TraceOn()) TraceDpiAwareness();
}

bool LauncherRendererInit() { return ImGui_ImplOpenGL2_Init(); }
void LauncherRendererNewFrame() { ImGui_ImplOpenGL2_NewFrame(); }
void LauncherRendererDraw(ImDrawData* data) { ImGui_ImplOpenGL2_RenderDrawData(data); }
void LauncherRendererShutdown() { ImGui_ImplOpenGL2_Shutdown(); }
