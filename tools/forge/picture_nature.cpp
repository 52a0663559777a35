// Nature pictures: ground bands, water, organic skin, island grass, ridges, lava, the sea
// surface, the crash landscape, the sky and the sea floor. 256 × 256, all tile seamlessly.
#include <cmath>

#include "picture_core.h"
#include "picture_gen.h"

namespace {

constexpr int kSize = 256;
constexpr float kTau = 6.28318531f;

float Fract(float x) { return x - std::floor(x); }

}  // namespace

// Warped height bands in earth colours, with thin dark contour lines between them.
PictureBytes MakeGroundBands() {
  return CanvasBytes(CanvasPaint(kSize, kSize, [](float u, float v) {
    float wu = Fbm(u, v, 2, 4, 0.5f, 11), wv = Fbm(u, v, 2, 4, 0.5f, 12);
    float h = Fbm(u + 0.12f * wu, v + 0.12f * wv, 3, 5, 0.5f, 13) * 0.5f + 0.5f;
    float bands = h * 7.0f;
    float f = Fract(bands);
    float edge = std::fmin(f, 1.0f - f);
    float line = 1.0f - SmoothStep(0.0f, 0.09f, edge);
    float step = std::floor(bands) / 7.0f;
    Rgb c = Ramp({{0.0f, {0.22f, 0.10f, 0.04f}},
                  {0.35f, {0.55f, 0.30f, 0.10f}},
                  {0.6f, {0.85f, 0.58f, 0.22f}},
                  {0.85f, {0.98f, 0.85f, 0.45f}},
                  {1.0f, {1.0f, 0.95f, 0.75f}}},
                 0.6f * step + 0.4f * h);
    float grain = 0.85f + 0.15f * Fbm(u, v, 32, 3, 0.5f, 14);
    return Scale(c, grain * (1.0f - 0.65f * line));
  }));
}

// Bright caustic lines over blue water.
PictureBytes MakeWater() {
  return CanvasBytes(CanvasPaint(kSize, kSize, [](float u, float v) {
    float wu = Fbm(u, v, 3, 3, 0.5f, 21), wv = Fbm(u, v, 3, 3, 0.5f, 22);
    Cellular a = CellNoise(u + 0.05f * wu, v + 0.05f * wv, 7, 23);
    Cellular b = CellNoise(u - 0.04f * wv, v + 0.04f * wu, 11, 24);
    float lines = std::exp(-(a.f2 - a.f1) * 9.0f) * 0.8f + std::exp(-(b.f2 - b.f1) * 12.0f) * 0.45f;
    float depth = 0.5f + 0.5f * Fbm(u, v, 2, 4, 0.5f, 25);
    Rgb base = Mix({0.02f, 0.12f, 0.30f}, {0.05f, 0.30f, 0.50f}, depth);
    return Add(base, Scale({0.45f, 0.80f, 0.95f}, lines));
  }));
}

// Moist fleshy bumps between soft creases, crossed by dark veins, with wet highlights.
PictureBytes MakeOrganicSkin() {
  return CanvasBytes(CanvasPaint(kSize, kSize, [](float u, float v) {
    float wu = Fbm(u, v, 4, 3, 0.5f, 31), wv = Fbm(u, v, 4, 3, 0.5f, 32);
    Cellular c = CellNoise(u + 0.035f * wu, v + 0.035f * wv, 10, 33);
    // The bump over each cell, lit from the upper left.
    float r = 0.75f;
    float d = std::fmin(c.f1 / r, 1.0f);
    float nx = -c.dx / r, ny = -c.dy / r, nz = std::sqrt(std::fmax(0.05f, 1.0f - d * d));
    float inv = 1.0f / std::sqrt(nx * nx + ny * ny + nz * nz);
    nx *= inv, ny *= inv, nz *= inv;
    float light = Clamp01(-0.45f * nx - 0.45f * ny + 0.77f * nz);
    float shine = std::pow(Clamp01(-0.24f * nx - 0.24f * ny + 0.94f * nz), 24.0f);
    float crease = SmoothStep(0.0f, 0.3f, c.f2 - c.f1);
    float tone = Fbm(u, v, 3, 4, 0.5f, 34);
    float vein = SmoothStep(0.82f, 0.96f, Ridged(u, v, 3, 4, 0.5f, 36));
    Cellular pores = CellNoise(u, v, 48, 35);
    float pore = SmoothStep(0.08f, 0.2f, pores.f1);
    Rgb flesh = Mix({0.62f, 0.26f, 0.20f}, {0.88f, 0.55f, 0.42f}, 0.5f + 0.4f * tone);
    flesh = Scale(flesh, (0.45f + 0.55f * light) * (0.55f + 0.45f * crease) * (0.85f + 0.15f * pore));
    flesh = Mix(flesh, {0.35f, 0.05f, 0.10f}, 0.65f * vein);
    return Add(flesh, Scale({1.0f, 0.85f, 0.8f}, 0.35f * shine * crease));
  }));
}

// Green grass in two shades with patches of grey rock and dry earth.
PictureBytes MakeIslandGrass() {
  return CanvasBytes(CanvasPaint(kSize, kSize, [](float u, float v) {
    float patches = Fbm(u, v, 3, 5, 0.55f, 41);
    float shade = Fbm(u, v, 6, 3, 0.5f, 42);
    float blades = FbmXY(u, v, 64, 16, 2, 0.5f, 43);
    Rgb grass = Mix({0.16f, 0.40f, 0.08f}, {0.38f, 0.62f, 0.14f}, 0.5f + 0.5f * shade);
    grass = Scale(grass, 0.85f + 0.25f * blades);
    Cellular stones = CellNoise(u, v, 12, 44);
    float crack = SmoothStep(0.0f, 0.12f, stones.f2 - stones.f1);
    float stoneTone = 0.7f + 0.3f * HashUnit(static_cast<int32_t>(stones.id & 0xffff), 1, 45);
    Rgb rock = Scale({0.55f, 0.53f, 0.50f}, stoneTone * (0.45f + 0.55f * crack));
    Rgb earth = Mix({0.50f, 0.40f, 0.22f}, {0.62f, 0.55f, 0.30f}, 0.5f + 0.5f * blades);
    Rgb c = Mix(grass, earth, SmoothStep(-0.45f, -0.65f, patches));
    return Mix(c, rock, SmoothStep(0.35f, 0.5f, patches));
  }));
}

// Copper ridges fading to black valleys (black is transparent where the picture is blended).
PictureBytes MakeRidges() {
  return CanvasBytes(CanvasPaint(kSize, kSize, [](float u, float v) {
    float wu = Fbm(u, v, 2, 3, 0.5f, 51), wv = Fbm(u, v, 2, 3, 0.5f, 52);
    float r = Ridged(u + 0.1f * wu, v + 0.1f * wv, 4, 5, 0.5f, 53);
    return Ramp({{0.0f, {0.0f, 0.0f, 0.0f}},
                 {0.35f, {0.10f, 0.03f, 0.05f}},
                 {0.6f, {0.55f, 0.22f, 0.08f}},
                 {0.82f, {0.95f, 0.62f, 0.20f}},
                 {1.0f, {1.0f, 0.95f, 0.70f}}},
                r);
  }));
}

// Dark crust plates split by glowing cracks, with hot spots.
PictureBytes MakeLava() {
  return CanvasBytes(CanvasPaint(kSize, kSize, [](float u, float v) {
    float wu = Fbm(u, v, 3, 3, 0.5f, 61), wv = Fbm(u, v, 3, 3, 0.5f, 62);
    Cellular c = CellNoise(u + 0.06f * wu, v + 0.06f * wv, 6, 63);
    float crack = std::exp(-(c.f2 - c.f1) * 7.0f);
    float heat = 0.5f + 0.5f * Fbm(u, v, 4, 4, 0.5f, 64);
    float t = Clamp01(crack * 1.1f + heat * 0.35f);
    return Ramp({{0.0f, {0.18f, 0.02f, 0.0f}},
                 {0.35f, {0.55f, 0.06f, 0.0f}},
                 {0.6f, {0.95f, 0.35f, 0.02f}},
                 {0.85f, {1.0f, 0.75f, 0.15f}},
                 {1.0f, {1.0f, 1.0f, 0.7f}}},
                t);
  }));
}

// Long wave streaks and glints; the one picture spans the whole 120-unit sea, and it is
// blended over the sea floor, so it stays a mid blue.
PictureBytes MakeSeaSurface() {
  return CanvasBytes(CanvasPaint(kSize, kSize, [](float u, float v) {
    float swell = FbmXY(u, v, 3, 8, 4, 0.5f, 71);
    float chop = FbmXY(u, v, 16, 48, 3, 0.5f, 72);
    float crest = SmoothStep(0.35f, 0.9f, swell * 0.6f + chop * 0.5f);
    Cellular g = CellNoise(u, v, 48, 73);
    float glint = SmoothStep(0.18f, 0.0f, g.f1) * SmoothStep(0.3f, 0.8f, chop + swell);
    Rgb base = Mix({0.02f, 0.16f, 0.30f}, {0.06f, 0.30f, 0.45f}, 0.5f + 0.5f * swell);
    base = Add(base, Scale({0.30f, 0.45f, 0.50f}, crest));
    return Add(base, Scale({0.9f, 0.95f, 1.0f}, glint));
  }));
}

// Dry cracked earth with grass tufts and rock: the crash landscape.
PictureBytes MakeCrashLand() {
  return CanvasBytes(CanvasPaint(kSize, kSize, [](float u, float v) {
    float wu = Fbm(u, v, 3, 3, 0.5f, 81), wv = Fbm(u, v, 3, 3, 0.5f, 82);
    Cellular c = CellNoise(u + 0.03f * wu, v + 0.03f * wv, 10, 83);
    float crack = SmoothStep(0.0f, 0.08f, c.f2 - c.f1);
    float tone = HashUnit(static_cast<int32_t>(c.id & 0xffff), 2, 84);
    float area = Fbm(u, v, 2, 5, 0.55f, 85);
    float grain = Fbm(u, v, 32, 2, 0.5f, 86);
    Rgb dirt = Mix({0.45f, 0.27f, 0.14f}, {0.68f, 0.48f, 0.28f}, 0.5f * tone + 0.25f + 0.25f * grain);
    dirt = Scale(dirt, 0.35f + 0.65f * crack);
    Rgb grass = Mix({0.22f, 0.30f, 0.10f}, {0.42f, 0.48f, 0.16f}, 0.5f + 0.5f * grain);
    Rgb c1 = Mix(dirt, grass, SmoothStep(0.1f, 0.35f, area));
    Rgb rock = Scale({0.50f, 0.47f, 0.45f}, 0.7f + 0.3f * grain);
    return Mix(c1, rock, SmoothStep(-0.45f, -0.6f, area));
  }));
}

// Blue sky with soft white clouds shaded grey underneath; no gradient, as it repeats 4 × 4.
PictureBytes MakeSky() {
  return CanvasBytes(CanvasPaint(kSize, kSize, [](float u, float v) {
    float n = Fbm(u, v, 3, 6, 0.55f, 91);
    float below = Fbm(u, v + 0.015f, 3, 6, 0.55f, 91);
    float cover = SmoothStep(0.0f, 0.55f, n);
    float shadow = Clamp01((below - n) * 6.0f);
    Rgb sky = Mix({0.20f, 0.45f, 0.85f}, {0.35f, 0.60f, 0.92f}, 0.5f + 0.3f * Fbm(u, v, 2, 2, 0.5f, 92));
    Rgb cloud = Mix({1.0f, 1.0f, 1.0f}, {0.62f, 0.66f, 0.75f}, shadow);
    return Mix(sky, cloud, cover);
  }));
}

// Rippled sand under a thin net of caustic light, tinted by the water above.
PictureBytes MakeSeaFloor() {
  return CanvasBytes(CanvasPaint(kSize, kSize, [](float u, float v) {
    float warp = Fbm(u, v, 2, 3, 0.5f, 101);
    float ripple = 0.5f + 0.5f * std::sin(kTau * (10.0f * v + 2.0f * u + 1.2f * warp));
    ripple = ripple * ripple;
    float grain = Fbm(u, v, 64, 2, 0.5f, 102);
    float patch = Fbm(u, v, 3, 3, 0.5f, 106);
    Rgb sand = Mix({0.48f, 0.42f, 0.28f}, {0.80f, 0.72f, 0.50f}, 0.55f * ripple + 0.25f + 0.2f * grain);
    sand = Mix(sand, {0.30f, 0.36f, 0.20f}, SmoothStep(0.35f, 0.6f, patch) * 0.6f);  // weed
    float wu = Fbm(u, v, 3, 3, 0.5f, 103), wv = Fbm(u, v, 3, 3, 0.5f, 104);
    Cellular c = CellNoise(u + 0.05f * wu, v + 0.05f * wv, 7, 105);
    float caustic = std::exp(-(c.f2 - c.f1) * 18.0f);
    Rgb base = {sand.r * 0.80f, sand.g * 0.92f, sand.b * 0.95f};
    return Add(base, Scale({0.30f, 0.40f, 0.38f}, caustic));
  }));
}
