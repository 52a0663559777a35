// The frame size and the one perspective set-up that every scene and the window share.
#include "render/view.h"

#include <GL/gl.h>
#include <GL/glu.h>

ViewState view;

void ViewSetSize(int32_t width, int32_t height) {
  view.viewportWidth = width;
  view.viewportHeight = height == 0 ? 1 : height;
}

double ViewAspect() {
  return static_cast<double>(view.viewportWidth) / static_cast<double>(view.viewportHeight);
}

void ViewPerspective(double fieldOfView, double farPlane) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // NOTE: the near plane is the float 0.1 widened to double, as every set-up of the show has it.
  gluPerspective(fieldOfView, ViewAspect(), static_cast<double>(0.1f), farPlane);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void ViewStateReset() { view = ViewState{}; }
