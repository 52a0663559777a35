// The small drawn effects that single scenes call every frame (the wave plane, the point grid,
// the scrolling panels) and the ping-pong step that swings a value between two bounds.
// Owns the wave plane's phase and scroll and the point grid's sizes and directions.
#pragma once
#include <cstdint>

struct Camera;

constexpr int kPointColumns = 10;
constexpr int kPointRows = 20;

struct EffectsState {
  float waterPhase = 0.0f;    // brought back by 2*pi at the start of a frame once above pi
  float waterScrollU = 0.0f;  // never changed
  float waterScrollV = 0.0f;
  // Indexed column * 20 + row; the scene that shows the grid fills them in its set-up.
  float pointSizes[kPointColumns * kPointRows] = {};
  int32_t pointFalling[kPointColumns * kPointRows] = {};  // 1: shrinking, anything else: growing
};

extern EffectsState effects;

// Draws the wave plane in world space through the camera, with the texture of `slot`.
// Leaves fog, texturing and blending off.
void WaterSurfaceDraw(const Camera* camera, uint16_t slot);
// Grows or shrinks every point of the grid by 0.5 and draws it under the current model-view.
void PointGridDraw();
// Draws the three panels moved up by `offset`, in the colour current at the call.
void ScrollPanelsDraw(float offset);
// One step of `value` toward the bound the flag points at (1: low, else high); within one
// step of that bound, turns the flag instead and returns the value unchanged.
float PingPong(float value, float step, int32_t* flag, float low, float high);
// Back to the state at process start (for tests).
void EffectsStateReset();
