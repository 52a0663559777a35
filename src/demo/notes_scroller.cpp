// The notes scroller of the closing song.
// NOTE: first cut: empty until the scene is written.
#include "demo/scenes.h"

void NotesScroller(float) {}
