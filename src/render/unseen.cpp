// The switch that skips the drawing of frames nobody sees.
#include "render/unseen.h"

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
