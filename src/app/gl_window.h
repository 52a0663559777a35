// The GL window: the show's one output surface, its window procedure and its state.
#pragma once
#include <cstdint>
#include "platform/messages.h"

struct GlWindowState {
  Window* window = nullptr;
  void* renderingContext = nullptr;
  int32_t windowActive = 1;   // 0 while minimised
  uint32_t showFps = 0;       // lowest bit: print the frame rate
  int32_t modeWidth = 0;      // the chosen mode: the frame size in full screen (0: the screen's)
  int32_t modeHeight = 0;
  int32_t bits = 32;
  int32_t musicPausedTraced = -1;  // the music's state last told by the trace (-1: none yet)
};

extern GlWindowState glWindow;

// Opens the window with a current GL context: full screen on the launcher's display, drawing
// a frame of width x height scaled to the screen (0 x 0: the screen's own size), or a
// resizable window of that client size whose frame follows it. The display never changes
// mode. Returns 1, or 0 after telling the viewer what failed.
int32_t GlWindowOpen(const char* title, int32_t width, int32_t height, int32_t bits, int32_t fullscreenRequest);
// Releases everything GlWindowOpen acquired.
void GlWindowClose();
// Fits the frame to a drawable of width x height pixels and the window's state (after a
// resize or a switch).
void GlWindowResize(int32_t drawableWidth, int32_t drawableHeight);
// Alt+Enter: full screen to window and back.
void GlWindowToggleFullscreen();
// Binds the frame for drawing: the offscreen frame when there is one, else the window.
void GlWindowBeginFrame();
// Shows the frame drawn: scaled into the window when it is an offscreen frame, then swapped.
void GlWindowPresent();
intptr_t GlWindowProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Viewport, 45-degree perspective and identity model-view for a client of w x h.
void GlWindowProjection(int32_t w, int32_t h);
// The GL state a new window starts with: shading, depth test, light 1, fog, standard blend.
void InitialGlState();
// Pauses or resumes the module in slot 0.
void MusicSetPaused(int32_t paused);
// Back to the state at process start (for tests).
void GlWindowStateReset();
