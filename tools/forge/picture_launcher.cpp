// The launcher's art: a painted still of the island in the sea under the KESTRALUNE logo,
// a small bee icon with a transparent ground, and the C++ source that carries both.
#include "picture_launcher.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "picture_core.h"
#include "picture_titles.h"

namespace {

constexpr int kHorizon = 86;

// Height of the island above the horizon at column x (0 where there is sea).
float IslandHeight(float x) {
  float hill = 24.0f * std::exp(-std::pow((x - 112.0f) / 42.0f, 2.0f)) +
               9.0f * std::exp(-std::pow((x - 160.0f) / 20.0f, 2.0f));
  float rough = 2.0f * Fbm(x / 292.0f, 0.3f, 12, 3, 0.5f, 401);
  float h = hill + rough * std::fmin(1.0f, hill / 6.0f);
  return h > 1.0f ? h : 0.0f;
}

Rgb SkyAt(float x, float y) {
  float t = y / kHorizon;
  Rgb c = Ramp({{0.0f, {0.10f, 0.25f, 0.60f}}, {0.7f, {0.45f, 0.65f, 0.90f}}, {1.0f, {0.85f, 0.88f, 0.92f}}}, t);
  float cloud = SmoothStep(0.1f, 0.6f, FbmXY(x / 292.0f, y / 120.0f, 3, 6, 5, 0.5f, 402));
  c = Mix(c, {0.96f, 0.96f, 0.98f}, cloud * 0.8f * (1.0f - t * 0.5f));
  float dx = x - 232.0f, dy = y - 66.0f;
  float sun = std::exp(-(dx * dx + dy * dy) / 60.0f) + 0.35f * std::exp(-(dx * dx + dy * dy) / 900.0f);
  return Add(c, Scale({1.0f, 0.9f, 0.6f}, sun));
}

Rgb SeaAt(float x, float y) {
  float t = (y - kHorizon) / (kLauncherArtHeight - kHorizon);
  Rgb c = Mix({0.30f, 0.50f, 0.70f}, {0.04f, 0.18f, 0.36f}, t);
  float wave = FbmXY(x / 292.0f, y / 120.0f, 4, 40, 3, 0.5f, 403);
  c = Scale(c, 0.85f + 0.3f * wave);
  float glitter = std::exp(-std::pow((x - 232.0f) / (10.0f + 30.0f * t), 2.0f)) * SmoothStep(0.2f, 0.6f, wave);
  c = Add(c, Scale({1.0f, 0.9f, 0.7f}, glitter));
  // The island's reflection, broken by the waves.
  float h = IslandHeight(x + 2.0f * wave);
  if (y - kHorizon < h * 0.5f) c = Mix(c, {0.10f, 0.22f, 0.18f}, 0.5f);
  return c;
}

Rgb IslandAt(float x, float y) {
  float above = kHorizon - y;  // pixels above the water line
  float slope = IslandHeight(x + 1.0f) - IslandHeight(x - 1.0f);
  float light = Clamp01(0.6f + slope * 0.25f);
  float grain = Fbm(x / 292.0f, y / 120.0f, 24, 2, 0.5f, 404);
  Rgb grass = Mix({0.12f, 0.35f, 0.08f}, {0.35f, 0.60f, 0.15f}, light + 0.15f * grain);
  Rgb rock = Scale({0.52f, 0.50f, 0.46f}, 0.7f + 0.3f * light);
  Rgb c = Mix(grass, rock, SmoothStep(18.0f, 22.0f, above + 2.0f * grain));
  Rgb sand = Mix({0.80f, 0.72f, 0.50f}, {0.95f, 0.88f, 0.65f}, light);
  c = Mix(c, sand, SmoothStep(3.5f, 2.0f, above + grain));
  // The flower near the top of the hill: white petals round a yellow heart.
  float fx = x - 118.0f, fy = y - (kHorizon - IslandHeight(118.0f) - 3.0f);
  float f = fx * fx + fy * fy;
  if (f < 5.0f) c = f < 1.2f ? Rgb{1.0f, 0.8f, 0.1f} : Rgb{0.98f, 0.97f, 0.95f};
  return c;
}

Canvas PaintIsland() {
  Canvas c = CanvasMake(kLauncherArtWidth, kLauncherArtHeight);
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      float fx = x + 0.5f, fy = y + 0.5f;
      float h = IslandHeight(fx);
      Rgb p;
      if (fy < kHorizon - h) {
        p = SkyAt(fx, fy);
      } else if (fy < kHorizon) {
        p = IslandAt(fx, fy);
      } else {
        p = SeaAt(fx, fy);
      }
      CanvasAt(c, x, y) = p;
    }
  }
  return c;
}

// The bee, sampled 4 × 4 times a pixel: a colour premultiplied by its coverage, and the
// coverage.
struct Ink {
  Rgb colour;
  float alpha;
};

Ink BeeSample(float x, float y) {
  auto ellipse = [](float px, float py, float cx, float cy, float rx, float ry) {
    float dx = (px - cx) / rx, dy = (py - cy) / ry;
    return dx * dx + dy * dy;
  };
  Ink ink{{0, 0, 0}, 0.0f};
  auto over = [&](Rgb c, float a) {  // paints c with alpha a over what is there
    ink.colour = Add(Scale(ink.colour, 1.0f - a), Scale(c, a));
    ink.alpha = a + ink.alpha * (1.0f - a);
  };
  // Abdomen: yellow with black bands, a dark outline.
  float ab = ellipse(x, y, 20.0f, 19.5f, 9.5f, 7.0f);
  if (ab < 1.0f) {
    bool band = std::fmod(x - 12.5f, 5.0f) < 2.2f && x > 14.0f;
    Rgb c = band ? Rgb{0.08f, 0.06f, 0.04f} : Rgb{1.0f, 0.78f, 0.10f};
    over(ab > 0.78f ? Rgb{0.10f, 0.07f, 0.03f} : c, 1.0f);
  }
  // Thorax and head.
  float th = ellipse(x, y, 10.5f, 18.0f, 5.0f, 5.0f);
  if (th < 1.0f) over(th > 0.7f ? Rgb{0.15f, 0.09f, 0.03f} : Rgb{0.55f, 0.36f, 0.10f}, 1.0f);
  float hd = ellipse(x, y, 4.8f, 19.0f, 3.8f, 3.8f);
  if (hd < 1.0f) over(Rgb{0.08f, 0.07f, 0.06f}, 1.0f);
  if (ellipse(x, y, 3.8f, 17.8f, 1.2f, 1.2f) < 1.0f) over({0.95f, 0.95f, 1.0f}, 1.0f);
  // Antennae: two thin strokes up from the head.
  for (auto tip : {std::pair<float, float>{1.2f, 11.0f}, std::pair<float, float>{6.8f, 10.5f}}) {
    float ax = 4.8f, ay = 16.0f, bx = tip.first - ax, by = tip.second - ay;
    float t = Clamp01(((x - ax) * bx + (y - ay) * by) / (bx * bx + by * by));
    float dx = x - (ax + t * bx), dy = y - (ay + t * by);
    if (dx * dx + dy * dy < 0.3f) over({0.1f, 0.08f, 0.06f}, 1.0f);
  }
  // Wings above the thorax, pale and see-through, with an outline.
  for (auto w : {std::pair<float, float>{11.0f, 8.0f}, std::pair<float, float>{17.0f, 9.0f}}) {
    float e = ellipse(x, y, w.first, w.second, 4.6f, 6.8f);
    if (e < 1.0f) over(e > 0.72f ? Rgb{0.35f, 0.45f, 0.60f} : Rgb{0.80f, 0.90f, 1.0f}, e > 0.72f ? 0.95f : 0.6f);
  }
  return ink;
}

void AppendArray(std::string& out, const char* name, const std::vector<uint8_t>& bytes) {
  out += "extern const uint8_t " + std::string(name) + "[" + std::to_string(bytes.size()) + "] = {";
  char hex[8];
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i % 24 == 0) out += "\n   ";
    std::snprintf(hex, sizeof hex, " %u,", static_cast<unsigned>(bytes[i]));
    out += hex;
  }
  out += "\n};\n";
}

}  // namespace

std::vector<uint8_t> PaintBeeIcon(int n) {
  const int samples = 4;
  // The bee is drawn on a 32-unit square, whatever the size of the picture.
  const float unit = float(kLauncherIconSize) / float(n);
  std::vector<uint8_t> out(static_cast<size_t>(n) * n * 4);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      Rgb sum{0, 0, 0};  // premultiplied
      float alphaSum = 0.0f;
      for (int sy = 0; sy < samples; ++sy) {
        for (int sx = 0; sx < samples; ++sx) {
          Ink s = BeeSample((x + (sx + 0.5f) / samples) * unit, (y + (sy + 0.5f) / samples) * unit);
          sum = Add(sum, s.colour);
          alphaSum += s.alpha;
        }
      }
      float alpha = alphaSum / (samples * samples);
      uint8_t* p = &out[(static_cast<size_t>(y) * n + x) * 4];
      Rgb c = Scale(sum, alphaSum > 0.0f ? 1.0f / alphaSum : 0.0f);
      p[0] = static_cast<uint8_t>(Clamp01(c.r) * 255.0f + 0.5f);
      p[1] = static_cast<uint8_t>(Clamp01(c.g) * 255.0f + 0.5f);
      p[2] = static_cast<uint8_t>(Clamp01(c.b) * 255.0f + 0.5f);
      p[3] = static_cast<uint8_t>(Clamp01(alpha) * 255.0f + 0.5f);
    }
  }
  return out;
}

LauncherArt MakeLauncherArt() {
  LauncherArt art;
  Canvas scene = PaintIsland();
  Plane cover;
  Canvas logo = LogoCanvas(kLauncherArtWidth, 72, 1.0f, false, &cover);
  if (logo.px.empty()) return art;
  // Darken the scene round the letters so they read over the sky, then add the logo.
  PlaneBlur(cover, 4, 3);
  for (int y = 0; y < logo.height; ++y) {
    for (int x = 0; x < logo.width; ++x) {
      Rgb& p = CanvasAt(scene, x, y);
      p = Add(Scale(p, 1.0f - 0.75f * std::min(1.0f, PlaneGet(cover, x, y) * 2.5f)), CanvasAt(logo, x, y));
    }
  }
  art.picture = CanvasBytes(scene);
  art.icon = PaintBeeIcon(kLauncherIconSize);
  return art;
}

std::string LauncherArtSource(const LauncherArt& art) {
  std::string out =
      "// Made by kestralune-forge --launcher-art: the launcher's picture (292 x 120 RGB) and its\n"
      "// icon (32 x 32 RGBA). Generated at build time; do not edit.\n"
      "#include <cstdint>\n\n";
  AppendArray(out, "kLauncherPictureData", art.picture);
  AppendArray(out, "kLauncherIconData", art.icon);
  return out;
}
