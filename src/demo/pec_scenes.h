// The corridor scenes' own persistent state: where the four sliding corridor segments stand.
#pragma once

struct PecState {
  // z of objPec0..objPec3 in the bee scene; never reset, the corridor goes on where it stopped.
  float pecZ[4] = {-4.0f, 0.0f, 4.0f, 8.0f};
};

extern PecState pec;

// Back to the values at the start of the show (for tests).
void PecStateReset();
// Slides the four corridor segments 0.05 toward the viewer, wrapping below -8 to 8, and
// places them.
void PecSlideSegments();
