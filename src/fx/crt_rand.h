// The show's random numbers: the classic linear-congruential rand of the Windows C runtime
// (seed x 214013 + 2531011, result bits 16-30), seeded 1 at start and never re-seeded, so every
// run of the show draws the same sequence. glibc's rand is a different generator.
#pragma once
#include <cstdint>

struct CrtRandState {
  uint32_t seed = 1;
};

extern CrtRandState crtRand;

// Next number of the sequence, 0 to 32767.
int32_t CrtRand();
// Back to seed 1, as at process start (for tests).
void CrtRandReset();
