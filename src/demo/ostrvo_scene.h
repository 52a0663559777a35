// The island flight: its own persistent state (the zoom pulse and the flower's opening) and the
// bee's motion step, which the scene runs every frame and tests drive without GL.
#pragma once
#include <cstdint>

struct OstrvoState {
  float fovPulse = 45.0f;      // field of view of the zoom pulse in orders 3 and 5
  int32_t fovFalling = 0;      // 1 while the pulse narrows
  float flowerPercent = 0.0f;  // how far the flower has opened; never reset by the scene
};

extern OstrvoState ostrvo;

// Back to the values at the start of the show (for tests).
void OstrvoStateReset();
// The bee has landed on the flower: its y is exactly 1.75 or its z exactly 0.
bool OstrvoBeeLanded();
// Moves the three bee objects for one frame: backwards along path 3 at half size outside
// order 7; in order 7 along path 4 down to the flower, then (from row 56) opens the flower.
void OstrvoMoveBee(uint32_t order, uint32_t row);
