// The view: the size in pixels of the frame the show draws into, written by whoever owns the
// surface (the GL window, the capture tool, a test), and the perspective every 3D set-up loads
// for it. The bottom of the render stack: it knows no window.
#pragma once
#include <cstdint>

struct ViewState {
  int32_t viewportWidth = 0;   // frame size in pixels
  int32_t viewportHeight = 0;  // never 0 once a size is set
};

extern ViewState view;

// Records the frame size; a height of 0 counts as 1.
void ViewSetSize(int32_t width, int32_t height);
// Width over height of the frame.
double ViewAspect();
// Loads a perspective of `fieldOfView` degrees for the frame (near plane 0.1, far plane
// `farPlane`) into the projection matrix, then an identity model-view; the matrix mode is left
// at the model-view.
void ViewPerspective(double fieldOfView, double farPlane = 500.0);
// Back to the state at process start (for tests).
void ViewStateReset();
