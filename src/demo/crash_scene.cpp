// The crash scene.
// NOTE: first cut: empty until the scene is written.
#include "demo/scenes.h"

void CrashScene(uint32_t, uint32_t) {}
void BeeAt(float, float, float) {}
