// The island flight with the real assets in a headless context: its first frames, the zoom
// pulse of orders 3 and 5, the landing and the flower in order 7, the set-up that closes the
// flower again, and the closing song's run after the crash scene.
#include "demo/ostrvo_scene.h"

#include "demo/scenes.h"
#include "flight_gl.h"

namespace {

using OstrvoGlTest = FlightGlTest;

// Runs three frames of order 2 and checks each one for a GL error, then checks that the set-up
// raised the blue-fog ready flag and that the picture is not flat.
TEST_F(OstrvoGlTest, FirstFramesDrawTheIslandWithoutError) {
  for (int frame = 0; frame < 3; ++frame) {
    OstrvoScene(2, 0);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "frame " << frame;
  }
  EXPECT_EQ(demo.readyFlags[kReadyBlueFog], 1);
  EXPECT_GT(ColourCount(), 20u);
  // The scene leaves the standard blend function.
  GLint src = 0, dst = 0;
  glGetIntegerv(GL_BLEND_SRC, &src);
  glGetIntegerv(GL_BLEND_DST, &dst);
  EXPECT_EQ(src, GL_SRC_ALPHA);
  EXPECT_EQ(dst, GL_ONE);
}

// Order 2 leaves the pulse and the projection at 45 degrees, and row 31 of order 3 takes one step
// of 2 to 47. The test then expects rows 32, 40 and 63 of order 3 and row 0 of order 4 to leave
// the pulse at 47.
TEST_F(OstrvoGlTest, ZoomPulsesInTheFirstHalfOfOrders3And5Only) {
  OstrvoScene(2, 0);
  EXPECT_NEAR(FieldOfView(), 45.0, 1e-3);
  EXPECT_EQ(ostrvo.fovPulse, 45.0f);

  OstrvoScene(3, 31);
  EXPECT_EQ(ostrvo.fovPulse, 47.0f);
  EXPECT_NEAR(FieldOfView(), 47.0, 1e-3);
  for (uint32_t row : {32u, 40u, 63u}) OstrvoScene(3, row);
  OstrvoScene(4, 0);
  EXPECT_EQ(ostrvo.fovPulse, 47.0f);
  EXPECT_NEAR(FieldOfView(), 47.0, 1e-3) << "the last angle stays in force";

  // Order 5 goes on from 47, turning at 93.
  float expected = 47.0f;
  int32_t falling = 0;
  // Each frame of order 5 is checked against PingPong steps of 2 between 45 and 95, starting from
  // the 47 that order 3 left.
  for (int frame = 0; frame < 40; ++frame) {
    OstrvoScene(5, 10);
    expected = PingPong(expected, 2.0f, &falling, 45.0f, 95.0f);
    ASSERT_EQ(ostrvo.fovPulse, expected) << "frame " << frame;
  }
  EXPECT_EQ(ostrvo.fovPulse, 61.0f);  // up to 93 in 23 frames, one frame to turn, 16 steps down
  EXPECT_NEAR(FieldOfView(), 61.0, 1e-3);
}

TEST_F(OstrvoGlTest, Order7LandsTheBeeOnTheFlowerWhichOpensFromRow56) {
  // Thirty frames of order 6 come first, and the bee must not have landed after them.
  for (int frame = 0; frame < 30; ++frame) OstrvoScene(6, 10);
  ASSERT_FALSE(OstrvoBeeLanded());

  int frames = 0;
  // The 2000-frame cap makes a bee that never lands fail the next assertion instead of looping for
  // ever.
  while (!OstrvoBeeLanded() && frames < 2000) {
    OstrvoScene(7, 8);
    ++frames;
  }
  ASSERT_TRUE(OstrvoBeeLanded()) << "the bee never reached the flower";
  EXPECT_NEAR(FieldOfView(), 45.0, 1e-3);
  EXPECT_EQ(assets.objPcela->position.z, 0.0f);
  EXPECT_NEAR(assets.objPcela->position.x, 0.3f, 1e-4);
  EXPECT_NEAR(assets.objPcela->position.y, 1.75f, 1e-4);
  ExpectAt(assets.objKrila, assets.objPcela->position.x, assets.objPcela->position.y, 0.0f);
  ExpectMorphed(assets.objCvet, assets.objCvetA, assets.objCvetB, 0.0f);

  // Rows 9 to 55 keep the flower shut. Row 56 takes the first step of 4, and 24 more frames give 4
  // + 24 * 4 = 100, where it stays.
  for (uint32_t row = 9; row < 56; ++row) OstrvoScene(7, row);
  EXPECT_EQ(ostrvo.flowerPercent, 0.0f);
  ExpectMorphed(assets.objCvet, assets.objCvetA, assets.objCvetB, 0.0f);

  OstrvoScene(7, 56);
  EXPECT_EQ(ostrvo.flowerPercent, 4.0f);
  ExpectMorphed(assets.objCvet, assets.objCvetA, assets.objCvetB, 4.0f);
  for (int frame = 1; frame < 25; ++frame) OstrvoScene(7, 60);
  EXPECT_EQ(ostrvo.flowerPercent, 100.0f);
  ExpectMorphed(assets.objCvet, assets.objCvetA, assets.objCvetB, 100.0f);
  EXPECT_GT(ColourCount(), 20u);
}

TEST_F(OstrvoGlTest, SetUpClosesTheFlowerButItsPercentageIsNeverReset) {
  // The flower is opened by hand, both the percentage and the mesh, so that the set-up's closing
  // of it can be seen.
  ostrvo.flowerPercent = 100.0f;
  ObjectMorph(assets.objCvet, assets.objCvetA, assets.objCvetB, 100.0f);
  PecBeeScene(21, 0);  // another scene ran: the island's set-up repeats
  ASSERT_EQ(demo.readyFlags[kReadyBlueFog], 0);
  OstrvoScene(19, 0);
  ExpectMorphed(assets.objCvet, assets.objCvetA, assets.objCvetB, 0.0f);
  EXPECT_EQ(ostrvo.flowerPercent, 100.0f);
}

TEST_F(OstrvoGlTest, ClosingSongKeepsTheCrashScenesProjectionAndRunsPath3) {
  // The crash scene leaves a 55-degree view. Forty frames of order 0 must keep it and leave path4
  // alone, while path3 advances one point a frame, wrapping modulo its count. The camera's x then
  // matches the fortieth point visited, index next3 + 39.
  CrashScene(4, 0);
  ASSERT_NEAR(FieldOfView(), 55.0, 1e-3);
  const uint32_t landingBack = assets.path4->backIndex;
  const uint32_t next3 = assets.path3->nextIndex;
  for (int frame = 0; frame < 40; ++frame) {
    OstrvoScene(0, 0);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
  EXPECT_NEAR(FieldOfView(), 55.0, 1e-3) << "the set-up must not run after the crash scene";
  EXPECT_EQ(assets.path4->backIndex, landingBack);
  EXPECT_EQ(assets.path3->nextIndex, (next3 + 40) % assets.path3->count);
  EXPECT_EQ(mainCamera.position.x, assets.path3->points[(next3 + 39) % assets.path3->count].x);
  EXPECT_GT(ColourCount(), 20u);
}

}  // namespace
