// The fog landscape scenes.
// NOTE: first cut: empty until the scene is written.
#include "demo/scenes.h"

void LandBeeScene(uint32_t, uint32_t) {}
void LandScene(uint32_t, uint32_t) {}
