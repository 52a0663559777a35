// The island flight.
// NOTE: first cut: empty until the scene is written.
#include "demo/scenes.h"

void OstrvoScene(uint32_t, uint32_t) {}
