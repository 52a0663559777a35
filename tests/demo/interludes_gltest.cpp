// The matrix and tunnel interludes with the built data in a headless context: their set-ups and
// when those repeat (the ready flags), the spinning glyph box, the tunnel's roll and the morph
// that drifts with path2 and stays within 0 to 100.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "core/path.h"
#include "demo/scenes.h"
#include "demo/timeline.h"
#include "demo/view_presets.h"
#include "loaded_assets_gl.h"
#include "render/camera.h"

namespace {

using loaded_assets::LoadedAssetsGl;
using loaded_assets::MorphError;
using loaded_assets::ReadFrameContent;

std::array<float, 16> ProjectionMatrix() {
  std::array<float, 16> m{};
  glGetFloatv(GL_PROJECTION_MATRIX, m.data());
  return m;
}

// The projection gluPerspective(45, 640 / 480, 0.1, 500) gives.
std::array<float, 16> ExpectedProjection() {
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  gluPerspective(45.0, 640.0 / 480.0, static_cast<double>(0.1f), 500.0);
  std::array<float, 16> m = ProjectionMatrix();
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  return m;
}

std::array<float, 4> ClearColour() {
  std::array<float, 4> c{};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, c.data());
  return c;
}

void ExpectPosition(float x, float y, float z, const Vec3& p) {
  EXPECT_FLOAT_EQ(x, p.x);
  EXPECT_FLOAT_EQ(y, p.y);
  EXPECT_FLOAT_EQ(z, p.z);
}

class InterludesGl : public LoadedAssetsGl {
 protected:
  void SetUp() override {
    LoadedAssetsGl::SetUp();
    TimelineScenesReset();
  }
  void TearDown() override {
    if (savedPath2_) assets.path2 = savedPath2_;
    LoadedAssetsGl::TearDown();
  }
  // Makes path2 a one-point path at height z for the rest of the test.
  void UseFlatPath(float z) {
    if (!savedPath2_) savedPath2_ = assets.path2;
    point_ = Vec3{0.0f, 0.0f, z};
    path_ = Path{1, 0, 0, &point_};
    assets.path2 = &path_;
  }

 private:
  Path* savedPath2_ = nullptr;
  Path path_{};
  Vec3 point_{};
};

TEST_F(InterludesGl, MatrixSetUpTakesItsOwnFlagCameraAndProjection) {
  ASSERT_NE(nullptr, assets.objMatrix);
  ASSERT_NE(nullptr, assets.objZvezd);
  MatrixInterlude(20, 0);
  for (int i = 0; i < kReadyFlagCount; ++i) EXPECT_EQ(i == kReadyMatrix ? 1 : 0, demo.readyFlags[i]) << i;
  ExpectPosition(0.0f, 0.0f, -0.5f, mainCamera.position);
  ExpectPosition(0.0f, 0.0f, -0.05f, assets.objZvezd->position);
  EXPECT_EQ(GL_FALSE, glIsEnabled(GL_LIGHT1));
  const std::array<float, 16> expected = ExpectedProjection();
  const std::array<float, 16> projection = ProjectionMatrix();
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(expected[i], projection[i], 1e-6f) << i;
  EXPECT_EQ((std::array<float, 4>{0.0f, 0.0f, 0.0f, 1.0f}), ClearColour());
}

TEST_F(InterludesGl, MatrixSpinsAndScrollsTheGlyphBoxWithTheDepthTestOff) {
  MatrixInterlude(20, 0);
  const float v0 = assets.objMatrix->texOffsetV;
  const Matrix first = assets.objMatrix->matrix;
  EXPECT_EQ(GL_FALSE, glIsEnabled(GL_DEPTH_TEST));
  const loaded_assets::FrameContent content = ReadFrameContent();
  EXPECT_GT(content.litPixels, 640 * 480 / 2) << "the box surrounds the eye";
  EXPECT_GT(content.colours, 100u);
  for (int frame = 0; frame < 10; ++frame) MatrixInterlude(22, frame);
  EXPECT_NEAR(v0 + 0.2f, assets.objMatrix->texOffsetV, 1e-4f);
  EXPECT_NE(0, std::memcmp(&first, &assets.objMatrix->matrix, sizeof first)) << "turns every frame";
  EXPECT_EQ(GL_FALSE, glIsEnabled(GL_DEPTH_TEST));
}

// A set-up runs again after another group's set-up took the flags, and only then.
TEST_F(InterludesGl, MatrixRepeatsItsSetUpOnlyAfterAnotherSceneRan) {
  MatrixInterlude(20, 0);
  CameraSetPosition(&mainCamera, 1.0f, 2.0f, 3.0f);
  MatrixInterlude(20, 1);
  ExpectPosition(1.0f, 2.0f, 3.0f, mainCamera.position);
  ViewPresetBlackFog();  // the corridor scene of order 21
  MatrixInterlude(22, 0);
  ExpectPosition(0.0f, 0.0f, -0.5f, mainCamera.position);
  EXPECT_EQ(1, demo.readyFlags[kReadyMatrix]);
  EXPECT_EQ(0, demo.readyFlags[kReadyBlackFog]);
}

// The tunnel shares its flag with the intro: straight after the intro it keeps the intro's
// camera and black clear; after any other scene it sets up its own brown one.
TEST_F(InterludesGl, TunnelSetUpIsSharedWithTheIntroAndRepeatsAfterOtherScenes) {
  IntroScene();
  TunnelInterlude(3, 0);
  ExpectPosition(0.0f, 0.0f, -0.5f, mainCamera.position);
  EXPECT_EQ((std::array<float, 4>{0.0f, 0.0f, 0.0f, 1.0f}), ClearColour());
  EXPECT_EQ(1, demo.readyFlags[kReadyBrownFog]);

  MatrixInterlude(0, 0);
  TunnelInterlude(3, 0);
  ExpectPosition(0.0f, 0.0f, -0.1f, mainCamera.position);
  const std::array<float, 4> brown = ClearColour();
  EXPECT_NEAR(120.0f / 255.0f, brown[0], 1e-5f);
  EXPECT_NEAR(50.0f / 255.0f, brown[1], 1e-5f);
  EXPECT_EQ(0.0f, brown[2]);
  for (int i = 0; i < kReadyFlagCount; ++i) EXPECT_EQ(i == kReadyBrownFog ? 1 : 0, demo.readyFlags[i]) << i;
}

TEST_F(InterludesGl, TunnelRollIsCumulativeAndTheTubeIsDrawnInFog) {
  for (int frame = 0; frame < 90; ++frame) TunnelInterlude(3, frame);
  Camera expected{};
  CameraReset(&expected);
  CameraRotate(&expected, 0, 0, 90);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(expected.view.m[i], mainCamera.view.m[i], 1e-5f) << i;
  EXPECT_EQ(GL_TRUE, glIsEnabled(GL_FOG));
  const loaded_assets::FrameContent content = ReadFrameContent();
  EXPECT_EQ(640 * 480, content.litPixels) << "brown clear and tube fill the frame";
  EXPECT_GT(content.colours, 100u);
}

struct DriftCase {
  float start;
  float z;
  float expected;
};

TEST_F(InterludesGl, TunnelMorphDriftsWithThePathHeightWithinZeroToHundred) {
  ASSERT_NE(nullptr, assets.objTun);
  const DriftCase cases[] = {
      {99.9f, 1.0f, 100.0f},
      {50.0f, 3.0f, 51.0f},
      {50.0f, -1.5f, 49.5f},
      {0.5f, -3.0f, 0.0f},
      {100.0f, 0.0f, 100.0f},
  };
  for (const DriftCase& c : cases) {
    UseFlatPath(c.z);
    demo.morphPercent = c.start;
    TunnelInterlude(3, 0);
    EXPECT_FLOAT_EQ(c.expected, demo.morphPercent) << "from " << c.start << " at z " << c.z;
    // The tube was morphed with the value before the drift.
    EXPECT_LT(MorphError(assets.objTun, assets.objTunA, assets.objTunB, c.start), 1e-4f);
  }
}

// The real path2 moves the morph, which never leaves 0..100 over a long run.
TEST_F(InterludesGl, TunnelMorphFollowsTheBuiltPath) {
  ASSERT_NE(nullptr, assets.path2);
  ASSERT_GT(assets.path2->count, 0u);
  float low = 100.0f, high = 0.0f;
  demo.morphPercent = 50.0f;
  for (int frame = 0; frame < 300; ++frame) {
    TunnelInterlude(3, frame);
    low = std::min(low, demo.morphPercent);
    high = std::max(high, demo.morphPercent);
  }
  EXPECT_GE(low, 0.0f);
  EXPECT_LE(high, 100.0f);
  EXPECT_GT(high - low, 1.0f);
}

}  // namespace
