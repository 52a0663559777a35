// The show's random-number generator and its one piece of state, the seed.
#include "fx/crt_rand.h"

CrtRandState crtRand;

int32_t CrtRand() {
  crtRand.seed = crtRand.seed * 214013u + 2531011u;  // wraps modulo 2^32
  return static_cast<int32_t>((crtRand.seed >> 16) & 0x7FFF);
}

void CrtRandReset() { crtRand = CrtRandState{}; }
