// The fog landscape scenes with the built data in a headless context: the brown fog and
// projection of the set-up, the point grid, the camera roll that follows path2 and
// accumulates, the bee over the land and the landscape's swing.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>

#include "core/path.h"
#include "demo/scenes.h"
#include "fx/effects.h"
#include "loaded_assets_gl.h"
#include "render/camera.h"

namespace {

using loaded_assets::LoadedAssetsGl;

class LandScenesGl : public LoadedAssetsGl {
 protected:
  // The camera straight after the set-up, turned by the given rolls in this order.
  static Camera RolledCamera(std::initializer_list<int16_t> rolls) {
    Camera camera{};
    CameraInit(&camera, 256.0f, 319.0f, 239.0f, 1.0f, 1.0f, 0, 640, 0, 480);
    CameraReset(&camera);
    for (int16_t a : rolls) CameraRotate(&camera, 0, 0, a);
    return camera;
  }
  static void ExpectView(const Camera& expected, const char* what) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(expected.view.m[i], mainCamera.view.m[i], 1e-5f) << what << " element " << i;
  }
};

TEST_F(LandScenesGl, SetUpGivesBrownFogAWideViewAndThePointGrid) {
  LandBeeScene(0, 0);
  for (int i = 0; i < kReadyFlagCount; ++i) EXPECT_EQ(i == kReadyLand ? 1 : 0, demo.readyFlags[i]) << i;
  GLfloat colour[4];
  glGetFloatv(GL_FOG_COLOR, colour);
  EXPECT_NEAR(120.0f / 255.0f, colour[0], 1e-5f);
  EXPECT_NEAR(50.0f / 255.0f, colour[1], 1e-5f);
  EXPECT_EQ(0.0f, colour[2]);
  EXPECT_EQ(1.0f, colour[3]);
  GLfloat value = 0;
  glGetFloatv(GL_FOG_DENSITY, &value);
  EXPECT_FLOAT_EQ(0.75f, value);
  glGetFloatv(GL_FOG_START, &value);
  EXPECT_FLOAT_EQ(0.1f, value);
  glGetFloatv(GL_FOG_END, &value);
  EXPECT_FLOAT_EQ(1.5f, value);
  GLint hint = 0;
  glGetIntegerv(GL_FOG_HINT, &hint);
  EXPECT_EQ(GL_DONT_CARE, hint);
  // Fog is on only while the land is drawn.
  EXPECT_FALSE(glIsEnabled(GL_FOG));
  GLfloat projection[16];
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  EXPECT_NEAR(1.0 / std::tan(22.5 * M_PI / 180.0), projection[5], 1e-4);
  EXPECT_NEAR(projection[5] * 480.0f / 640.0f, projection[0], 1e-4);
  // Far plane 500, near 0.1: z' = (f + n) / (n - f).
  EXPECT_NEAR((500.0 + 0.1) / (0.1 - 500.0), projection[10], 1e-4);

  EXPECT_FLOAT_EQ(0.1f, mainCamera.position.z);
  // Set-up sizes c + 1 + r, then the first PointGridDraw grows every point by 0.5.
  for (int c = 0; c < kPointColumns; ++c)
    for (int r = 0; r < kPointRows; ++r) {
      EXPECT_EQ(static_cast<float>(c + 1 + r) + 0.5f, effects.pointSizes[c * kPointRows + r]) << c << "," << r;
      EXPECT_EQ(0, effects.pointFalling[c * kPointRows + r]);
    }
}

TEST_F(LandScenesGl, CameraRollsByTwicePathZTruncatedAndKeepsTurningUntilTheNextSetUp) {
  ASSERT_NE(nullptr, assets.path2);
  ASSERT_GE(assets.path2->count, 4u);
  Vec3* points = assets.path2->points;
  const float zs[4] = {0.99f, -0.99f, 1.6f, -1.2f};  // rolls 1, -1, 3, -2
  for (int i = 0; i < 4; ++i) points[i].z = zs[i];
  assets.path2->nextIndex = 0;

  LandScene(1, 0);
  ExpectView(RolledCamera({1}), "first frame");
  LandScene(1, 1);
  ExpectView(RolledCamera({1, -1}), "second frame");
  LandScene(1, 2);
  LandScene(1, 3);
  ExpectView(RolledCamera({1, -1, 3, -2}), "fourth frame");
  EXPECT_FLOAT_EQ(0.1f, mainCamera.position.z);

  // Coming back after another scene straightens the camera before it rolls again.
  SetReadyFlag(kReadyTn);
  assets.path2->nextIndex = 2;
  LandScene(1, 4);
  ExpectView(RolledCamera({3}), "after a new set-up");
}

TEST_F(LandScenesGl, BeeFliesOverThePathAndTheLandSwingsOnFromWhereItWas) {
  ASSERT_NE(nullptr, assets.path2);
  ASSERT_NE(nullptr, assets.objPcela);
  demo.morphPercent = 99.85f;  // the landscape continues the previous scene's swing
  assets.path2->nextIndex = 0;
  const Vec3 p = assets.path2->points[0];
  LandBeeScene(0, 0);
  EXPECT_NEAR(99.95f, demo.morphPercent, 1e-4f);
  for (SceneObject* bee : {assets.objPcela, assets.objKrila, assets.objPipci}) {
    EXPECT_FLOAT_EQ(p.x * 0.083333336f, bee->position.x);
    EXPECT_FLOAT_EQ(p.z * 0.083333336f, bee->position.y);
    EXPECT_FLOAT_EQ(0.8f, bee->position.z);
  }
  EXPECT_EQ(10.0f, demo.wingPercent);
  LandBeeScene(0, 0);  // within a step of 100: turns without moving
  EXPECT_NEAR(99.95f, demo.morphPercent, 1e-4f);
  EXPECT_EQ(1, demo.morphFalling);
  LandBeeScene(0, 0);
  EXPECT_NEAR(99.85f, demo.morphPercent, 1e-4f);
  EXPECT_EQ(30.0f, demo.wingPercent);
}

TEST_F(LandScenesGl, LandSceneDrawsNeitherBeeNorPointGrid) {
  LandScene(1, 0);
  const SceneObject before = *assets.objPcela;
  for (int frame = 0; frame < 3; ++frame) LandScene(1, 0);
  for (int c = 0; c < kPointColumns; ++c)
    for (int r = 0; r < kPointRows; ++r)
      EXPECT_EQ(static_cast<float>(c + 1 + r), effects.pointSizes[c * kPointRows + r]) << c << "," << r;
  EXPECT_EQ(0.0f, demo.wingPercent);
  EXPECT_EQ(before.position.x, assets.objPcela->position.x);
  EXPECT_EQ(before.position.y, assets.objPcela->position.y);
}

TEST_F(LandScenesGl, BothScenesDrawTheirFirstFramesWithoutAGlError) {
  for (auto scene : {&LandBeeScene, &LandScene}) {
    SetReadyFlag(kReadyTn);
    for (int frame = 0; frame < 4; ++frame) scene(15, 0);
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    const loaded_assets::FrameContent content = loaded_assets::ReadFrameContent();
    // Fogged hills and brown sky: every pixel drawn, many shades.
    EXPECT_GT(content.litPixels, 640 * 480 * 9 / 10);
    EXPECT_GT(content.colours, 50u);
    EXPECT_FALSE(glIsEnabled(GL_FOG));
  }
}

}  // namespace
