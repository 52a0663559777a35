// The GL window: the show's one output surface, its window procedure and its state.
#pragma once
#include <cstdint>
#include "platform/messages.h"

struct GlWindowState {
  Window* window = nullptr;
  void* renderingContext = nullptr;
  int32_t windowActive = 1;   // 0 while minimised
  uint32_t showFps = 0;       // lowest bit: print the frame rate
};

extern GlWindowState glWindow;

// Opens the window (fullscreen in the mode, or windowed) with a current GL context.
// Returns 1, or 0 after telling the viewer what failed.
int32_t GlWindowOpen(const char* title, int32_t width, int32_t height, int32_t bits, int32_t fullscreenRequest);
// Releases everything GlWindowOpen acquired and restores the display mode.
void GlWindowClose();
intptr_t GlWindowProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Viewport, 45-degree perspective and identity model-view for a client of w x h.
void GlWindowProjection(int32_t w, int32_t h);
// The GL state a new window starts with: shading, depth test, light 1, fog, standard blend.
void InitialGlState();
// Pauses or resumes the module in slot 0.
void MusicSetPaused(int32_t paused);
// Back to the state at process start (for tests).
void GlWindowStateReset();
