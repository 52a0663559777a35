// The corridor scenes with the real assets in a headless context: first frames, the camera's
// stand-point by row, the shared set-up, the corridor that is never reset, and the gun scene
// leaving the bee where it was while its wings keep beating.
#include "demo/pec_scenes.h"

#include "demo/scenes.h"
#include "flight_gl.h"

namespace {

using PecGlTest = FlightGlTest;

void ExpectCamera(float x, float y, float z) {
  EXPECT_FLOAT_EQ(mainCamera.position.x, x);
  EXPECT_FLOAT_EQ(mainCamera.position.y, y);
  EXPECT_FLOAT_EQ(mainCamera.position.z, z);
}

TEST_F(PecGlTest, FirstFramesOfBothScenesDrawWithoutError) {
  for (int frame = 0; frame < 3; ++frame) {
    PecBeeScene(21, 0);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "bee frame " << frame;
  }
  EXPECT_GT(ColourCount(), 20u);
  DemoStateReset();
  for (int frame = 0; frame < 3; ++frame) {
    PecPucaScene(33, 0);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "gun frame " << frame;
  }
  EXPECT_GT(ColourCount(), 20u);
  EXPECT_TRUE(glIsEnabled(GL_FOG));
}

TEST_F(PecGlTest, StandPointFollowsTheRow) {
  PecBeeScene(21, 27);
  ExpectCamera(-1.347f, 0.58f, -5.64f);
  ExpectAt(assets.objPcela, 0.0f, 0.0f, -2.0f);  // where the set-up put the bee

  for (uint32_t row : {28u, 32u}) {
    const Vec3 p = assets.path1->points[assets.path1->nextIndex];
    PecBeeScene(21, row);
    ExpectCamera(p.x / 3.0f, p.z / 3.0f, -4.64f - p.z);
  }
  PecBeeScene(21, 33);
  ExpectCamera(-0.091f, 0.0f, 4.646f);
  for (const SceneObject* o : {assets.objPcela, assets.objKrila, assets.objPipci}) ExpectAt(o, 0, 0, 4);
}

TEST_F(PecGlTest, CorridorIsNeverResetAndGoesOnAfterOtherScenes) {
  for (int frame = 0; frame < 10; ++frame) PecBeeScene(21, 0);
  EXPECT_FLOAT_EQ(pec.pecZ[0], -4.5f);
  ExpectAt(assets.objPec0, 0.0f, 0.0f, pec.pecZ[0]);
  EXPECT_EQ(assets.objPec4->hidden, 1u);

  TunBeeScene(8, 0);  // another scene ran: the corridor's set-up runs again
  ASSERT_EQ(demo.readyFlags[kReadyBlackFog], 0);
  PecBeeScene(29, 0);
  EXPECT_EQ(demo.readyFlags[kReadyBlackFog], 1);
  EXPECT_FLOAT_EQ(pec.pecZ[0], -4.55f);
  EXPECT_FLOAT_EQ(pec.pecZ[3], 7.45f);
}

TEST_F(PecGlTest, GunSceneSharesTheSetUpAndLeavesTheBeeWhereItWas) {
  PecBeeScene(33, 40);
  for (const SceneObject* o : {assets.objPcela, assets.objKrila, assets.objPipci}) ExpectAt(o, 0, 0, 4);
  const float wings = demo.morphPercent;
  const Matrix gunBefore = assets.objPuca->matrix;

  for (int frame = 0; frame < 5; ++frame) PecPucaScene(34, 0);
  // No set-up in between: the bee was not sent back to (0, 0, -2).
  for (const SceneObject* o : {assets.objPcela, assets.objKrila, assets.objPipci}) ExpectAt(o, 0, 0, 4);
  EXPECT_FLOAT_EQ(demo.morphPercent, wings + 50.0f);
  ExpectCamera(1.0f, 0.45f, 0.08f);
  ExpectAt(assets.objPuca, 0.0f, -0.3f, 2.0f);
  ExpectAt(assets.objPec4, 0.0f, 0.0f, 0.0f);
  ExpectAt(assets.objPec3, 0.0f, 0.0f, 8.0f);
  EXPECT_NE(assets.objPuca->matrix.m[0], gunBefore.m[0]) << "the gun turns about y";
  EXPECT_EQ(assets.objPcela->hidden, 1u);
  EXPECT_EQ(assets.objPuca->hidden, 0u);
}

}  // namespace
