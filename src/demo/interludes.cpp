// The matrix and tunnel interludes.
// NOTE: first cut: empty until the scene is written.
#include "demo/scenes.h"

void MatrixInterlude(uint32_t, uint32_t) {}
void TunnelInterlude(uint32_t, uint32_t) {}
