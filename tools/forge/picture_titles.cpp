// Title pictures: the KESTRALUNE logo and the three closing panels (the group mark, the
// credits list, "THE END"). Bright letters with a glow on black, for additive blending.
// NOTE: the panels are drawn stretched (the 128 × 64 mark on a square quad, the 128 × 64
// end panel on a 4 : 1 quad), so their letters are set squashed to look right on screen.
#include <algorithm>
#include <cmath>
#include <string>

#include "picture_core.h"
#include "picture_gen.h"
#include "picture_text.h"
#include "picture_titles.h"

namespace {

// Max-combines a text mask into `dst` with its ink box's top left corner at (left, top).
void Stamp(Plane& dst, const Plane& src, int left, int top) {
  for (int y = 0; y < src.height; ++y) {
    for (int x = 0; x < src.width; ++x) {
      int px = left + x, py = top + y;
      if (px < 0 || py < 0 || px >= dst.width || py >= dst.height) continue;
      float& d = PlaneAt(dst, px, py);
      d = std::max(d, PlaneGet(src, x, y));
    }
  }
}

// Renders a line, narrowing the face until the ink fits `maxWidth` pixels.
TextMask FitText(TextStyle style, const std::string& text, int maxWidth) {
  TextMask m = TextRender(style, text, 0);
  while (m.ok && m.coverage.width > maxWidth && style.pixelWidth > 4) {
    style.pixelWidth = std::max(4, style.pixelWidth * maxWidth / m.coverage.width);
    m = TextRender(style, text, 0);
  }
  return m;
}

// Renders a line centred on column `centre` with its ink's top at row `top`; false when
// the face is missing.
bool Centre(Plane& dst, TextStyle style, const std::string& text, int centre, int top, int maxWidth) {
  TextMask m = FitText(style, text, maxWidth);
  if (!m.ok) return false;
  Stamp(dst, m.coverage, centre - m.coverage.width / 2, top);
  return true;
}

// Letters filled by `fill` over a blurred halo of `glow`.
template <typename F>
Canvas Glowing(const Plane& letters, Rgb glow, int radius, float strength, F fill) {
  Plane halo = letters;
  PlaneBlur(halo, radius, 3);
  Canvas c = CanvasMake(letters.width, letters.height);
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      float a = PlaneGet(letters, x, y);
      float h = std::min(1.0f, PlaneGet(halo, x, y) * strength);
      Rgb base = Scale(glow, h * (1.0f - a));
      CanvasAt(c, x, y) = Add(base, Scale(fill(x, y), a));
    }
  }
  return c;
}

// The moth of the group mark, in a ring: shapes in screen proportions, squashed by
// `squash` vertically into the picture.
void DrawMoth(Plane& dst, float cx, float cy, float size, float squash) {
  for (int y = 0; y < dst.height; ++y) {
    for (int x = 0; x < dst.width; ++x) {
      float px = (x + 0.5f - cx) / size, py = (y + 0.5f - cy) / (size * squash);
      float r = std::sqrt(px * px + py * py);
      float ring = SmoothStep(0.07f, 0.03f, std::fabs(r - 1.0f));
      float ax = std::fabs(px);
      // A soft ellipse around (ex, ey) with radii (rx, ry), turned by `turn` radians.
      auto blob = [&](float ex, float ey, float rx, float ry, float turn) {
        float dx = ax - ex, dy = py - ey;
        float cs = std::cos(turn), sn = std::sin(turn);
        float qx = (dx * cs + dy * sn) / rx, qy = (-dx * sn + dy * cs) / ry;
        return SmoothStep(1.0f, 0.75f, qx * qx + qy * qy);
      };
      float fore = blob(0.40f, -0.16f, 0.42f, 0.22f, -0.45f);
      float hind = blob(0.28f, 0.26f, 0.26f, 0.17f, 0.55f);
      float spot = blob(0.46f, -0.22f, 0.09f, 0.07f, 0.0f) * (1.0f - blob(0.46f, -0.22f, 0.04f, 0.03f, 0.0f));
      float body = std::max(blob(0.0f, 0.08f, 0.07f, 0.40f, 0.0f), blob(0.0f, -0.38f, 0.08f, 0.08f, 0.0f));
      float antenna = 0.0f;
      if (py < -0.42f && py > -0.8f) {
        float along = (-0.42f - py) / 0.38f;  // 0 at the head, 1 at the tip
        float line = 0.05f + along * 0.28f + along * along * 0.12f;
        antenna = SmoothStep(0.045f, 0.02f, std::fabs(ax - line));
      }
      float wings = std::max(fore, hind) * (1.0f - 0.8f * spot);
      float gap = SmoothStep(0.1f, 0.14f, ax);  // dark seam between body and wings
      float ink = std::max({ring, wings * gap, body, antenna});
      float& d = PlaneAt(dst, x, y);
      d = std::max(d, ink);
    }
  }
}

}  // namespace

Canvas LogoCanvas(int w, int h, float squash, bool full, Plane* coverage) {
  // Layout in units of the 256 × 128 picture, scaled to the canvas.
  const float k = w / 256.0f;
  const float titleTop = h * 0.5f - 20.0f * k, lineY = titleTop + 42.5f * k;
  Plane letters = PlaneMake(w, h), tagline = PlaneMake(w, h);
  int size = static_cast<int>(48 * k);
  bool ok = Centre(letters, {kFaceSansBold, size, static_cast<int>(size * squash), -1.0f}, "KESTRALUNE", w / 2,
                   static_cast<int>(titleTop), w - static_cast<int>(16 * k));
  ok = ok && (!full || Centre(tagline, {kFaceSans, static_cast<int>(11 * k), static_cast<int>(9 * k), 3.0f * k},
                    "A QUILLMOTH PRODUCTION", w / 2, static_cast<int>(lineY + 5.5f * k),
                                     w - static_cast<int>(40 * k)));
  if (!ok) return {};
  Canvas c = Glowing(letters, {0.9f, 0.25f, 0.05f}, std::max(2, static_cast<int>(5 * k)), 1.8f, [&](int, int y) {
    float t = Clamp01((y - titleTop) / (40.0f * k));
    return Ramp({{0.0f, {1.0f, 1.0f, 0.85f}}, {0.45f, {1.0f, 0.80f, 0.25f}}, {1.0f, {0.95f, 0.35f, 0.05f}}}, t);
  });
  // A thin crescent rising behind the name, and a line of light under it.
  const float mx = w * 0.62f, my = titleTop + 6.0f * k, mr = 40.0f * k;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float dx = x - mx, dy = (y - my) / squash;
      float outer = std::sqrt(dx * dx + dy * dy);
      float ix = x - mx - 13.0f * k, iy = (y - my + 9.0f * k) / squash;
      float inner = std::sqrt(ix * ix + iy * iy);
      float moon = full ? SmoothStep(mr + 1.0f, mr - 1.0f, outer) * SmoothStep(mr - 3.0f * k, mr + 1.0f, inner) : 0.0f;
      float cover = 1.0f - PlaneGet(letters, x, y);
      float line = std::exp(-std::fabs(y - lineY) * 1.2f / k) * std::exp(-std::fabs(x - mx) / (70.0f * k));
      Rgb& p = CanvasAt(c, x, y);
      p = Add(p, Scale({0.55f, 0.75f, 1.0f}, moon * 0.9f * cover));
      p = Add(p, Scale({1.0f, 0.6f, 0.25f}, line * 0.8f * cover));
      p = Add(p, Scale({0.75f, 0.85f, 1.0f}, PlaneGet(tagline, x, y)));
    }
  }
  if (coverage) {
    *coverage = letters;
    for (size_t i = 0; i < letters.v.size(); ++i) coverage->v[i] = std::max(letters.v[i], tagline.v[i]);
  }
  return c;
}

// Shown on a 2 × 1.28 quad: a touch taller on screen than in the picture.
PictureBytes MakeLogo() {
  Canvas c = LogoCanvas(256, 128, 1.0f / 1.28f, true, nullptr);
  if (c.px.empty()) return {};
  return CanvasBytes(c);
}

PictureBytes MakeGroupPanel() {
  const int w = 128, h = 64;
  Plane letters = PlaneMake(w, h);
  DrawMoth(letters, 64.0f, 17.0f, 29.0f, 0.5f);
  if (!Centre(letters, {kFaceSansBold, 20, 11, 1.0f}, "QUILLMOTH", w / 2, 40, w - 6)) return {};
  Canvas c = Glowing(letters, {0.2f, 0.35f, 0.9f}, 3, 1.5f, [](int, int y) {
    return y < 36 ? Rgb{0.80f, 0.90f, 1.0f} : Ramp({{40.0f, {1.0f, 0.95f, 0.7f}}, {50.0f, {1.0f, 0.6f, 0.2f}}}, y);
  });
  return CanvasBytes(c);
}

PictureBytes MakeCreditsPanel() {
  const int w = 128, h = 256;
  Plane labels = PlaneMake(w, h), names = PlaneMake(w, h);
  const TextStyle label{kFaceSans, 10, 10, 2.0f};
  const TextStyle name{kFaceSansBold, 16, 16, 0.5f};
  bool ok = Centre(names, {kFaceSansBold, 17, 17, 0.0f}, "KESTRALUNE", w / 2, 6, w - 8);
  ok = ok && Centre(labels, label, "A DEMO BY", w / 2, 30, w - 8);
  ok = ok && Centre(names, name, "QUILLMOTH", w / 2, 44, w - 8);
  const char* roles[][2] = {{"CODE", "QUILLMOTH"}, {"MUSIC", "GENERATED"}, {"GRAPHICS", "GENERATED"},
                            {"MODELS", "GENERATED"}};
  int top = 78;
  for (const auto& role : roles) {
    ok = ok && Centre(labels, label, role[0], w / 2, top, w - 8);
    ok = ok && Centre(names, name, role[1], w / 2, top + 13, w - 8);
    top += 37;
  }
  ok = ok && Centre(labels, label, "EVERY PIXEL AND NOTE", w / 2, 226, w - 6);
  ok = ok && Centre(labels, label, "MADE BY CODE", w / 2, 240, w - 6);
  if (!ok) return {};
  Canvas c = Glowing(names, {0.9f, 0.35f, 0.05f}, 2, 1.2f, [](int, int) { return Rgb{1.0f, 0.88f, 0.55f}; });
  Canvas l = Glowing(labels, {0.1f, 0.3f, 0.6f}, 2, 0.8f, [](int, int) { return Rgb{0.55f, 0.85f, 1.0f}; });
  CanvasAdd(c, l, 1.0f);
  return CanvasBytes(c);
}

PictureBytes MakeEndPanel() {
  const int w = 128, h = 64;
  Plane letters = PlaneMake(w, h);
  if (!Centre(letters, {kFaceSansBold, 22, 44, 1.0f}, "THE END", w / 2, 14, w - 10)) return {};
  Canvas c = Glowing(letters, {0.85f, 0.2f, 0.1f}, 3, 1.6f, [](int, int y) {
    return Ramp({{14.0f, {1.0f, 1.0f, 0.9f}}, {30.0f, {1.0f, 0.8f, 0.3f}}, {48.0f, {0.95f, 0.3f, 0.05f}}}, y);
  });
  return CanvasBytes(c);
}
