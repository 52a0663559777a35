// The greetings scene with the built data in a headless context: the line timing (84 frames a
// line, 1008 a cycle), the set-up that keeps the greetings where they were, the scene's own
// camera and projection, and its first frames.
#include "demo/tn_scene.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>

#include "core/path.h"
#include "demo/scenes.h"
#include "loaded_assets_gl.h"

namespace {

using loaded_assets::LoadedAssetsGl;

class TnSceneGl : public LoadedAssetsGl {
 protected:
  void SetUp() override {
    LoadedAssetsGl::SetUp();
    TnStateReset();
  }
};

TEST_F(TnSceneGl, EachLineFliesFor84FramesAndTheCycleTakes1008) {
  int framesOfLine[kGreetLines] = {};
  for (int frame = 1; frame <= 1008; ++frame) {
    const uint32_t line = tn.greetLine;
    ASSERT_LE(line, 11u);
    GreetingsText();
    ++framesOfLine[line];
    const int inLine = (frame - 1) % 84 + 1;
    if (inLine < 84) {
      // Printed at -500 + 6 * inLine: -494 on the first frame of a line, -2 on the 83rd.
      ASSERT_EQ(-500 + 6 * inLine, tn.greetZ) << "frame " << frame;
      ASSERT_EQ(line, tn.greetLine) << "frame " << frame;
    } else {
      // Printed at 4, behind the eye; the same frame starts the next line.
      ASSERT_EQ(-500, tn.greetZ) << "frame " << frame;
      ASSERT_EQ((line + 1) % 12, tn.greetLine) << "frame " << frame;
    }
  }
  for (int line = 0; line < kGreetLines; ++line) EXPECT_EQ(84, framesOfLine[line]) << "line " << line;
  // And again from "GREETZ".
  EXPECT_EQ(0u, tn.greetLine);
  GreetingsText();
  EXPECT_EQ(-494, tn.greetZ);
  EXPECT_EQ(0u, tn.greetLine);
}

TEST_F(TnSceneGl, SetUpKeepsTheGreetingsAndLooksThroughItsOwnCamera) {
  ASSERT_NE(nullptr, assets.path2);
  tn.greetLine = 7;
  tn.greetZ = -100;
  const Camera mainBefore = mainCamera;
  assets.path2->nextIndex = 0;
  TnScene();
  for (int i = 0; i < kReadyFlagCount; ++i) EXPECT_EQ(i == kReadyTn ? 1 : 0, demo.readyFlags[i]) << i;
  EXPECT_EQ(7u, tn.greetLine);
  EXPECT_EQ(-94, tn.greetZ);
  // Two path points a frame; the camera stands on the second, scaled down by 14.
  EXPECT_EQ(2u, assets.path2->nextIndex);
  const Vec3 p = assets.path2->points[1];
  EXPECT_FLOAT_EQ(p.x / 14.0f, tn.camera2.position.x);
  EXPECT_FLOAT_EQ(p.z / 14.0f, tn.camera2.position.y);
  EXPECT_EQ(0.0f, tn.camera2.position.z);
  EXPECT_EQ(mainBefore.position.x, mainCamera.position.x);
  EXPECT_EQ(mainBefore.position.y, mainCamera.position.y);
  // A 65-degree perspective for the text and the tunnel.
  GLfloat projection[16];
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  EXPECT_NEAR(1.0 / std::tan(32.5 * M_PI / 180.0), projection[5], 1e-4);
  EXPECT_NEAR(projection[5] * 480.0f / 640.0f, projection[0], 1e-4);

  // A second frame runs no set-up and moves the camera on.
  tn.camera2.position = Vec3{9.0f, 9.0f, 9.0f};
  TnScene();
  EXPECT_EQ(4u, assets.path2->nextIndex);
  EXPECT_FLOAT_EQ(assets.path2->points[3].x / 14.0f, tn.camera2.position.x);
  EXPECT_EQ(-88, tn.greetZ);
}

TEST_F(TnSceneGl, DrawsItsFirstFramesWithoutAGlError) {
  for (int frame = 0; frame < 4; ++frame) TnScene();
  EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
  const loaded_assets::FrameContent content = loaded_assets::ReadFrameContent();
  // The tunnel fills the view.
  EXPECT_GT(content.litPixels, 640 * 480 / 2);
  EXPECT_GT(content.colours, 50u);
}

}  // namespace
