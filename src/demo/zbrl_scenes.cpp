// The morph scenes.
// NOTE: first cut: empty until the scene is written.
#include "demo/scenes.h"

void ZbrlStretchScene(uint32_t, uint32_t) {}
void ZbrlScene(uint32_t, uint32_t) {}
