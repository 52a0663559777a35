// The bitmap font in a headless frame: which pixels a known glyph lights, the pen advance, the
// character sets, truncation, the 640 x 480 grid at any window size, and the GL state a print
// leaves behind.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/texture.h"
#include "fx/font.h"
#include "render/view.h"
#include "fx_gl.h"

namespace {

// A font picture with three marked glyphs: glyph 33 ('A' of set 0) lights the lower left 8 x 4
// texels of its cell, glyph 161 ('A' of set 1) the upper right 8 x 4, glyph 45 ('M' of set 0)
// its whole cell. Everything else is dark.
std::array<uint8_t, 3> FontTexel(int s, int t) {
  int column = s / 16;
  int row = 15 - t / 16;  // glyph rows count from the top of the picture (t = 1)
  int u = s % 16;
  int v = t % 16;         // 0 at the bottom of the glyph
  int glyph = row * 16 + column;
  bool lit = (glyph == 33 && u < 8 && v < 4) || (glyph == 161 && u >= 8 && v >= 12) || glyph == 45;
  uint8_t c = lit ? 255 : 0;
  return {c, c, c};
}

struct Rect {
  int x0, y0, x1, y1;  // half-open, y from the bottom
};

class FontGl : public FxGlTest {
 protected:
  void SetUp() override {
    FxGlTest::SetUp();
    fontPicture = MakeTexture(256, 256, FontTexel);
    textureNames[6] = fontPicture;
    FontStateReset();
    FontBuild(6);
  }
  void TearDown() override {
    FontFree();
    textureNames[6] = 0;
    glDeleteTextures(1, &fontPicture);
    FxGlTest::TearDown();
  }
  GLuint fontPicture = 0;
};

// Every pixel inside the rectangles is white, every pixel outside is black.
void ExpectLitExactly(const Frame& frame, const std::vector<Rect>& rects) {
  int wrong = 0;
  for (int y = 0; y < kFrameHeight; ++y)
    for (int x = 0; x < kFrameWidth; ++x) {
      bool inside = false;
      for (const Rect& r : rects) inside |= x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
      const uint8_t* p = frame.At(x, y);
      bool ok = inside ? (p[0] == 255 && p[1] == 255 && p[2] == 255) : !frame.Lit(x, y);
      if (!ok && wrong++ < 5) ADD_FAILURE() << "pixel (" << x << ", " << y << ") inside=" << inside;
    }
  EXPECT_EQ(wrong, 0);
}

TEST_F(FontGl, BuildRecords256ListsOverTheSlotTexture) {
  EXPECT_NE(font.fontListBase, 0u);
  EXPECT_EQ(font.fontTexture, fontPicture);
  EXPECT_TRUE(glIsList(font.fontListBase));
  EXPECT_TRUE(glIsList(font.fontListBase + 255));
  FontFree();
  EXPECT_FALSE(glIsList(font.fontListBase));
  EXPECT_FALSE(glIsList(font.fontListBase + 255));
  FontBuild(6);  // for TearDown's FontFree
}

TEST_F(FontGl, KnownGlyphsLightTheirCells) {
  const struct {
    int32_t set;
    float x, y;
    const char* text;
    std::vector<Rect> lit;
  } cases[] = {
      {0, 100, 200, "A", {{100, 200, 108, 204}}},
      {0, 0, 0, "A", {{0, 0, 8, 4}}},                                // the window's corner
      {0, 50, 50, "AA", {{50, 50, 58, 54}, {60, 50, 68, 54}}},       // pen advance 10
      {1, 100, 200, "A", {{108, 212, 116, 216}}},                    // glyph 161
      {5, 300, 100, "A", {{308, 112, 316, 116}}},                    // set 5 acts as set 1
      {0, 100, 200, "B", {}},                                        // glyph 34 is dark
      {0, 100, 200, "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("set ") + std::to_string(c.set) + " text '" + c.text + "'");
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    FontPrint(c.set, c.x, c.y, "%s", c.text);
    ExpectLitExactly(ReadFrame(), c.lit);
  }
}

TEST_F(FontGl, FormatsItsArguments) {
  FontPrint(0, 30, 40, "%c%.0f%c", 'A', 7.0, 'A');  // "A7A": glyphs at 30, 40 (dark), 50
  ExpectLitExactly(ReadFrame(), {{30, 40, 38, 44}, {50, 40, 58, 44}});
}

TEST_F(FontGl, TruncatesTo255Characters) {
  // 300 characters starting 254 advances left of the window: the 255th lands at x = 0, the
  // 256th would land at x = 10.
  std::string text(300, 'A');
  FontPrint(0, -2540, 10, "%s", text.c_str());
  ExpectLitExactly(ReadFrame(), {{0, 10, 8, 14}});
}

TEST_F(FontGl, GridIs640By480WhateverTheWindowSize) {
  glViewport(0, 0, 320, 240);
  FontPrint(0, 0, 0, "A");
  FontPrint(0, 320, 240, "A");
  ExpectLitExactly(ReadFrame(), {{0, 0, 4, 2}, {160, 120, 164, 122}});
}

// The lit bounding box of a picture of w x h (rows top first): x0, y0, x1, y1 half-open.
Rect LitBox(const std::vector<uint8_t>& rgb, int w, int h) {
  Rect box{w, h, -1, -1};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      if (!(p[0] | p[1] | p[2])) continue;
      box = Rect{std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x + 1), std::max(box.y1, y + 1)};
    }
  return box;
}

TEST(FontGlAspect, TextKeepsItsProportionsInAWideFrame) {
  // The same line in a 640 x 480 frame and in a 1920 x 1080 one (drawn in one context, the
  // smaller frame in its corner): the 4:3 area of the wide frame is 1440 x 1080, so the text
  // grows 2.25 times in both directions and sits as far right of that area's edge.
  ASSERT_TRUE(GlFixtureOpen(1920, 1080));
  GLuint picture = MakeTexture(256, 256, FontTexel);
  textureNames[6] = picture;
  FontStateReset();
  FontBuild(6);
  Rect boxes[2];
  const int sizes[2][2] = {{640, 480}, {1920, 1080}};
  for (int i = 0; i < 2; ++i) {
    ViewResize(sizes[i][0], sizes[i][1]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    FontPrint(0, 100, 200, "MMMMMMMMMMMMMMMMMMMM");
    boxes[i] = LitBox(HeadlessGlReadPixels(sizes[i][0], sizes[i][1]), sizes[i][0], sizes[i][1]);
  }
  FontFree();
  textureNames[6] = 0;
  glDeleteTextures(1, &picture);
  GlFixtureClose();

  const double w0 = boxes[0].x1 - boxes[0].x0, h0 = boxes[0].y1 - boxes[0].y0;
  const double w1 = boxes[1].x1 - boxes[1].x0, h1 = boxes[1].y1 - boxes[1].y0;
  ASSERT_GT(w0, 50.0);
  ASSERT_GT(h0, 4.0);
  EXPECT_NEAR((w1 / h1) / (w0 / h0), 1.0, 0.05) << w0 << "x" << h0 << " and " << w1 << "x" << h1;
  EXPECT_NEAR(w1, w0 * 2.25, 3.0);
  EXPECT_NEAR(h1, h0 * 2.25, 3.0);
  EXPECT_NEAR(boxes[1].x0, 240 + boxes[0].x0 * 2.25, 3.0);  // from the 4:3 area's left edge
}

// A font slot whose picture did not load (a texture name without an image, or no name at all):
// GL would draw every glyph as a solid block, so the prints draw nothing and change no state.
TEST(FontGlMissingPicture, PrintsDrawNothingInsteadOfBlocks) {
  ASSERT_TRUE(GlFixtureOpen(kFrameWidth, kFrameHeight));
  GLuint empty = 0;
  glGenTextures(1, &empty);
  for (const GLuint name : {empty, 0u}) {
    SCOPED_TRACE(name ? "a texture without a picture" : "no texture");
    textureNames[6] = name;
    FontStateReset();
    FontBuild(6);
    EXPECT_TRUE(font.pictureMissing);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_LIGHTING);
    FontPrint(0, 0, 0, "FPS %d", 60);
    FontPrint3D(0, 0, 0, -3, "MMMM");
    const Frame frame = ReadFrame();
    int lit = 0;
    for (int y = 0; y < kFrameHeight; ++y)
      for (int x = 0; x < kFrameWidth; ++x) lit += frame.Lit(x, y);
    EXPECT_EQ(lit, 0);
    EXPECT_TRUE(GlEnabled(GL_LIGHTING)) << "a print that draws nothing leaves the state alone";
    FontFree();
  }
  // The same slot once its picture is there prints again.
  GLuint picture = MakeTexture(256, 256, FontTexel);
  textureNames[6] = picture;
  FontBuild(6);
  EXPECT_FALSE(font.pictureMissing);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  FontPrint(0, 100, 200, "A");
  EXPECT_TRUE(ReadFrame().Lit(100, 200));
  FontFree();
  textureNames[6] = 0;
  glDeleteTextures(1, &picture);
  glDeleteTextures(1, &empty);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  GlFixtureClose();
}

TEST_F(FontGl, Print3DUsesTheCurrentProjection) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 320, 0, 240, -100, 100);  // two pixels per unit
  std::array<float, 16> projection = GlMatrix(GL_PROJECTION_MATRIX);
  glMatrixMode(GL_MODELVIEW);
  glTranslatef(5, 5, 0);  // replaced by the print's own identity

  FontPrint3D(0, 50, 60, -5, "A");
  ExpectLitExactly(ReadFrame(), {{100, 120, 116, 128}});
  EXPECT_EQ(GlMatrix(GL_PROJECTION_MATRIX), projection);
  EXPECT_EQ(GlInteger(GL_MATRIX_MODE), GL_MODELVIEW);
}

// What a print leaves: white, identity model-view, projection as it was, blending and texturing
// off, depth test on, lighting and fog off, the font texture bound, the set's list base.
TEST_F(FontGl, PrintLeavesTheDescribedState) {
  const std::array<float, 16> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (int32_t set : {0, 1, 7}) {
    for (bool in3D : {false, true}) {
      SCOPED_TRACE(std::to_string(set) + (in3D ? " 3D" : " 2D"));
      GlFixtureStartState(kFrameWidth, kFrameHeight);
      std::array<float, 16> projection = GlMatrix(GL_PROJECTION_MATRIX);
      glEnable(GL_FOG);
      glEnable(GL_BLEND);
      glDisable(GL_DEPTH_TEST);
      glColor4f(1, 0, 0, 0.5f);
      glTranslatef(1, 2, 3);
      glBindTexture(GL_TEXTURE_2D, 0);

      if (in3D) FontPrint3D(set, 1, 2, -3, "A%d", set);
      else FontPrint(set, 1, 2, "A%d", set);

      int32_t clamped = set > 1 ? 1 : set;
      EXPECT_EQ(GlColour(), (std::array<float, 4>{1, 1, 1, 1}));
      EXPECT_EQ(GlMatrix(GL_MODELVIEW_MATRIX), identity);
      EXPECT_EQ(GlMatrix(GL_PROJECTION_MATRIX), projection);
      EXPECT_EQ(GlInteger(GL_MATRIX_MODE), GL_MODELVIEW);
      EXPECT_FALSE(GlEnabled(GL_BLEND));
      EXPECT_FALSE(GlEnabled(GL_TEXTURE_2D));
      EXPECT_TRUE(GlEnabled(GL_DEPTH_TEST));
      EXPECT_FALSE(GlEnabled(GL_LIGHTING));
      EXPECT_FALSE(GlEnabled(GL_FOG));
      EXPECT_EQ(static_cast<GLuint>(GlInteger(GL_TEXTURE_BINDING_2D)), fontPicture);
      EXPECT_EQ(static_cast<GLuint>(GlInteger(GL_LIST_BASE)),
                font.fontListBase + 128 * clamped - 32);
    }
  }
}

TEST_F(FontGl, NullFormatDrawsNothingAndChangesNothing) {
  const char* none = nullptr;
  glEnable(GL_FOG);
  glColor4f(1, 0, 0, 0.5f);
  glTranslatef(1, 2, 3);
  std::array<float, 16> modelview = GlMatrix(GL_MODELVIEW_MATRIX);
  GLint listBase = GlInteger(GL_LIST_BASE);

  FontPrint(0, 100, 200, none);
  FontPrint3D(0, 100, 200, -1, none);

  ExpectLitExactly(ReadFrame(), {});
  EXPECT_EQ(GlColour(), (std::array<float, 4>{1, 0, 0, 0.5f}));
  EXPECT_EQ(GlMatrix(GL_MODELVIEW_MATRIX), modelview);
  EXPECT_EQ(GlInteger(GL_LIST_BASE), listBase);
  EXPECT_TRUE(GlEnabled(GL_FOG));
  EXPECT_TRUE(GlEnabled(GL_LIGHTING));
  EXPECT_TRUE(GlEnabled(GL_DEPTH_TEST));
}

}  // namespace
