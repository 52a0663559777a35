// The corridor scenes.
// NOTE: first cut: empty until the scene is written.
#include "demo/scenes.h"

void PecBeeScene(uint32_t, uint32_t) {}
void PecPucaScene(uint32_t, uint32_t) {}
