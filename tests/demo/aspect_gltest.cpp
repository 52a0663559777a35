// Frames of other aspects than 4:3: the same scene drawn into a 21:9 frame and into a 4:3 frame
// of the same height agree pixel for pixel over the 4:3 centre (the wider frame only adds at
// the sides), and a 5:4 frame keeps the 4:3 picture's width. Every scene starts from freshly
// loaded assets and reset state, so both frames draw the same first frame.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "demo/crash_scene.h"
#include "demo/demo_state.h"
#include "demo/ostrvo_scene.h"
#include "demo/pec_scenes.h"
#include "demo/scenes.h"
#include "demo/timeline.h"
#include "demo/tn_scene.h"
#include "demo/zbrl_scenes.h"
#include "fx/crt_rand.h"
#include "fx/particles.h"
#include "loaded_assets_gl.h"
#include "render/view.h"

namespace {

using loaded_assets::LoadedAssetsGl;

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // top row first
  const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

class AspectGl : public LoadedAssetsGl {
 protected:
  // The first frame of `scene` in a frame of w x h (at the bottom-left of the context).
  Picture Draw(int w, int h, const std::function<void()>& scene) {
    FreeAllAssets();
    AssetStateReset();
    LoadAllAssets();
    DemoStateReset();
    EffectsStateReset();
    ParticleStateReset();
    CrtRandReset();
    OstrvoStateReset();
    PecStateReset();
    TnStateReset();
    ZbrlStateReset();
    CrashStateReset();
    ViewResize(w, h);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    scene();
    return Picture{w, h, HeadlessGlReadPixels(w, h)};
  }
};

// Mean absolute difference per channel, and the share of pixels that differ by more than 24 in
// some channel, between `a` and the part of `b` whose top-left corner is (x0, y0).
struct Difference {
  double mean = 0.0;
  double share = 0.0;
};
Difference Compare(const Picture& a, const Picture& b, int x0, int y0) {
  double total = 0.0;
  long far = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const uint8_t *p = a.At(x, y), *q = b.At(x + x0, y + y0);
      bool off = false;
      for (int k = 0; k < 3; ++k) {
        const int d = std::abs(p[k] - q[k]);
        total += d;
        off |= d > 24;
      }
      far += off;
    }
  const double pixels = static_cast<double>(a.width) * a.height;
  return Difference{total / (pixels * 3.0), static_cast<double>(far) / pixels};
}

long LitPixels(const Picture& p) {
  long lit = 0;
  for (size_t i = 0; i + 2 < p.rgb.size(); i += 3) lit += (p.rgb[i] | p.rgb[i + 1] | p.rgb[i + 2]) != 0;
  return lit;
}

struct SceneCase {
  const char* name;
  std::function<void()> draw;
};

const std::vector<SceneCase>& Scenes() {
  static const std::vector<SceneCase> cases = {
      {"OstrvoScene", [] { OstrvoScene(2, 0); }},
      {"TnScene", [] { TnScene(); }},
      {"ZbrlScene", [] { ZbrlScene(2, 0); }},
      {"LandScene", [] { LandScene(1, 0); }},
      {"PecBeeScene", [] { PecBeeScene(21, 0); }},
      {"CrashScene", [] { CrashScene(4, 0); }},
      {"MatrixInterlude with the red tint", [] {
         MatrixInterlude(0, 0);
         RedTint();
       }},
  };
  return cases;
}

TEST_F(AspectGl, AWideFrameHoldsTheFourThirdsPictureInItsCentre) {
  // 21:9 and 4:3 at the same height: the wide frame's centre is the 4:3 frame itself.
  for (const SceneCase& c : Scenes()) {
    SCOPED_TRACE(c.name);
    const Picture narrow = Draw(360, 270, c.draw);
    const Picture wide = Draw(630, 270, c.draw);
    ASSERT_GT(LitPixels(narrow), 360 * 270 / 10) << "the scene drew almost nothing";
    const Difference d = Compare(narrow, wide, 135, 0);
    EXPECT_LT(d.mean, 1.5);
    EXPECT_LT(d.share, 0.01);
  }
}

TEST_F(AspectGl, ANarrowFrameHoldsTheFourThirdsPictureInItsMiddle) {
  // 5:4 and 4:3 at the same width: the taller frame adds above and below.
  for (const SceneCase& c : Scenes()) {
    SCOPED_TRACE(c.name);
    const Picture design = Draw(400, 300, c.draw);
    const Picture tall = Draw(400, 320, c.draw);
    const Difference d = Compare(design, tall, 0, 10);
    EXPECT_LT(d.mean, 1.5);
    EXPECT_LT(d.share, 0.01);
  }
}

TEST_F(AspectGl, FullFrameOverlaysCoverEveryAspect) {
  // The red tint over a cleared frame: every pixel turns red, at 21:9, 4:3 and in a portrait
  // frame, under the widest angle the show uses.
  for (const auto& size : {std::pair<int, int>{630, 270}, {360, 270}, {200, 400}}) {
    SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second));
    const Picture p = Draw(size.first, size.second, [] {
      ViewPerspective(65.0);
      RedTint();
    });
    long red = 0;
    for (size_t i = 0; i + 2 < p.rgb.size(); i += 3) red += p.rgb[i] > 100 && p.rgb[i + 1] == 0;
    EXPECT_EQ(red, static_cast<long>(size.first) * size.second);
  }
}

}  // namespace
