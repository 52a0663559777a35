// The tunnel flight.
// NOTE: first cut: empty until the scene is written.
#include "demo/scenes.h"

void TunBeeScene(uint32_t, uint32_t) {}
