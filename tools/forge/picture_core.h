// The forge's picture toolkit: a float RGB canvas, a fixed-seed hash, periodic value and
// gradient noise, fBm, periodic cellular (Worley) noise, colour ramps and blurs.
// Everything here is deterministic; periodic functions tile when sampled over one period.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <vector>

struct Rgb {
  float r, g, b;
};

// A picture being made: float RGB in 0..1 (values outside are clamped on output), rows top
// to bottom.
struct Canvas {
  int width = 0;
  int height = 0;
  std::vector<Rgb> px;
};

Canvas CanvasMake(int width, int height, Rgb fill = {0, 0, 0});
Rgb& CanvasAt(Canvas& c, int x, int y);
Rgb CanvasGet(const Canvas& c, int x, int y);  // wraps x and y
// Bilinear sample at pixel coordinates, wrapping at the borders.
Rgb CanvasSample(const Canvas& c, float x, float y);
// The picture as RGB bytes, 3 per pixel, rows top to bottom.
std::vector<uint8_t> CanvasBytes(const Canvas& c);
// Adds src (scaled by k) into dst, both of one size.
void CanvasAdd(Canvas& dst, const Canvas& src, float k);
// Separable box blur run `passes` times (three passes approximate a Gaussian); wraps when
// `wrap` is set, otherwise treats the outside as black.
void CanvasBlur(Canvas& c, int radius, int passes, bool wrap);

// A single-channel plane (masks, heights).
struct Plane {
  int width = 0;
  int height = 0;
  std::vector<float> v;
};
Plane PlaneMake(int width, int height);
float& PlaneAt(Plane& p, int x, int y);
float PlaneGet(const Plane& p, int x, int y);  // 0 outside
void PlaneBlur(Plane& p, int radius, int passes);

// Hashes of integer coordinates and a seed: 32 bits, and a float in [0, 1).
uint32_t Hash3(int32_t x, int32_t y, uint32_t seed);
float HashUnit(int32_t x, int32_t y, uint32_t seed);

// Periodic noise at (x, y) in lattice units; the pattern repeats every `period` units in
// both directions. Value noise is in [0, 1]; gradient noise roughly in [-1, 1].
float ValueNoise(float x, float y, int period, uint32_t seed);
float GradientNoise(float x, float y, int period, uint32_t seed);
// Gradient noise with separate periods along x and y (stretched patterns that still tile).
float GradientNoiseXY(float x, float y, int periodX, int periodY, uint32_t seed);
// Fractal sums over octaves whose periods double: u, v are texture coordinates in [0, 1);
// `base` is the lattice count of the first octave. Results roughly in [-1, 1].
float Fbm(float u, float v, int base, int octaves, float gain, uint32_t seed);
float FbmXY(float u, float v, int baseX, int baseY, int octaves, float gain, uint32_t seed);
// Ridged fractal sum in [0, 1]: sharp crests where the gradient noise crosses zero.
float Ridged(float u, float v, int base, int octaves, float gain, uint32_t seed);

// Periodic cellular noise over `cells` × `cells` jittered feature points in texture
// coordinates u, v: distances to the nearest and second nearest point (in cell units) and
// a hash of the nearest point's cell, and the offset from the sample to that point.
struct Cellular {
  float f1, f2;
  uint32_t id;
  float dx, dy;
};
Cellular CellNoise(float u, float v, int cells, uint32_t seed);

// Colour helpers.
struct RampStop {
  float at;
  Rgb colour;
};
Rgb Ramp(std::initializer_list<RampStop> stops, float t);
Rgb Mix(Rgb a, Rgb b, float t);
Rgb Scale(Rgb a, float k);
Rgb Add(Rgb a, Rgb b);
float Clamp01(float x);
float SmoothStep(float e0, float e1, float x);
// Distance between u values on a ring of length 1 (wrapping).
float WrapDelta(float a, float b);

// A picture painted pixel by pixel: f(u, v) gets the pixel centre in texture coordinates
// (0..1, v down the rows) and returns its colour.
template <typename F>
Canvas CanvasPaint(int width, int height, F f) {
  Canvas c = CanvasMake(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
      float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
      CanvasAt(c, x, y) = f(u, v);
    }
  }
  return c;
}
