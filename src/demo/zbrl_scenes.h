// The morph scenes' own state: which pair of shapes the morph runs between.
#pragma once
#include <cstdint>

struct ZbrlState {
  uint32_t zbrlStage = 0;  // 0..5, the row of the morph cycle
};

extern ZbrlState zbrl;

// Back to the state at process start (for tests).
void ZbrlStateReset();
