// The bee's and the flower's pictures: the face with its compound eyes, the striped and the
// furry body, pollen, petal white and leaf green. All but the face tile seamlessly.
#include <cmath>

#include "picture_core.h"
#include "picture_gen.h"

namespace {

constexpr float kTau = 6.28318531f;

// Inside-ness of an ellipse around (cx, cy) with radii (rx, ry): < 1 inside.
float Ellipse(float x, float y, float cx, float cy, float rx, float ry) {
  float dx = (x - cx) / rx, dy = (y - cy) / ry;
  return dx * dx + dy * dy;
}

// One compound eye at (x, y) in face coordinates: glossy black facets and a highlight.
Rgb EyeColour(float x, float y, float cx, float cy, float e) {
  Cellular facet = CellNoise(x, y, 28, 201);
  float rim = SmoothStep(0.02f, 0.12f, facet.f2 - facet.f1);
  float dome = 1.0f - e;  // brighter towards the eye's middle
  Rgb c = Scale(Mix({0.08f, 0.06f, 0.05f}, {0.30f, 0.20f, 0.12f}, rim * dome), 0.6f + 0.8f * dome);
  float hx = x - (cx - 0.05f), hy = y - (cy - 0.12f);
  float glint = std::exp(-(hx * hx + hy * hy) * 900.0f);
  return Add(c, Scale({0.9f, 0.9f, 1.0f}, glint));
}

}  // namespace

// The face as the camera sees it, symmetric left to right; planar on the face's box, so it
// is stored bottom-up (the first row is the chin, where the box's y is lowest).
PictureBytes MakeBeeFace() {
  Canvas face = CanvasPaint(128, 128, [](float x, float upright) {
    float y = 1.0f - upright;  // y: 0 at the top of the face
    float fur = Fbm(x, y, 16, 3, 0.5f, 202);
    Rgb c = Mix({0.16f, 0.10f, 0.04f}, {0.36f, 0.24f, 0.08f}, 0.5f + 0.5f * fur);
    float clypeus = Ellipse(x, y, 0.5f, 0.62f, 0.17f, 0.22f);
    c = Mix(c, Mix({0.85f, 0.62f, 0.12f}, {1.0f, 0.82f, 0.30f}, 0.5f + 0.5f * fur),
            SmoothStep(1.0f, 0.7f, clypeus));
    for (float side : {0.21f, 0.79f}) {
      float e = Ellipse(x, y, side, 0.42f, 0.19f, 0.34f);
      if (e < 1.05f) c = Mix(c, EyeColour(x, y, side, 0.42f, e), SmoothStep(1.05f, 0.9f, e));
    }
    for (float side : {0.42f, 0.58f}) {
      float s = Ellipse(x, y, side, 0.30f, 0.035f, 0.035f);
      c = Mix(c, {0.05f, 0.03f, 0.02f}, SmoothStep(1.0f, 0.6f, s));
    }
    float jaw = Ellipse(x, y, 0.5f, 0.92f, 0.16f, 0.07f);
    return Mix(c, {0.22f, 0.12f, 0.05f}, SmoothStep(1.0f, 0.7f, jaw));
  });
  return CanvasBytes(face);
}

// Dark brown-black chitin with fine hair and a faint net of paler veins: the abdomen's dark
// bands, the head, the legs, and (blended) the wings, which show it as a dim membrane.
PictureBytes MakeBeeStripes() {
  return CanvasBytes(CanvasPaint(64, 64, [](float u, float v) {
    float hair = FbmXY(u, v, 32, 4, 2, 0.5f, 211);
    float sheen = Fbm(u, v, 2, 3, 0.5f, 212);
    Cellular c = CellNoise(u, v, 5, 213);
    float vein = std::exp(-(c.f2 - c.f1) * 14.0f);
    Rgb base = Mix({0.10f, 0.07f, 0.04f}, {0.28f, 0.21f, 0.13f}, Clamp01(0.5f + 0.45f * hair + 0.25f * sheen));
    return Add(base, Scale({0.30f, 0.30f, 0.32f}, vein));
  }));
}

// Golden fur of the thorax and the abdomen's yellow bands: streaks of hair along the body.
PictureBytes MakeBeeFur() {
  return CanvasBytes(CanvasPaint(128, 128, [](float u, float v) {
    float streak = FbmXY(u, v, 48, 6, 3, 0.5f, 221);
    float patch = Fbm(u, v, 3, 3, 0.5f, 222);
    float t = Clamp01(0.55f + 0.45f * streak + 0.2f * patch);
    return Ramp({{0.0f, {0.35f, 0.22f, 0.04f}},
                 {0.4f, {0.80f, 0.55f, 0.08f}},
                 {0.75f, {1.0f, 0.80f, 0.18f}},
                 {1.0f, {1.0f, 0.94f, 0.55f}}},
                t);
  }));
}

// Round pollen grains lit from the upper left, packed on a dark orange ground.
PictureBytes MakePollen() {
  return CanvasBytes(CanvasPaint(64, 64, [](float u, float v) {
    Cellular c = CellNoise(u, v, 6, 231);
    const float r = 0.5f;
    float inside = SmoothStep(r, r - 0.06f, c.f1);
    float d = std::fmin(c.f1 / r, 1.0f);
    float nx = -c.dx / r, ny = -c.dy / r, nz = std::sqrt(std::fmax(0.0f, 1.0f - d * d));
    float light = Clamp01(-0.5f * nx - 0.5f * ny + 0.707f * nz);
    float shine = std::pow(Clamp01(-0.27f * nx - 0.27f * ny + 0.92f * nz), 30.0f);
    float tone = HashUnit(static_cast<int32_t>(c.id & 0xffff), 3, 232);
    float spikes = Fbm(u, v, 32, 2, 0.5f, 233);
    Rgb grain = Mix({0.95f, 0.50f, 0.04f}, {1.0f, 0.80f, 0.12f}, tone);
    grain = Add(Scale(grain, (0.25f + 0.85f * light) * (0.9f + 0.1f * spikes)), Scale({1.0f, 1.0f, 0.8f}, 0.5f * shine));
    return Mix({0.30f, 0.12f, 0.02f}, grain, inside);
  }));
}

// Creamy white with faint lengthwise veins.
PictureBytes MakePetal() {
  return CanvasBytes(CanvasPaint(64, 64, [](float u, float v) {
    float vein = 1.0f - std::fabs(FbmXY(u, v, 8, 1, 3, 0.5f, 241));
    float soft = Fbm(u, v, 2, 3, 0.5f, 242);
    Rgb c = Mix({0.90f, 0.88f, 0.86f}, {1.0f, 0.98f, 0.94f}, 0.5f + 0.5f * soft);
    return Mix(c, {0.86f, 0.78f, 0.82f}, SmoothStep(0.85f, 1.0f, vein) * 0.6f);
  }));
}

// Leaf green: parallel veins (six across) with fine cross veins and cells.
PictureBytes MakeLeaf() {
  return CanvasBytes(CanvasPaint(64, 64, [](float u, float v) {
    float warp = Fbm(u, v, 2, 2, 0.5f, 251);
    float vein = std::exp(-std::fabs(std::sin(3.14159265f * (6.0f * u + 0.4f * warp))) * 10.0f);
    Cellular c = CellNoise(u, v, 12, 252);
    float cells = SmoothStep(0.0f, 0.15f, c.f2 - c.f1);
    float shade = Fbm(u, v, 3, 3, 0.5f, 253);
    Rgb c1 = Mix({0.10f, 0.36f, 0.06f}, {0.26f, 0.60f, 0.12f}, 0.5f + 0.5f * shade);
    c1 = Mix(Scale(c1, 0.82f), c1, cells);
    c1 = Mix(c1, {0.40f, 0.68f, 0.22f}, 0.4f * (1.0f - cells));
    return Mix(c1, {0.62f, 0.86f, 0.40f}, 0.8f * vein);
  }));
}
