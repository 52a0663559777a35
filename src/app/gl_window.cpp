// The GL window: opening with its fallbacks, the initial GL state, the window procedure, closing.
#include "app/gl_window.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdio>
#include <cstdlib>

#include "app/app_state.h"
#include "demo/demo_state.h"
#include "platform/gl_host.h"
#include "platform/sound.h"
#include "platform/window.h"
#include "render/view.h"

GlWindowState glWindow;

namespace {

// The classic "report": a box without owner under "ERROR", then the open fails.
int32_t Report(const char* text) {
  MessageBoxShow(nullptr, text, "ERROR", MB_OK | MB_ICONEXCLAMATION);
  return 0;
}

void ShutdownError(const char* text) {
  MessageBoxShow(nullptr, text, "SHUTDOWN ERROR", MB_OK | MB_ICONINFORMATION);
}

}  // namespace

void InitialGlState() {
  const GLfloat ambient[4] = {0.5f, 0.5f, 0.5f, 1.0f};
  const GLfloat diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  const GLfloat position[4] = {0.0f, 0.0f, 1.0f, 0.0f};
  const GLfloat fogColour[4] = {0.5f, 0.5f, 0.5f, 1.0f};
  glShadeModel(GL_SMOOTH);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClearDepth(1.0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glLightfv(GL_LIGHT1, GL_AMBIENT, ambient);
  glLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse);
  glLightfv(GL_LIGHT1, GL_POSITION, position);
  glEnable(GL_LIGHT1);
  glFogi(GL_FOG_MODE, GL_LINEAR);
  glFogfv(GL_FOG_COLOR, fogColour);
  glFogf(GL_FOG_DENSITY, 0.75f);
  glHint(GL_FOG_HINT, GL_DONT_CARE);
  glFogf(GL_FOG_START, 0.1f);
  glFogf(GL_FOG_END, 1.5f);
  glEnable(GL_LIGHTING);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
}

void GlWindowStateReset() { glWindow = GlWindowState{}; }

void GlWindowProjection(int32_t w, int32_t h) {
  if (h == 0) h = 1;
  glViewport(0, 0, w, h);
  ViewSetSize(w, h);
  ViewPerspective(45.0, 100.0);
}

int32_t GlWindowOpen(const char* title, int32_t width, int32_t height, int32_t bits, int32_t fullscreenRequest) {
  app.fullscreen = fullscreenRequest;
  // The window class of the desktop original has no counterpart here: SDL registers its own.
  if (app.fullscreen && !HostDisplayModeChange(width, height, bits)) {
    int answer = MessageBoxShow(nullptr,
                                "The Requested Fullscreen Mode Is Not Supported By\n"
                                "Your Video Card. Use Windowed Mode Instead?",
                                "Vexo GL", MB_YESNO | MB_ICONEXCLAMATION);
    if (answer != IDYES) {
      MessageBoxShow(nullptr, "Program Will Now Close.", "ERROR", MB_ICONSTOP);
      return 0;
    }
    app.fullscreen = 0;
  }
  if (app.fullscreen) HostCursorShow(false);

  glWindow.window = HostGlWindowCreate(title, width, height, bits, app.fullscreen != 0, GlWindowProc);
  if (!glWindow.window) {
    GlWindowClose();
    return Report("Window Creation Error.");
  }
  glWindow.renderingContext = HostGlContextCreate(glWindow.window);
  if (!glWindow.renderingContext) {
    GlWindowClose();
    return Report("Can't Create A GL Rendering Context.");
  }
  if (!HostGlMakeCurrent(glWindow.window, glWindow.renderingContext)) {
    GlWindowClose();
    return Report("Can't Activate The GL Rendering Context.");
  }
  HostWindowShow(glWindow.window, SW_SHOW);
  HostScreenSaverAllow(false);
  GlWindowProjection(width, height);
  InitialGlState();
  return 1;
}

void GlWindowClose() {
  if (app.fullscreen) {
    HostDisplayModeRestore();
    HostCursorShow(true);
  }
  if (glWindow.renderingContext) {
    if (!HostGlMakeCurrent(nullptr, nullptr)) ShutdownError("Release Of DC And RC Failed.");
    if (!HostGlContextDelete(glWindow.renderingContext)) ShutdownError("Release Rendering Context Failed.");
    glWindow.renderingContext = nullptr;
  }
  if (glWindow.window) {
    if (!HostGlWindowDestroy(glWindow.window)) ShutdownError("Could Not Release hWnd.");
    glWindow.window = nullptr;
  }
  HostScreenSaverAllow(true);
}

// With KESTRALUNE_TRACE set in the environment, says on stderr where the music stops and
// goes on again (the end-to-end tests read it).
void MusicSetPaused(int32_t paused) {
  FMUSIC_SetPaused(show.songHandles[0], static_cast<uint8_t>(paused));
  if (std::getenv("KESTRALUNE_TRACE"))
    std::fprintf(stderr, "music %s at order %d row %d\n", paused ? "paused" : "playing",
                 FMUSIC_GetOrder(show.songHandles[0]), FMUSIC_GetRow(show.songHandles[0]));
}

intptr_t GlWindowProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case WM_ACTIVATE:
      glWindow.windowActive = HighWord(wParam) == 0 ? 1 : 0;
      MusicSetPaused(!glWindow.windowActive);
      HostWindowShow(window, glWindow.windowActive ? SW_RESTORE : SW_MINIMIZE);
      return 0;
    case WM_SYSCOMMAND:
      if (wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER) return 0;
      return 0;  // nothing else reaches the window as a system command here
    case WM_CLOSE:
      MessagePostQuit(0);
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_RETURN) {
        glWindow.showFps ^= 1;
      } else if (wParam == VK_ESCAPE || wParam == VK_F12) {
        MessagePost(window, WM_CLOSE, 0, 0);
      }
      return 0;
    case WM_KEYUP: return 0;
    case WM_SIZE: GlWindowProjection(LowWord(static_cast<uintptr_t>(lParam)), HighWord(static_cast<uintptr_t>(lParam))); return 0;
    default: return 0;
  }
}
