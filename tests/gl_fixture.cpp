// The GL tests' start: the headless context and the GL window's own start-up calls.
#include "gl_fixture.h"

#include <GL/gl.h>

#include "app/gl_window.h"
#include "platform/headless_gl.h"

bool GlFixtureOpen(int width, int height) {
  HeadlessGlClose();
  if (!HeadlessGlOpen(width, height)) return false;
  GlFixtureStartState(width, height);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  return true;
}

void GlFixtureClose() { HeadlessGlClose(); }

void GlFixtureStartState(int width, int height) {
  GlWindowProjection(width, height);
  InitialGlState();
}
