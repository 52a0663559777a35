// The crash scene with the real assets in a headless context: its first frames, the landscape
// held at 70 percent, the seven wing steps a frame, the gun fixed in the view, the six bees and
// the fault message that shows on frames 6 to 11 of every 11.
#include "demo/crash_scene.h"

#include "demo/scenes.h"
#include "flight_gl.h"

namespace {

using CrashGlTest = FlightGlTest;

// Near-white pixels in the band of the three message lines (the bottom-left corner).
size_t MessagePixels(int width, int height) {
  std::vector<uint8_t> rgb = HeadlessGlReadPixels(width, height);
  size_t count = 0;
  for (int y = height - height * 80 / 480; y < height - height * 20 / 480; ++y)
    for (int x = 0; x < width / 2; ++x) {
      const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++count;
    }
  return count;
}

TEST_F(CrashGlTest, FirstFramesDrawWithoutErrorAndKeepTheSetUpState) {
  for (int frame = 0; frame < 3; ++frame) {
    CrashScene(4, 0);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "frame " << frame;
  }
  EXPECT_EQ(demo.readyFlags[kReadyBlueFog], 1);
  EXPECT_NEAR(FieldOfView(), 55.0, 1e-3);
  EXPECT_FALSE(glIsEnabled(GL_FOG));
  EXPECT_GT(ColourCount(), 20u);
}

TEST_F(CrashGlTest, LandscapeHoldsSeventyPercentAndTheGunStaysInView) {
  for (int frame = 0; frame < 30; ++frame) CrashScene(5, frame);
  ExpectMorphed(assets.objLand0, assets.objLand1, assets.objLand2, 70.0f);
  ExpectAt(assets.objPuca, -0.2f, -0.25f, 0.35f);
  EXPECT_FLOAT_EQ(mainCamera.position.z, -0.1f);
  EXPECT_EQ(assets.objPuca->hidden, 0u);
}

TEST_F(CrashGlTest, SixBeesAdvanceTheWingsSevenStepsAFrame) {
  float wings = 0.0f;
  int32_t falling = 0;
  for (int frame = 0; frame < 12; ++frame) {
    CrashScene(6, 0);
    for (int step = 0; step < 7; ++step) wings = PingPong(wings, 10.0f, &falling, 0.0f, 100.0f);
    ASSERT_EQ(demo.wingPercent, wings) << "frame " << frame;
    ASSERT_EQ(demo.wingFalling, falling);
  }
  // The bee objects end where the sixth copy was drawn, from path 5 at depth 2.6.
  const Path* path = assets.path5;
  const Vec3 p = path->points[(path->backIndex + 1) % path->count];
  for (const SceneObject* o : {assets.objPcela, assets.objKrila, assets.objPipci})
    ExpectAt(o, p.x, p.z * 0.1f, 2.6f);
}

TEST_F(CrashGlTest, FaultMessageBlinksOnFramesSixToElevenOfEveryEleven) {
  size_t dark = 0, lit = 0;
  for (int frame = 1; frame <= 22; ++frame) {
    CrashScene(7, 0);
    const size_t pixels = MessagePixels(kWidth, kHeight);
    const int inCycle = (frame - 1) % 11 + 1;
    if (inCycle >= 6) {
      EXPECT_GT(pixels, 100u) << "frame " << frame << " shows no message";
      lit = std::max(lit, pixels);
    } else {
      dark = std::max(dark, pixels);
    }
  }
  EXPECT_LT(dark * 4, lit) << "the message band is bright even without the message";
  EXPECT_EQ(crash.crashBlink, 0);
}

}  // namespace
