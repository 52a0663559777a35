// Built-in pictures: an island at dusk for the launcher, a small bee for the icon.
#include "app/launcher_art.h"

#include <cmath>
#include <initializer_list>

namespace {

struct ArtState {
  bool drawn = false;
  uint8_t picture[kLauncherPictureWidth * kLauncherPictureHeight * 3];
  uint8_t icon[32 * 32 * 4];
};
ArtState art;

uint8_t Clamp(float v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

void DrawPicture() {
  const int w = kLauncherPictureWidth, h = kLauncherPictureHeight;
  const int horizon = 78;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = art.picture + (y * w + x) * 3;
      float r, g, b;
      if (y < horizon) {
        float t = static_cast<float>(y) / horizon;  // deep blue down to a warm horizon
        r = 20 + 210 * t * t;
        g = 30 + 120 * t;
        b = 90 + 40 * t;
        float dx = x - 200.0f, dy = y - 62.0f;
        float sun = std::exp(-(dx * dx + dy * dy) / 180.0f);
        r += 255 * sun;
        g += 200 * sun;
        b += 120 * sun;
      } else {
        float t = static_cast<float>(y - horizon) / (h - horizon);
        r = 30 - 20 * t;
        g = 60 + 20 * t;
        b = 110 - 30 * t;
        // The sun's reflection, broken by waves.
        float wave = std::sin(x * 0.35f + y * 1.7f) * 0.5f + 0.5f;
        float glow = std::exp(-std::pow((x - 200.0f) / 14.0f, 2.0f)) * wave * (1.0f - t);
        r += 200 * glow;
        g += 140 * glow;
        b += 60 * glow;
      }
      // The island: a low hill with a beach, dark against the sky.
      float hill = horizon - 26.0f * std::exp(-std::pow((x - 96.0f) / 46.0f, 2.0f)) -
                   9.0f * std::exp(-std::pow((x - 140.0f) / 20.0f, 2.0f));
      if (y >= hill && y < horizon + 3 && x > 30 && x < 200) {
        bool beach = y >= horizon - 2;
        r = beach ? 150 : 25;
        g = beach ? 120 : 45;
        b = beach ? 80 : 30;
      }
      p[0] = Clamp(r);
      p[1] = Clamp(g);
      p[2] = Clamp(b);
    }
  }
}

void DrawIcon() {
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      uint8_t* p = art.icon + (y * 32 + x) * 4;
      float fx = x + 0.5f, fy = y + 0.5f;
      p[0] = p[1] = p[2] = p[3] = 0;
      // Wings: two pale ellipses above the body.
      for (float cx : {12.0f, 20.0f}) {
        float dx = (fx - cx) / 5.5f, dy = (fy - 10.0f) / 7.0f;
        if (dx * dx + dy * dy < 1.0f) {
          p[0] = 200;
          p[1] = 225;
          p[2] = 255;
          p[3] = 200;
        }
      }
      // Body: a striped ellipse; head: a dark circle on the left.
      float bx = (fx - 18.0f) / 10.0f, by = (fy - 19.0f) / 7.0f;
      if (bx * bx + by * by < 1.0f) {
        bool stripe = static_cast<int>(fx / 3.5f) % 2 == 0;
        p[0] = stripe ? 30 : 250;
        p[1] = stripe ? 25 : 200;
        p[2] = stripe ? 20 : 30;
        p[3] = 255;
      }
      float hx = fx - 7.0f, hy = fy - 19.0f;
      if (hx * hx + hy * hy < 20.0f) {
        p[0] = 40;
        p[1] = 35;
        p[2] = 30;
        p[3] = 255;
      }
    }
  }
}

void DrawArt() {
  if (art.drawn) return;
  DrawPicture();
  DrawIcon();
  art.drawn = true;
}

}  // namespace

const uint8_t* LauncherPicture() {
  DrawArt();
  return art.picture;
}

const uint8_t* LauncherIcon() {
  DrawArt();
  return art.icon;
}
