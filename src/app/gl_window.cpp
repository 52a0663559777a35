// The GL window: opening with its fallbacks, the initial GL state, the window procedure, the
// frame's size and presentation (an offscreen frame scaled into a full-screen window when the
// chosen mode is not the screen's size), Alt+Enter, closing.
#include "app/gl_window.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdio>

#include "app/app_state.h"
#include "app/launcher_art.h"
#include "demo/demo_state.h"
#include "platform/frame_target.h"
#include "platform/gl_host.h"
#include "platform/sound.h"
#include "platform/trace.h"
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

namespace {

// Fits drawing to a drawable of dw x dh pixels: in full screen with a chosen mode the frame
// keeps the mode's size in an offscreen frame; otherwise (a window, the "Desktop" mode) it is
// the drawable itself. Returns the frame size drawing now uses and sets its viewport.
void FrameTargetFit(int32_t dw, int32_t dh, int32_t* width, int32_t* height) {
  *width = dw;
  *height = dh;
  const bool fixed = app.fullscreen && glWindow.modeWidth > 0 && glWindow.modeHeight > 0;
  if (!fixed || (glWindow.modeWidth == dw && glWindow.modeHeight == dh)) {
    FrameTargetClose();
  } else if (FrameTargetOpen(glWindow.modeWidth, glWindow.modeHeight, glWindow.bits)) {
    *width = glWindow.modeWidth;
    *height = glWindow.modeHeight;
  }
  // NOTE: a context without framebuffer objects draws at the window's own size instead.
  glViewport(0, 0, *width, *height == 0 ? 1 : *height);
  Trace("frame %dx%d in a %dx%d drawable, %s", *width, *height, dw, dh, app.fullscreen ? "full screen" : "windowed");
}

}  // namespace

int32_t GlWindowOpen(const char* title, int32_t width, int32_t height, int32_t bits, int32_t fullscreenRequest) {
  app.fullscreen = fullscreenRequest;
  glWindow.modeWidth = width;
  glWindow.modeHeight = height;
  glWindow.bits = bits;
  const int32_t display = app.launcherWindow ? HostWindowDisplay(app.launcherWindow) : 0;
  // The window class of the desktop original has no counterpart here: SDL registers its own.
  if (app.fullscreen) glWindow.window = HostGlWindowCreate(title, width, height, bits, true, display, GlWindowProc);
  if (app.fullscreen && !glWindow.window) {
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
  if (!app.fullscreen) glWindow.window = HostGlWindowCreate(title, width, height, bits, false, display, GlWindowProc);
  if (!glWindow.window) {
    GlWindowClose();
    return Report("Window Creation Error.");
  }
  if (app.fullscreen) HostCursorShow(false);
  HostWindowSetIcon(glWindow.window, LauncherIcon());  // the bee, as on the launcher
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
  int32_t drawableWidth = 0, drawableHeight = 0, frameWidth = 0, frameHeight = 0;
  HostGlDrawableSize(glWindow.window, &drawableWidth, &drawableHeight);
  FrameTargetFit(drawableWidth, drawableHeight, &frameWidth, &frameHeight);
  GlWindowProjection(frameWidth, frameHeight);
  InitialGlState();
  return 1;
}

void GlWindowClose() {
  // Nothing to restore: the display never left its own mode.
  if (app.fullscreen) HostCursorShow(true);
  if (glWindow.renderingContext) {
    FrameTargetClose();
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

void GlWindowResize(int32_t drawableWidth, int32_t drawableHeight) {
  if (!glWindow.window || !glWindow.renderingContext) return;
  int32_t width = 0, height = 0;
  FrameTargetFit(drawableWidth, drawableHeight, &width, &height);
  ViewResize(width, height);
}

void GlWindowToggleFullscreen() {
  if (!glWindow.window) return;
  const bool wanted = app.fullscreen == 0;
  // Out of full screen, a window of the chosen mode's size (or of its last windowed size).
  if (!HostWindowSetFullscreen(glWindow.window, wanted, glWindow.modeWidth, glWindow.modeHeight)) return;
  app.fullscreen = wanted ? 1 : 0;
  HostCursorShow(!wanted);
  int32_t width = 0, height = 0;
  HostGlDrawableSize(glWindow.window, &width, &height);
  GlWindowResize(width, height);
}

void GlWindowBeginFrame() { FrameTargetBind(); }

void GlWindowPresent() {
  int32_t width = 0, height = 0;
  HostGlDrawableSize(glWindow.window, &width, &height);
  FrameTargetPresent(width, height);
  HostGlSwap(glWindow.window);
}

// Traces where the music stops and goes on again (the end-to-end tests read it), once each
// time: the window system tells of a minimise or a restore with more than one event (focus and
// state), each a WM_ACTIVATE.
void MusicSetPaused(int32_t paused) {
  FMUSIC_SetPaused(show.songHandles[0], static_cast<uint8_t>(paused));
  const int32_t state = paused ? 1 : 0;
  if (state == glWindow.musicPausedTraced) return;
  glWindow.musicPausedTraced = state;
  if (TraceOn())
    Trace("music %s at order %d row %d", paused ? "paused" : "playing", FMUSIC_GetOrder(show.songHandles[0]),
          FMUSIC_GetRow(show.songHandles[0]));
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
    case WM_SYSKEYDOWN:
      if (wParam == VK_RETURN) GlWindowToggleFullscreen();
      return 0;
    case WM_KEYUP: return 0;
    case WM_SIZE:
      // NOTE: the scene's own projection is kept and only widened or narrowed to the new
      // size; the frame follows the window at once without a jump to the window's 45 degrees.
      if (glWindow.renderingContext) {
        GlWindowResize(LowWord(static_cast<uintptr_t>(lParam)), HighWord(static_cast<uintptr_t>(lParam)));
      } else {
        GlWindowProjection(LowWord(static_cast<uintptr_t>(lParam)), HighWord(static_cast<uintptr_t>(lParam)));
      }
      return 0;
    default: return 0;
  }
}
