// The frame size and the one perspective set-up that every scene and the window share.
#include "render/view.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

ViewState view;

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

// True when the frame is narrower than 4:3 (compared exactly, in integers).
bool ViewNarrowerThanDesign() {
  return static_cast<int64_t>(view.viewportWidth) * 3 < static_cast<int64_t>(view.viewportHeight) * 4;
}

}  // namespace

void ViewSetSize(int32_t width, int32_t height) {
  view.viewportWidth = width;
  view.viewportHeight = height == 0 ? 1 : height;
}

void ViewResize(int32_t width, int32_t height) {
  const bool wasNarrow = ViewNarrowerThanDesign();
  ViewSetSize(width, height);
  glViewport(0, 0, view.viewportWidth, view.viewportHeight);
  GLint mode = GL_MODELVIEW;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  glMatrixMode(GL_PROJECTION);
  GLfloat m[16];
  glGetFloatv(GL_PROJECTION_MATRIX, m);
  // Only a perspective (w = -z) is refitted: its 4:3 design half-angle comes back from the
  // element that ViewPerspective kept fixed for the old aspect.
  if (m[11] == -1.0f && m[0] != 0.0f && m[5] != 0.0f) {
    const double designTan = wasNarrow ? 0.75 / m[0] : 1.0 / m[5];
    const double aspect = ViewAspect();
    double yScale, xScale;
    if (!ViewNarrowerThanDesign()) {
      yScale = 1.0 / designTan;
      xScale = yScale / aspect;
    } else {
      xScale = 0.75 / designTan;
      yScale = xScale * aspect;
    }
    m[0] = static_cast<GLfloat>(xScale);
    m[5] = static_cast<GLfloat>(yScale);
    glLoadMatrixf(m);
  }
  glMatrixMode(static_cast<GLenum>(mode));
}

double ViewAspect() {
  return static_cast<double>(view.viewportWidth) / static_cast<double>(view.viewportHeight);
}

double ViewFieldOfView(double fieldOfView) {
  if (!ViewNarrowerThanDesign()) return fieldOfView;
  // The same horizontal half-angle as at 4:3, over the narrower frame's height.
  const double halfWidth = std::tan(fieldOfView * 0.5 / kDegreesPerRadian) * (4.0 / 3.0);
  return 2.0 * std::atan(halfWidth / ViewAspect()) * kDegreesPerRadian;
}

void ViewPerspective(double fieldOfView, double farPlane) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // NOTE: the near plane is the float 0.1 widened to double, as every set-up of the show has it.
  gluPerspective(ViewFieldOfView(fieldOfView), ViewAspect(), static_cast<double>(0.1f), farPlane);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

ViewGrid ViewGridBounds() {
  const int64_t w = view.viewportWidth, h = view.viewportHeight;
  if (w <= 0 || h <= 0 || w * 3 == h * 4) return ViewGrid{0.0, 640.0, 0.0, 480.0};
  if (w * 3 > h * 4) {
    const double width = 480.0 * ViewAspect();
    const double left = (640.0 - width) * 0.5;
    return ViewGrid{left, left + width, 0.0, 480.0};
  }
  const double height = 640.0 / ViewAspect();
  const double bottom = (480.0 - height) * 0.5;
  return ViewGrid{0.0, 640.0, bottom, bottom + height};
}

float ViewPixelScale() {
  const int64_t w = view.viewportWidth, h = view.viewportHeight;
  const int64_t areaHeight = w * 3 < h * 4 ? w * 3 / 4 : h;  // the 4:3 area's height
  const int64_t steps = areaHeight / 480;
  return steps > 1 ? static_cast<float>(steps) : 1.0f;
}

void ViewFrameHalfExtent(float distance, float* halfWidth, float* halfHeight) {
  GLfloat m[16];
  glGetFloatv(GL_PROJECTION_MATRIX, m);
  // A perspective maps x at depth d to x * m[0] / d in clip space; the frame's edge is at 1.
  *halfWidth = m[0] != 0.0f ? distance / std::fabs(m[0]) : distance;
  *halfHeight = m[5] != 0.0f ? distance / std::fabs(m[5]) : distance;
}

void ViewStateReset() { view = ViewState{}; }
