// The morph scenes with the built data in a headless context: the six-stage morph cycle, the
// set-up shared by both scenes, the star's bobbing and stretch, and that ZbrlScene keeps the
// star as the first song left it.
#include "demo/zbrl_scenes.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "demo/scenes.h"
#include "loaded_assets_gl.h"
#include "render/camera.h"

namespace {

using loaded_assets::LoadedAssetsGl;
using loaded_assets::MorphError;
using loaded_assets::SameVertices;

class ZbrlScenesGl : public LoadedAssetsGl {
 protected:
  void SetUp() override {
    LoadedAssetsGl::SetUp();
    ZbrlStateReset();
  }
  std::vector<Vec3> StarVertices() const {
    return std::vector<Vec3>(assets.objZvezd->vertices, assets.objZvezd->vertices + assets.objZvezd->vertexCount);
  }
};

struct StagePair {
  SceneObject* AssetState::*from;
  SceneObject* AssetState::*to;
};

TEST_F(ZbrlScenesGl, StagesShowZeroTo98ThenTheNextPairAndTheCycleClosesOnItsFirstShape) {
  const StagePair pairs[6] = {
      {&AssetState::objZbrl0, &AssetState::objZbrl1}, {&AssetState::objZbrl1, &AssetState::objZbrl2},
      {&AssetState::objZbrl2, &AssetState::objZbrl3}, {&AssetState::objZbrl3, &AssetState::objZbrl4},
      {&AssetState::objZbrl4, &AssetState::objZbrl2}, {&AssetState::objZbrl2, &AssetState::objZbrl0},
  };
  ASSERT_NE(nullptr, assets.objZbrl);
  float starLow = 1.0f, starHigh = -1.0f;
  for (int frame = 0; frame < 6 * 99; ++frame) {
    const uint32_t stage = static_cast<uint32_t>(frame / 99);
    const float percent = static_cast<float>(frame % 99);
    ZbrlStretchScene(12, 0);
    ASSERT_EQ(stage, zbrl.zbrlStage) << "frame " << frame;
    ASSERT_LT(MorphError(assets.objZbrl, assets.*pairs[stage].from, assets.*pairs[stage].to, percent), 1e-5f)
        << "stage " << stage << " at " << percent << " %";
    ASSERT_EQ(percent + 1.0f, demo.morphPercent) << "frame " << frame;
    ASSERT_EQ(0, demo.morphFalling);
    starLow = std::min(starLow, assets.objZvezd->position.z);
    starHigh = std::max(starHigh, assets.objZvezd->position.z);
    ASSERT_FLOAT_EQ(demo.wingPercent - 0.2f, assets.objZvezd->position.z);
  }
  // Stage 5 left 99: the next frame is stage 0 at 0 %, exactly the first shape again.
  ZbrlScene(2, 0);
  EXPECT_EQ(0u, zbrl.zbrlStage);
  EXPECT_TRUE(SameVertices(assets.objZbrl, assets.objZbrl0));
  EXPECT_EQ(1.0f, demo.morphPercent);
  // The star bobs between about -0.198 and -0.102 in z, 0.05 to the side.
  EXPECT_NEAR(-0.198f, starLow, 1e-4f);
  EXPECT_NEAR(-0.102f, starHigh, 2e-3f);
  EXPECT_FLOAT_EQ(0.05f, assets.objZvezd->position.x);
}

TEST_F(ZbrlScenesGl, SetUpRestartsTheCycleButKeepsTheFallingFlagAndRunsAgainAfterAnotherScene) {
  demo.morphPercent = 57.0f;
  demo.morphFalling = 1;
  demo.wingPercent = 0.05f;
  zbrl.zbrlStage = 3;
  ZbrlScene(2, 0);
  for (int i = 0; i < kReadyFlagCount; ++i) EXPECT_EQ(i == kReadyZbrl ? 1 : 0, demo.readyFlags[i]) << i;
  EXPECT_EQ(0u, zbrl.zbrlStage);
  EXPECT_TRUE(SameVertices(assets.objZbrl, assets.objZbrl0));
  // The falling flag turns at 0 without a step.
  EXPECT_EQ(0.0f, demo.morphPercent);
  EXPECT_EQ(0, demo.morphFalling);
  EXPECT_FLOAT_EQ(0.002f, demo.wingPercent);
  EXPECT_FLOAT_EQ(-0.4f, mainCamera.position.z);
  EXPECT_EQ(0.0f, mainCamera.position.x);
  EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
  GLfloat projection[16];
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  EXPECT_NEAR(1.0 / std::tan(22.5 * M_PI / 180.0), projection[5], 1e-4);
  EXPECT_NEAR(projection[5] * 480.0f / 640.0f, projection[0], 1e-4);

  // The twin scene shares the flag: no second set-up between the two.
  demo.morphPercent = 40.0f;
  ZbrlStretchScene(12, 0);
  EXPECT_EQ(41.0f, demo.morphPercent);
  // Another scene's set-up clears the flag: the cycle starts over.
  zbrl.zbrlStage = 4;
  SetReadyFlag(kReadyLand);
  ZbrlStretchScene(12, 0);
  EXPECT_EQ(0u, zbrl.zbrlStage);
  EXPECT_EQ(1.0f, demo.morphPercent);
}

TEST_F(ZbrlScenesGl, StarStretchesFromRow56AndComesBackAtTheNextPattern) {
  ASSERT_NE(nullptr, assets.objZvezd);
  ZbrlStretchScene(12, 55);
  const std::vector<Vec3> rest = StarVertices();
  EXPECT_TRUE(SameVertices(assets.objZvezd, assets.objZvezdCopy));
  EXPECT_EQ(1.0f, demo.scaleGrowth);

  struct Case {
    uint32_t row;
    float scaleY;      // the star's height this frame
    float growthAfter;
  };
  const Case cases[] = {{56, 1.0f, 1.3f}, {57, 1.3f, 1.6f}, {58, 1.6f, 1.9f}, {63, 1.9f, 2.2f}, {0, 1.0f, 1.0f}};
  for (const Case& c : cases) {
    ZbrlStretchScene(13, c.row);
    const std::vector<Vec3> now = StarVertices();
    ASSERT_EQ(rest.size(), now.size());
    for (size_t i = 0; i < now.size(); ++i) {
      ASSERT_EQ(rest[i].x, now[i].x) << "row " << c.row;
      ASSERT_FLOAT_EQ(rest[i].y * c.scaleY, now[i].y) << "row " << c.row << " vertex " << i;
      ASSERT_EQ(rest[i].z, now[i].z) << "row " << c.row;
    }
    EXPECT_FLOAT_EQ(c.growthAfter, demo.scaleGrowth) << "row " << c.row;
  }
}

TEST_F(ZbrlScenesGl, ZbrlSceneKeepsTheStarAsTheFirstSongLeftIt) {
  for (uint32_t row = 56; row <= 59; ++row) ZbrlStretchScene(14, row);
  const std::vector<Vec3> stretched = StarVertices();
  const float growth = demo.scaleGrowth;
  ASSERT_FALSE(SameVertices(assets.objZvezd, assets.objZvezdCopy));

  SetReadyFlag(kReadyMatrix);  // the second song comes to the morph after other scenes
  for (uint32_t row : {0u, 30u, 56u, 60u, 63u}) {
    ZbrlScene(2, row);
    const std::vector<Vec3> now = StarVertices();
    for (size_t i = 0; i < now.size(); ++i) {
      ASSERT_EQ(stretched[i].x, now[i].x) << "row " << row;
      ASSERT_EQ(stretched[i].y, now[i].y) << "row " << row;
      ASSERT_EQ(stretched[i].z, now[i].z) << "row " << row;
    }
  }
  EXPECT_EQ(growth, demo.scaleGrowth);
}

TEST_F(ZbrlScenesGl, BothScenesDrawTheirFirstFramesWithoutAGlError) {
  for (auto scene : {&ZbrlStretchScene, &ZbrlScene}) {
    SetReadyFlag(kReadyTn);
    for (uint32_t frame = 0; frame < 4; ++frame) scene(12, 54 + frame);
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    const loaded_assets::FrameContent content = loaded_assets::ReadFrameContent();
    // The shape fills the middle of the view; the rest stays black.
    EXPECT_GT(content.litPixels, 640 * 480 / 20);
    EXPECT_LT(content.litPixels, 640 * 480);
    EXPECT_GT(content.colours, 50u);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  }
}

}  // namespace
