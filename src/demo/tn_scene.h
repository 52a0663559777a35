// The greetings scene's own state: its camera, the current greeting line and its depth, and
// the twelve lines with their screen offsets.
#pragma once
#include <cstdint>

#include "render/camera.h"

constexpr int kGreetLines = 12;

struct GreetLine {
  const char* text;
  int32_t x, y;  // offsets in the units of FontPrint3D
};

// "GREETZ", then the eleven greeted groups.
extern const GreetLine greetLines[kGreetLines];

struct TnState {
  Camera camera2{};        // used by this scene only
  int32_t greetZ = -500;   // depth of the current line
  uint32_t greetLine = 0;  // 0..11
};

extern TnState tn;

// Back to the state at process start (for tests).
void TnStateReset();
