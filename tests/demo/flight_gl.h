// Shared by the GL tests of the island, corridor, tunnel and crash scenes: a headless context
// in the GL window's start state (gl_fixture.h) with the real assets of the built demo.qxd
// loaded, the scene states reset, and small helpers to read the frame and compare vertices.
#pragma once
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "../gl_fixture.h"
#include "core/path.h"
#include "core/transform.h"
#include "demo/assets.h"
#include "demo/crash_scene.h"
#include "demo/demo_state.h"
#include "demo/ostrvo_scene.h"
#include "demo/pec_scenes.h"
#include "fx/effects.h"
#include "platform/headless_gl.h"
#include "render/camera.h"
#include "render/view.h"

class FlightGlTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 240;

  void SetUp() override {
    ASSERT_NE(getcwd(oldDir_, sizeof oldDir_), nullptr);
    ASSERT_EQ(chdir(KESTRALUNE_BUILD_DIR), 0);
    ASSERT_TRUE(GlFixtureOpen(kWidth, kHeight));
    DemoStateReset();
    OstrvoStateReset();
    PecStateReset();
    CrashStateReset();
    EffectsStateReset();
    ASSERT_EQ(LoadAllAssets(), 1);
    ASSERT_NE(assets.objPcela, nullptr) << "the built demo.qxd is missing the bee";
    ASSERT_NE(assets.path1, nullptr);
  }

  void TearDown() override {
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    FreeAllAssets();
    AssetStateReset();
    GlFixtureClose();
    EXPECT_EQ(chdir(oldDir_), 0);
  }

  // Distinct colours in the frame: a flat or black picture has one.
  static size_t ColourCount() {
    std::vector<uint8_t> rgb = HeadlessGlReadPixels(kWidth, kHeight);
    std::vector<uint32_t> seen;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
      uint32_t c = (rgb[i] << 16) | (rgb[i + 1] << 8) | rgb[i + 2];
      bool known = false;
      for (uint32_t s : seen) known = known || s == c;
      if (!known) seen.push_back(c);
      if (seen.size() > 50) break;
    }
    return seen.size();
  }

  char oldDir_[4096] = {};
};

inline std::array<float, 16> ProjectionMatrix() {
  std::array<float, 16> m{};
  glGetFloatv(GL_PROJECTION_MATRIX, m.data());
  return m;
}

// The vertical field of view in degrees of a gluPerspective projection.
inline double FieldOfView() {
  return 2.0 * std::atan(1.0 / ProjectionMatrix()[5]) * 180.0 / 3.14159265358979;
}

// Every vertex of `object` equals the morph of a and b at `percent`, scaled by (1, 1, sz).
inline void ExpectMorphed(const SceneObject* object, const SceneObject* a, const SceneObject* b,
                          float percent, float sz = 1.0f) {
  ASSERT_TRUE(object && a && b);
  ASSERT_EQ(object->vertexCount, a->vertexCount);
  const float t = percent * 0.01f;
  for (uint16_t i = 0; i < object->vertexCount; ++i) {
    const Vec3& va = a->vertices[i];
    const Vec3& vb = b->vertices[i];
    ASSERT_FLOAT_EQ(object->vertices[i].x, va.x + (vb.x - va.x) * t) << "vertex " << i;
    ASSERT_FLOAT_EQ(object->vertices[i].y, va.y + (vb.y - va.y) * t) << "vertex " << i;
    ASSERT_FLOAT_EQ(object->vertices[i].z, (va.z + (vb.z - va.z) * t) * sz) << "vertex " << i;
  }
}

inline void ExpectAt(const SceneObject* object, float x, float y, float z) {
  ASSERT_NE(object, nullptr);
  EXPECT_FLOAT_EQ(object->position.x, x);
  EXPECT_FLOAT_EQ(object->position.y, y);
  EXPECT_FLOAT_EQ(object->position.z, z);
}
