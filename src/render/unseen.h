// Frames nobody sees. While such a frame is stepped with its drawing skipped, the renderer, the
// effects, the font and the overlays move their state exactly as ever and make every GL state
// call (enables, matrices, lights, materials, bindings, clear colour), but issue no drawing: no
// clear, no primitive, no display list. Where a skipped primitive would have left the current
// colour, normal or texture coordinate behind, the same value is set instead, so every frame
// after it draws exactly as it would have. Only a frame whose picture the next one clears may
// be stepped so.
#pragma once

struct UnseenState {
  bool skipDrawing = false;
  bool untilDepthClear = false;  // the skip ends at the next clear of the depth
  bool depthOnly = false;        // only the depth this frame leaves is read: colour writes are off
};

extern UnseenState unseen;

// True while the frame being stepped draws nothing.
inline bool DrawingSkipped() { return unseen.skipDrawing; }
// Starts and ends a stretch of frames whose drawing is skipped.
void DrawingSkipBegin();
void DrawingSkipEnd();
// Skips the drawing until the frame next clears the depth, for a frame of which only the depth
// is read and only what follows that clear: everything drawn before it is lost anyway.
void DrawingSkipUntilDepthClear();
// Every clear of the depth says so first: it ends a skip begun by DrawingSkipUntilDepthClear.
void DrawingDepthCleared();
// A frame of which only the depth is read, with colour writes off: what is drawn with the depth
// test off (which writes no depth either) leaves nothing and may be left out.
inline bool DrawingDepthOnly() { return unseen.depthOnly; }
void DrawingDepthOnlyBegin();
void DrawingDepthOnlyEnd();
