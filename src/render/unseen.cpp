// The switch that skips the drawing of frames nobody sees.
#include "render/unseen.h"

#include <GL/gl.h>

#include "core/transform.h"

UnseenState unseen;

// Nothing reads the normals but drawing: they wait until an object is drawn again.
void DrawingSkipBegin() {
  unseen.skipDrawing = true;
  ObjectNormalsDefer(true);
}

void DrawingSkipEnd() {
  unseen.skipDrawing = false;
  unseen.untilDepthClear = false;
  ObjectNormalsDefer(false);
}

void DrawingSkipUntilDepthClear() {
  DrawingSkipBegin();
  unseen.untilDepthClear = true;
}

void DrawingDepthCleared() {
  if (unseen.untilDepthClear) DrawingSkipEnd();
}

void DrawingDepthOnlyBegin() {
  // NOTE: the show never touches the colour mask: with colour writes off the rasteriser tests
  // and writes depth only, exactly as the full frame would.
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  unseen.depthOnly = true;
}

void DrawingDepthOnlyEnd() {
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  unseen.depthOnly = false;
}
