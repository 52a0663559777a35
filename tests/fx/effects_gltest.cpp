// The wave plane, the point grid and the scrolling panels in a headless context: their state
// over frames (phase wrap, point turns), what they show, and the GL state they leave.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>

#include "data/texture.h"
#include "fx/effects.h"
#include "fx_gl.h"
#include "render/camera.h"

namespace {

std::array<uint8_t, 3> Solid(uint8_t r, uint8_t g, uint8_t b) { return {r, g, b}; }

class EffectsGl : public FxGlTest {
 protected:
  void SetUp() override {
    FxGlTest::SetUp();
    EffectsStateReset();
    // Eye 2 units above the origin, looking along +Z of the world (the camera at rest).
    camera = Camera{};
    MatrixIdentity(&camera.view);
    camera.view.m[0] = -1;
    camera.view.m[10] = -1;
    camera.position = {0, 2, 0};
  }
  void TearDown() override {
    for (int slot : {7, 10, 14, 17}) textureNames[slot] = 0;
    glDeleteTextures(static_cast<GLsizei>(made.size()), made.data());
    FxGlTest::TearDown();
  }
  void SolidSlot(int slot, uint8_t r, uint8_t g, uint8_t b) {
    GLuint name = MakeTexture(32, 32, [=](int, int) { return Solid(r, g, b); });
    made.push_back(name);
    textureNames[slot] = name;
  }
  Camera camera;
  std::vector<GLuint> made;
};

// Screen position of normalised device coordinates.
int ScreenX(float ndc) { return static_cast<int>((ndc + 1) * 0.5f * kFrameWidth); }
int ScreenY(float ndc) { return static_cast<int>((ndc + 1) * 0.5f * kFrameHeight); }

constexpr float kFramePhase = 1024 * 0.00003f;  // what one frame adds

TEST_F(EffectsGl, WaterPhaseWrapsOnlyAtTheStartOfAFrame) {
  const float pi = 3.14159265f;
  const struct {
    float start;
    bool wraps;
  } cases[] = {{pi, false}, {std::nextafter(pi, 4.0f), true}, {3.2f, true}, {3.13f, false}, {-3.1f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    effects.waterPhase = c.start;
    WaterSurfaceDraw(&camera, 14);
    float expected = c.start - (c.wraps ? 6.2831853f : 0.0f) + kFramePhase;
    EXPECT_NEAR(effects.waterPhase, expected, 2e-4f);
  }
  // 3.13 has passed pi within its frame; only the next frame brings it down.
  effects.waterPhase = 3.13f;
  WaterSurfaceDraw(&camera, 14);
  EXPECT_GT(effects.waterPhase, pi);
  WaterSurfaceDraw(&camera, 14);
  EXPECT_NEAR(effects.waterPhase, 3.13f + 2 * kFramePhase - 6.2831853f, 4e-4f);
}

TEST_F(EffectsGl, WaterScrollsAndLeavesTheDescribedState) {
  SolidSlot(14, 200, 200, 255);
  glEnable(GL_FOG);
  glTranslatef(0, 0, -1);
  std::array<float, 16> modelview = GlMatrix(GL_MODELVIEW_MATRIX);
  for (int frame = 0; frame < 5; ++frame) WaterSurfaceDraw(&camera, 14);

  EXPECT_NEAR(effects.waterScrollV, 5 * 0.0002f, 1e-7f);
  EXPECT_EQ(effects.waterScrollU, 0.0f);
  EXPECT_EQ(GlMatrix(GL_MODELVIEW_MATRIX), modelview);
  EXPECT_FALSE(GlEnabled(GL_FOG));
  EXPECT_FALSE(GlEnabled(GL_TEXTURE_2D));
  EXPECT_FALSE(GlEnabled(GL_BLEND));
  EXPECT_EQ(static_cast<GLuint>(GlInteger(GL_TEXTURE_BINDING_2D)), textureNames[14]);
  EXPECT_EQ(GlColour(), (std::array<float, 4>{1, 1, 1, 0.9f}));
}

TEST_F(EffectsGl, WaterIsAPlaneBelowTheEye) {
  SolidSlot(14, 200, 200, 255);
  glDisable(GL_LIGHTING);
  WaterSurfaceDraw(&camera, 14);
  Frame frame = ReadFrame();
  // Below the horizon the plane, above it nothing.
  EXPECT_TRUE(frame.Lit(kFrameWidth / 2, kFrameHeight / 4));
  EXPECT_TRUE(frame.Lit(10, 10));
  EXPECT_FALSE(frame.Lit(kFrameWidth / 2, kFrameHeight * 3 / 4));
}

TEST_F(EffectsGl, PointsTurnWithoutChangingAtTheirBounds) {
  const struct {
    float size;
    int32_t falling;
    float sizeAfter;
    int32_t fallingAfter;
  } cases[] = {
      {29.5f, 0, 29.5f, 1},  // growing at the top turns
      {29.0f, 0, 29.5f, 0},
      {1.5f, 1, 1.5f, 0},    // shrinking at the bottom turns
      {2.0f, 1, 1.5f, 1},
      {1.0f, 0, 1.5f, 0},    // the scene's smallest start
      {10.0f, 7, 10.5f, 7},  // any flag but 1 grows
  };
  const int entries = sizeof cases / sizeof cases[0];
  for (int k = 0; k < entries; ++k) {
    effects.pointSizes[k * 37] = cases[k].size;
    effects.pointFalling[k * 37] = cases[k].falling;
  }
  PointGridDraw();
  for (int k = 0; k < entries; ++k) {
    SCOPED_TRACE(cases[k].size);
    EXPECT_EQ(effects.pointSizes[k * 37], cases[k].sizeAfter);
    EXPECT_EQ(effects.pointFalling[k * 37], cases[k].fallingAfter);
  }
}

TEST_F(EffectsGl, PointGridFromTheSceneSetUpStaysInRange) {
  for (int c = 0; c < kPointColumns; ++c)
    for (int r = 0; r < kPointRows; ++r) effects.pointSizes[c * kPointRows + r] = static_cast<float>(c + r + 1);
  PointGridDraw();
  EXPECT_EQ(effects.pointSizes[0], 1.5f);
  EXPECT_EQ(effects.pointSizes[9 * kPointRows + 19], 29.5f);
  for (int frame = 0; frame < 120; ++frame) {
    PointGridDraw();
    for (float size : effects.pointSizes) {
      ASSERT_GE(size, 1.0f);
      ASSERT_LE(size, 29.5f);
    }
  }
}

TEST_F(EffectsGl, PointGridDrawsBlackPointsAndLeavesTheDescribedState) {
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  for (float& size : effects.pointSizes) size = 19.5f;
  glTranslatef(0.1f, 0, 0);
  std::array<float, 16> modelview = GlMatrix(GL_MODELVIEW_MATRIX);
  PointGridDraw();
  Frame frame = ReadFrame();

  // Column 0, row 0: x = 0.1 + (-5.3 x 0.1) in eye space, y = 0.4, at distance 1.
  float half = std::tan(22.5f * 3.14159265f / 180.0f);
  float aspect = static_cast<float>(kFrameWidth) / kFrameHeight;
  int x = ScreenX((0.1f + (-5.3f) * 0.1f) / (half * aspect));
  int y = ScreenY(0.4f / half);
  EXPECT_LT(frame.At(x, y)[0], 16) << x << ", " << y;  // opaque black
  EXPECT_EQ(frame.At(kFrameWidth - 5, kFrameHeight / 2)[0], 255);

  EXPECT_EQ(GlMatrix(GL_MODELVIEW_MATRIX), modelview);
  EXPECT_FALSE(GlEnabled(GL_BLEND));
  EXPECT_EQ(GlInteger(GL_BLEND_SRC), GL_SRC_ALPHA);
  EXPECT_EQ(GlInteger(GL_BLEND_DST), GL_ONE);
  EXPECT_TRUE(GlEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(GlEnabled(GL_LIGHTING));
  EXPECT_TRUE(GlEnabled(GL_POINT_SMOOTH));
}

// Each column's discs darken a white frame by the column's alpha 1 / (column + 1) over their
// whole inside, whatever the driver does with smooth points, and end within a pixel of their
// size (19 pixels across here).
TEST_F(EffectsGl, PointGridDiscsCarryTheirColumnsAlphaAndSize) {
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  for (int i = 0; i < kPointColumns * kPointRows; ++i) {
    effects.pointSizes[i] = 19.5f;
    effects.pointFalling[i] = 1;  // shrinks to 19 as it is drawn
  }
  PointGridDraw();
  Frame frame = ReadFrame();

  const float half = std::tan(22.5f * 3.14159265f / 180.0f);
  const float aspect = static_cast<float>(kFrameWidth) / kFrameHeight;
  const int row = 5;
  const int y = ScreenY((0.4f - row * 0.05f) / half);
  for (int c = 0; c < kPointColumns; ++c) {
    SCOPED_TRACE("column " + std::to_string(c));
    const int x = ScreenX(((c * 0.4f - 5.3f) * 0.1f) / (half * aspect));
    const int expected = static_cast<int>(std::lround(255.0 * (1.0 - 1.0 / (c + 1))));
    for (int d : {-8, 0, 8}) {
      EXPECT_NEAR(frame.At(x + d, y)[0], expected, 3) << "at " << d << " pixels across";
      EXPECT_NEAR(frame.At(x, y + d)[0], expected, 3) << "at " << d << " pixels up";
    }
    for (int d : {-11, 11}) {
      EXPECT_EQ(frame.At(x + d, y)[0], 255) << "at " << d << " pixels across";
      EXPECT_EQ(frame.At(x, y + d)[0], 255) << "at " << d << " pixels up";
    }
  }
}

class ScrollPanelsGl : public EffectsGl {
 protected:
  void SetUp() override {
    EffectsGl::SetUp();
    SolidSlot(7, 255, 0, 0);
    SolidSlot(10, 0, 255, 0);
    SolidSlot(17, 0, 0, 255);
    glColor4f(1, 1, 1, 1);
  }
};

TEST_F(ScrollPanelsGl, PanelsAtTheirHeightsForAnOffset) {
  // At distance 3 under a 45-degree view, one world unit is 1 / (3 tan 22.5) of the half screen.
  const float unit = 1.0f / (3.0f * std::tan(22.5f * 3.14159265f / 180.0f));
  const float aspect = static_cast<float>(kFrameWidth) / kFrameHeight;
  const struct {
    float offset;
    float worldY;
    int channel;  // -1: nothing there
  } cases[] = {
      {0, 0.0f, 0},     {0, 0.9f, 0},    {0, -1.1f, 1},    {2.0f, 0.0f, 1},
      {9.5f, -0.7f, 2}, {9.5f, 0.0f, -1}, {0, 1.2f, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.offset) + " at " + std::to_string(c.worldY));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor4f(1, 1, 1, 1);
    ScrollPanelsDraw(c.offset);
    Frame frame = ReadFrame();
    const uint8_t* p = frame.At(kFrameWidth / 2, ScreenY(c.worldY * unit));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(p[k], k == c.channel ? 255 : 0) << "channel " << k;
    // The panels are two units wide: 0.9 inside, 1.1 outside.
    int row = ScreenY(c.worldY * unit);
    EXPECT_EQ(frame.Lit(ScreenX(0.9f * unit / aspect), row), c.channel != -1);
    EXPECT_FALSE(frame.Lit(ScreenX(1.1f * unit / aspect), row));
  }
}

TEST_F(ScrollPanelsGl, PanelsTakeTheCallersColourAndLeaveTheDescribedState) {
  glTranslatef(4, 5, 6);  // replaced by the panels' own placement
  glColor4f(1, 1, 1, 0.5f);
  ScrollPanelsDraw(0);
  Frame frame = ReadFrame();
  EXPECT_NEAR(frame.At(kFrameWidth / 2, kFrameHeight / 2)[0], 128, 1);

  std::array<float, 16> expected = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -3, 1};
  EXPECT_EQ(GlMatrix(GL_MODELVIEW_MATRIX), expected);
  EXPECT_EQ(GlColour(), (std::array<float, 4>{1, 1, 1, 1}));
  EXPECT_TRUE(GlEnabled(GL_LIGHTING));
  EXPECT_FALSE(GlEnabled(GL_BLEND));
  EXPECT_TRUE(GlEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(GlEnabled(GL_TEXTURE_2D));
  EXPECT_EQ(static_cast<GLuint>(GlInteger(GL_TEXTURE_BINDING_2D)), textureNames[17]);
}

}  // namespace
