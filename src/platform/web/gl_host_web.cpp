// The browser's GL: a WebGL 2 context under the platform layer's own fixed-function calls
// (web_gl.cpp), a swap that always waits for the page's next animation frame, and Dear ImGui's
// shader renderer for the launcher.
#include <EGL/egl.h>
#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include "platform/gl_host.h"
#include "platform/host_sdl.h"
#include "platform/web/web_gl.h"

void HostGlRequestContext() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
}

void HostGlForgetContext() { WebGlResetState(); }

// SDL's swap on the page: the GL layer draws what it has gathered; nothing else is to be done
// (the browser shows the canvas when it next gets control, which SDL's swap gives it).
extern "C" EGLBoolean eglSwapBuffers(EGLDisplay, EGLSurface) {
  WebGlEndFrame();
  return EGL_TRUE;
}


// The browser shows a frame at each of its animation frames: a swap always waits for one.
bool HostGlSwapInterval(int32_t interval) { return interval == 1; }

void HostGlPrepareDriver() {}

bool LauncherRendererInit() { return ImGui_ImplOpenGL3_Init("#version 300 es"); }
void LauncherRendererNewFrame() { ImGui_ImplOpenGL3_NewFrame(); }
void LauncherRendererDraw(ImDrawData* data) { ImGui_ImplOpenGL3_RenderDrawData(data); }
void LauncherRendererShutdown() { ImGui_ImplOpenGL3_Shutdown(); }
