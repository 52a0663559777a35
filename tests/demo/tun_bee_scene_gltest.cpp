// The tunnel flight with the real assets in a headless context: its first frames, the stretch
// from row 56 that scales the fresh morph and never compounds, the tunnel shape held within 0 to
// 100, and the bee swaying with the path at depth 0.8.
#include "core/path.h"
#include "demo/scenes.h"
#include "flight_gl.h"

namespace {

using TunBeeGlTest = FlightGlTest;

TEST_F(TunBeeGlTest, FirstFramesDrawTheTunnelWithoutError) {
  for (int frame = 0; frame < 3; ++frame) {
    TunBeeScene(8, 0);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "frame " << frame;
  }
  EXPECT_EQ(demo.readyFlags[kReadyBrownFog], 1);
  EXPECT_TRUE(glIsEnabled(GL_FOG));
  EXPECT_GT(ColourCount(), 20u);
}

TEST_F(TunBeeGlTest, StretchFromRow56ScalesTheFreshMorphAndNeverCompounds) {
  for (int frame = 0; frame < 20; ++frame) TunBeeScene(9, 10);
  struct Step {
    uint32_t row;
    float stretch;  // applied this frame
    float after;    // scaleGrowth left for the next frame
  };
  const Step steps[] = {{55, 1.0f, 1.0f}, {56, 1.0f, 1.1f}, {57, 1.1f, 1.2f}, {60, 1.2f, 1.3f},
                        {0, 1.0f, 1.0f}};
  for (const Step& s : steps) {
    const float percent = demo.morphPercent;
    TunBeeScene(10, s.row);
    ExpectMorphed(assets.objTun, assets.objTunA, assets.objTunB, percent, s.stretch);
    EXPECT_FLOAT_EQ(demo.scaleGrowth, s.after) << "row " << s.row;
  }
}

TEST_F(TunBeeGlTest, TunnelShapeStaysWithinZeroToHundred) {
  TunBeeScene(8, 0);
  Path* path = assets.path2;
  // Start just below the top with a rising point, then just above the bottom with a falling one.
  for (const bool rising : {true, false}) {
    uint32_t i = 0;
    while (i < path->count && !(rising ? path->points[i].z > 0.5f : path->points[i].z < -0.5f)) ++i;
    ASSERT_LT(i, path->count);
    path->nextIndex = i;
    demo.morphPercent = rising ? 99.9f : 0.1f;
    TunBeeScene(8, 0);
    EXPECT_EQ(demo.morphPercent, rising ? 100.0f : 0.0f);
  }
  for (int frame = 0; frame < 200; ++frame) {
    TunBeeScene(11, frame % 64);
    ASSERT_GE(demo.morphPercent, 0.0f);
    ASSERT_LE(demo.morphPercent, 100.0f);
  }
}

TEST_F(TunBeeGlTest, BeeSwaysWithThePathAtDepthPointEight) {
  for (int frame = 0; frame < 30; ++frame) {
    Path* path = assets.path2;
    const Vec3 q = path->points[path->backIndex >= path->count ? 0 : path->backIndex];
    TunBeeScene(8, 20);
    for (const SceneObject* o : {assets.objPcela, assets.objKrila, assets.objPipci})
      ExpectAt(o, q.x * 0.083333336f, q.z * 0.083333336f, 0.8f);
    // Turned toward a point 6 ahead on the tunnel's axis: its z axis stays along the tunnel.
    ASSERT_GT(assets.objPcela->matrix.m[10] * assets.objPcela->matrix.m[10], 0.5f);
  }
}

}  // namespace
