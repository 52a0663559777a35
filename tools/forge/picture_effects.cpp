// Effect pictures: the three tunnel patterns, the chrome environment, the green glyph rain
// and the particle dot. Blended ones keep black where they should be transparent.
#include <cmath>
#include <string>

#include "picture_core.h"
#include "picture_gen.h"
#include "picture_text.h"

namespace {

constexpr int kSize = 256;
constexpr float kTau = 6.28318531f;

}  // namespace

// Truchet arcs: every cell of a 16 × 16 grid holds two quarter circles in one of two turns,
// drawn as glowing amber tracks on a dark ground.
PictureBytes MakeTunnelCircuit() {
  return CanvasBytes(CanvasPaint(kSize, kSize, [](float u, float v) {
    const int cells = 16;
    float x = u * cells, y = v * cells;
    int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
    float fx = x - cx, fy = y - cy;
    if (Hash3(cx, cy, 301) & 1u) fx = 1.0f - fx;
    float d1 = std::fabs(std::sqrt(fx * fx + fy * fy) - 0.5f);
    float d2 = std::fabs(std::sqrt((1 - fx) * (1 - fx) + (1 - fy) * (1 - fy)) - 0.5f);
    float d = std::fmin(d1, d2);
    float core = SmoothStep(0.07f, 0.03f, d);
    float glow = std::exp(-d * 14.0f);
    float pulse = 0.65f + 0.35f * Fbm(u, v, 3, 3, 0.5f, 303);
    Rgb ground = Scale({0.06f, 0.04f, 0.10f}, 0.7f + 0.3f * Fbm(u, v, 8, 2, 0.5f, 302));
    Rgb c = Add(ground, Scale({0.9f, 0.45f, 0.08f}, glow * 0.6f * pulse));
    return Add(c, Scale({1.0f, 0.9f, 0.55f}, core * pulse));
  }));
}

// Glowing cell walls in cyan and violet over dark blue cells.
PictureBytes MakeTunnelCells() {
  return CanvasBytes(CanvasPaint(kSize, kSize, [](float u, float v) {
    float wu = Fbm(u, v, 2, 3, 0.5f, 311), wv = Fbm(u, v, 2, 3, 0.5f, 312);
    Cellular c = CellNoise(u + 0.05f * wu, v + 0.05f * wv, 6, 313);
    float wall = std::exp(-(c.f2 - c.f1) * 8.0f);
    float tone = HashUnit(static_cast<int32_t>(c.id & 0xffff), 4, 314);
    Rgb edge = Mix({0.25f, 0.85f, 1.0f}, {0.75f, 0.35f, 1.0f}, tone);
    Rgb inner = Scale({0.05f, 0.06f, 0.22f}, 0.4f + 0.6f * (0.5f + 0.5f * Fbm(u, v, 4, 3, 0.5f, 315)));
    inner = Scale(inner, SmoothStep(0.9f, 0.2f, c.f1));
    return Add(inner, Scale(edge, wall));
  }));
}

// Interfering swirl bands in magenta and gold, black in their troughs.
PictureBytes MakeTunnelSwirl() {
  return CanvasBytes(CanvasPaint(kSize, kSize, [](float u, float v) {
    float w = Fbm(u, v, 2, 3, 0.5f, 321);
    float a = std::sin(kTau * (3.0f * u + 2.0f * v + 0.5f * w));
    float b = std::sin(kTau * (2.0f * u - 3.0f * v + 0.4f * Fbm(u, v, 3, 2, 0.5f, 322)));
    float t = Clamp01(0.5f * (a * b) + 0.5f);
    t = t * t;
    return Ramp({{0.0f, {0.0f, 0.0f, 0.0f}},
                 {0.3f, {0.25f, 0.0f, 0.25f}},
                 {0.6f, {0.85f, 0.15f, 0.55f}},
                 {0.85f, {1.0f, 0.65f, 0.20f}},
                 {1.0f, {1.0f, 1.0f, 0.8f}}},
                t);
  }));
}

// A chrome ball's sphere map: sky above a bright horizon and dark ground, a far skyline, a
// sun and a soft light; outside the ball the one horizon colour, so the picture tiles.
PictureBytes MakeChrome() {
  auto environment = [](float rx, float ry, float rz) {
    float azimuth = std::atan2(rx, rz) / kTau + 0.5f;
    float skyline = 0.08f * (0.6f + 0.4f * Fbm(azimuth, 0.5f, 6, 3, 0.5f, 331));
    Rgb c;
    if (ry > skyline) {
      float t = Clamp01((ry - skyline) / (1.0f - skyline));
      c = Ramp({{0.0f, {0.95f, 0.96f, 1.0f}}, {0.3f, {0.55f, 0.70f, 0.95f}}, {1.0f, {0.12f, 0.25f, 0.65f}}}, t);
    } else if (ry > 0.0f) {
      c = {0.30f, 0.32f, 0.40f};  // distant hills against the horizon
    } else {
      float t = Clamp01(-ry);
      c = Ramp({{0.0f, {0.15f, 0.12f, 0.10f}}, {0.5f, {0.35f, 0.28f, 0.20f}}, {1.0f, {0.55f, 0.48f, 0.38f}}}, t);
    }
    float sun = rx * 0.45f + ry * 0.55f + rz * 0.70f;
    float soft = -rx * 0.6f + ry * 0.3f + rz * 0.74f;
    c = Add(c, Scale({1.0f, 0.97f, 0.9f}, std::pow(Clamp01(sun), 60.0f) * 2.0f));
    return Add(c, Scale({0.6f, 0.7f, 0.9f}, std::pow(Clamp01(soft), 8.0f) * 0.5f));
  };
  const Rgb outside = {0.62f, 0.66f, 0.76f};  // the haze a ball's rim reflects
  return CanvasBytes(CanvasPaint(kSize, kSize, [&](float u, float v) {
    float nx = 2.0f * u - 1.0f, ny = 1.0f - 2.0f * v;
    float r2 = nx * nx + ny * ny;
    if (r2 >= 1.0f) return outside;
    float nz = std::sqrt(1.0f - r2);
    Rgb c = environment(2.0f * nz * nx, 2.0f * nz * ny, 2.0f * nz * nz - 1.0f);
    return Mix(c, outside, SmoothStep(0.8f, 1.0f, r2));
  }));
}

// Columns of mirrored glyphs in an 8-pixel grid; each column carries three falling trails
// with white-green heads. Trails wrap over the rows, so the picture tiles.
PictureBytes MakeGlyphRain() {
  const std::string symbols = "0123456789ABCDEFXZ<>=+*:#$%";
  std::vector<TextMask> glyphs;
  for (char ch : symbols) {
    TextMask m = TextRender({kFaceMonoBold, 10, 10, 0.0f}, std::string(1, ch), 0);
    if (!m.ok) return {};
    glyphs.push_back(std::move(m));
  }
  const int cell = 8, grid = kSize / cell;
  Canvas c = CanvasMake(kSize, kSize);
  for (int col = 0; col < grid; ++col) {
    float brightness[grid] = {};
    for (int trail = 0; trail < 3; ++trail) {
      int head = static_cast<int>(Hash3(col, trail, 341) % grid);
      int length = 6 + static_cast<int>(Hash3(col, trail, 342) % 16);
      for (int k = 0; k < length; ++k) {
        int row = ((head - k) % grid + grid) % grid;
        float b = std::pow(1.0f - static_cast<float>(k) / length, 1.5f);
        if (b > brightness[row]) brightness[row] = b;
      }
      brightness[head] = 1.2f;
    }
    for (int row = 0; row < grid; ++row) {
      float b = std::fmax(brightness[row], 0.1f);
      const TextMask& g = glyphs[Hash3(col, row, 343) % glyphs.size()];
      Rgb ink = b > 1.0f ? Rgb{0.85f, 1.0f, 0.85f} : Scale({0.25f, 1.0f, 0.35f}, b);
      int gw = g.coverage.width, gh = g.coverage.height;
      int ox = (cell - gw) / 2, oy = (cell - gh) / 2;
      for (int y = 0; y < gh; ++y) {
        for (int x = 0; x < gw; ++x) {
          int px = col * cell + ox + (gw - 1 - x), py = row * cell + oy + y;  // mirrored
          if (px < col * cell || py < row * cell || px >= (col + 1) * cell || py >= (row + 1) * cell) continue;
          float a = PlaneGet(g.coverage, x, y);
          Rgb& dst = CanvasAt(c, px, py);
          dst = Add(dst, Scale(ink, a));
        }
      }
    }
  }
  return CanvasBytes(c);
}

// A soft round dot: white in the middle, falling to black before the border.
PictureBytes MakeParticleDot() {
  return CanvasBytes(CanvasPaint(32, 32, [](float u, float v) {
    float dx = 2.0f * u - 1.0f, dy = 2.0f * v - 1.0f;
    float r2 = (dx * dx + dy * dy) * 1.1f;
    float fall = Clamp01(1.0f - r2);
    float k = fall * fall * (0.35f + 0.65f * std::exp(-r2 * 6.0f));
    return Rgb{k, k, k};
  }));
}
