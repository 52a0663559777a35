// Shared by the morph, landscape and greetings GL tests: a headless 640 x 480 context in the GL
// window's start state (gl_fixture.h) with the built demo.qxd loaded, the demo state reset, and
// reading the frame back.
#pragma once
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "../gl_fixture.h"
#include "data/archive.h"
#include "demo/assets.h"
#include "demo/demo_state.h"
#include "fx/effects.h"
#include "platform/headless_gl.h"
#include "render/view.h"

namespace loaded_assets {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// How much of the frame is drawn: pixels that are not black and the number of distinct colours.
struct FrameContent {
  int litPixels = 0;
  size_t colours = 0;
};

inline FrameContent ReadFrameContent() {
  std::vector<uint8_t> rgb = HeadlessGlReadPixels(kWidth, kHeight);
  FrameContent content;
  std::set<uint32_t> seen;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
    if (rgb[i] || rgb[i + 1] || rgb[i + 2]) ++content.litPixels;
    seen.insert(static_cast<uint32_t>(rgb[i]) << 16 | static_cast<uint32_t>(rgb[i + 1]) << 8 | rgb[i + 2]);
  }
  content.colours = seen.size();
  return content;
}

inline bool SameVertices(const SceneObject* a, const SceneObject* b) {
  if (!a || !b || a->vertexCount != b->vertexCount) return false;
  for (uint16_t i = 0; i < a->vertexCount; ++i)
    if (a->vertices[i].x != b->vertices[i].x || a->vertices[i].y != b->vertices[i].y ||
        a->vertices[i].z != b->vertices[i].z)
      return false;
  return true;
}

// Largest distance of `object`'s vertices from a + (b - a) * percent / 100.
inline float MorphError(const SceneObject* object, const SceneObject* a, const SceneObject* b, float percent) {
  float worst = 0.0f;
  for (uint16_t i = 0; i < object->vertexCount; ++i) {
    const Vec3 &v = object->vertices[i], &p = a->vertices[i], &q = b->vertices[i];
    const float t = percent / 100.0f;
    worst = std::fmax(worst, std::fabs(v.x - (p.x + (q.x - p.x) * t)));
    worst = std::fmax(worst, std::fabs(v.y - (p.y + (q.y - p.y) * t)));
    worst = std::fmax(worst, std::fabs(v.z - (p.z + (q.z - p.z) * t)));
  }
  return worst;
}

// The built data, loaded in the working directory of the build, in a fresh demo state.
class LoadedAssetsGl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(GlFixtureOpen(kWidth, kHeight));
    ASSERT_NE(nullptr, getcwd(previousDir_, sizeof(previousDir_)));
    ASSERT_EQ(0, chdir(KESTRALUNE_BUILD_DIR));
    changedDir_ = true;
    ASSERT_NE(0u, GetMemberSize("zbrl_0.q3d")) << "no models in " KESTRALUNE_BUILD_DIR "/demo.qxd";
    AssetStateReset();
    LoadAllAssets();
    DemoStateReset();
    EffectsStateReset();
  }
  void TearDown() override {
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    FreeAllAssets();
    GlFixtureClose();
    if (changedDir_) {
      EXPECT_EQ(0, chdir(previousDir_));
    }
  }

 private:
  char previousDir_[4096] = {};
  bool changedDir_ = false;
};

}  // namespace loaded_assets
