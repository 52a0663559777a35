// Shared by the renderer's GL tests: a small headless context in the GL window's start state
// (gl_fixture.h), scenes of models built in code, pictures as .raw files, and reading the frame
// back.
#pragma once
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "../data/q3d_fixture.h"
#include "../gl_fixture.h"
#include "core/math.h"
#include "core/transform.h"
#include "data/scene.h"
#include "data/texture.h"
#include "demo/demo_state.h"
#include "platform/headless_gl.h"
#include "render/scene_draw.h"
#include "render/view.h"

constexpr int kWidth = 160;
constexpr int kHeight = 120;

struct Rgb {
  int r, g, b;
  int Sum() const { return r + g + b; }
};

// The back buffer with y counted from the top.
struct Frame {
  std::vector<uint8_t> rgb;
  static Frame Read() { return Frame{HeadlessGlReadPixels(kWidth, kHeight)}; }
  Rgb At(int x, int y) const {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * kWidth + x) * 3];
    return Rgb{p[0], p[1], p[2]};
  }
  int CountLit(int threshold = 0) const {
    int n = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) n += At(x, y).Sum() > threshold;
    return n;
  }
  bool Save(const std::string& name) const {
    return WritePng(("/tmp/" + name + ".png").c_str(), rgb.data(), kWidth, kHeight);
  }
};

// An RGB picture of w x h in a .raw file: quadrants red, green, blue and white (top-left red
// in the first rows).
inline std::vector<uint8_t> QuadrantPicture(int w, int h) {
  std::vector<uint8_t> bytes;
  for (int t = 0; t < h; ++t)
    for (int s = 0; s < w; ++s) {
      const bool right = s >= w / 2, lower = t >= h / 2;
      const uint8_t c[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
      const uint8_t* p = c[(lower ? 2 : 0) + (right ? 1 : 0)];
      bytes.insert(bytes.end(), p, p + 3);
    }
  return bytes;
}

// A unit square in the z = 0 plane whose normal points to -z, as one surface.
inline q3d::Builder SquareModel() {
  return std::move(q3d::Builder(4, 2)
                       .Vertices({-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0})
                       .Faces({0, 2, 1, 0, 3, 2}));
}

class RenderGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(GlFixtureOpen(kWidth, kHeight));
    ASSERT_TRUE(dir_.ok());
    BuildTrigTables();
    DemoStateReset();
    ASSERT_TRUE(SquareModel().Write("square.q3d"));
    ASSERT_TRUE(q3d::Cube().Write("cube.q3d"));
    ASSERT_TRUE(q3d::WriteFile("quad.raw", QuadrantPicture(32, 32)));
    ASSERT_EQ(1, InitTextures(kTextureSlots));
    ASSERT_EQ(1, LoadTexture("quad.raw", 1, 0, 32, 32));
    FreeTexturePixels();
    CreateScene(&scene_, 4);
  }
  void TearDown() override {
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    FreeSceneObjects(&scene_);
    FreeSceneArray(&scene_);
    glDeleteTextures(kTextureSlots, textureNames);
    FreeTextures();
    GlFixtureClose();
  }
  // Draws after a full clear and reports GL errors of the draw.
  void Draw(const Camera& camera) {
    SceneBeginFrameAndShow();
    SceneDraw(&scene_, &camera);
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
  }
  // Hides everything, clears both buffers, and shows the objects listed in shown_.
  void SceneBeginFrameAndShow() {
    SceneBeginFrame(&scene_, 3);
    for (SceneObject* object : shown_) ObjectShow(object);
  }

  q3d::TempDir dir_;
  Scene scene_{};
  std::vector<SceneObject*> shown_;
};
