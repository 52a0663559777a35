// The view: the size in pixels of the frame the show draws into, written by whoever owns the
// surface (the GL window, the capture tool, a test), and the projections every set-up loads
// for it. The show was composed for a 4:3 frame; at any other aspect that 4:3 picture stays
// whole and centred: a wider frame shows more at the sides, a narrower one more above and
// below. The bottom of the render stack: it knows no window.
#pragma once
#include <cstdint>

struct ViewState {
  int32_t viewportWidth = 0;   // frame size in pixels
  int32_t viewportHeight = 0;  // never 0 once a size is set
};

extern ViewState view;

// Records the frame size; a height of 0 counts as 1.
void ViewSetSize(int32_t width, int32_t height);
// A new frame size mid-show: records it, sets the viewport, and refits the perspective that is
// loaded (the scene's own angle and planes) to the new aspect; the model-view is untouched.
void ViewResize(int32_t width, int32_t height);
// Width over height of the frame.
double ViewAspect();
// Loads a perspective of `fieldOfView` degrees for the frame (near plane 0.1, far plane
// `farPlane`) into the projection matrix, then an identity model-view; the matrix mode is left
// at the model-view. The angle is the vertical field of a 4:3 frame: a wider frame keeps it,
// a narrower frame keeps the horizontal field that the angle gives at 4:3.
void ViewPerspective(double fieldOfView, double farPlane = 500.0);
// The vertical field of view ViewPerspective loads for `fieldOfView` at the current size.
double ViewFieldOfView(double fieldOfView);
// The bounds of the show's 640 x 480 text grid over the whole frame: 0..640 x 0..480 is the
// centred 4:3 area, and a frame of another aspect reaches past it on two sides.
struct ViewGrid {
  double left, right, bottom, top;
};
ViewGrid ViewGridBounds();
// How many pixels stand for one pixel of the 640 x 480 frame the show was drawn for, in whole
// steps of the 4:3 area's height (1 up to 959 rows, 2 at 1080, 4 at 2160): point sizes and
// line widths are multiplied by it, so dots and wire lines keep their weight on large frames.
float ViewPixelScale();
// Half the width and height of the frame at `distance` in front of the eye, for the
// projection currently loaded (reads it back from GL).
void ViewFrameHalfExtent(float distance, float* halfWidth, float* halfHeight);
// Back to the state at process start (for tests).
void ViewStateReset();
