// The timeline's own drawings with the built data in a headless context: the intro's logo
// brightening, the fade that multiplies the frame, the red tint that adds half red, the notes'
// place for the window's width, and a walk through every section of the show without a GL
// error. The song position comes from a scripted music layer.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "app/app_state.h"
#include "demo/demo_state.h"
#include "demo/scenes.h"
#include "demo/timeline.h"
#include "loaded_assets_gl.h"
#include "platform/headless_gl.h"
#include "render/view.h"

namespace {

using loaded_assets::LoadedAssetsGl;
using loaded_assets::kHeight;
using loaded_assets::kWidth;

int moduleTokens[3];
struct ScriptedMusic {
  int order = 0;
  int row = 0;
  std::vector<int> volumes;
} music;

int FakeGetOrder(MusicModule*) { return music.order; }
int FakeGetRow(MusicModule*) { return music.row; }
uint8_t FakeSetMasterVolume(MusicModule*, int volume) {
  music.volumes.push_back(volume);
  return 1;
}
uint8_t FakeSongCall(MusicModule*) { return 1; }

struct Rgb {
  int r, g, b;
};

// The frame's pixel at (x, y), y counted from the top.
Rgb PixelAt(const std::vector<uint8_t>& rgb, int x, int y) {
  const uint8_t* p = &rgb[(static_cast<size_t>(y) * kWidth + x) * 3];
  return {p[0], p[1], p[2]};
}

// Sum of all channels over the rows and columns given (top-left origin).
long BandSum(int x0, int x1, int y0, int y1) {
  const std::vector<uint8_t> rgb = HeadlessGlReadPixels(kWidth, kHeight);
  long sum = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const Rgb p = PixelAt(rgb, x, y);
      sum += p.r + p.g + p.b;
    }
  return sum;
}

// Leftmost column holding a lit pixel, or -1 for a black frame.
int LeftmostLitColumn() {
  const std::vector<uint8_t> rgb = HeadlessGlReadPixels(kWidth, kHeight);
  for (int x = 0; x < kWidth; ++x)
    for (int y = 0; y < kHeight; ++y) {
      const Rgb p = PixelAt(rgb, x, y);
      if (p.r || p.g || p.b) return x;
    }
  return -1;
}

// The state every overlay must hand back: the standard additive blend, blending off, depth test
// and lighting on, white.
void ExpectOverlayEndState() {
  GLint src = 0, dst = 0;
  glGetIntegerv(GL_BLEND_SRC, &src);
  glGetIntegerv(GL_BLEND_DST, &dst);
  EXPECT_EQ(GL_SRC_ALPHA, src);
  EXPECT_EQ(GL_ONE, dst);
  EXPECT_EQ(GL_FALSE, glIsEnabled(GL_BLEND));
  EXPECT_EQ(GL_TRUE, glIsEnabled(GL_DEPTH_TEST));
  EXPECT_EQ(GL_TRUE, glIsEnabled(GL_LIGHTING));
  std::array<float, 4> colour{};
  glGetFloatv(GL_CURRENT_COLOR, colour.data());
  EXPECT_EQ((std::array<float, 4>{1.0f, 1.0f, 1.0f, 1.0f}), colour);
}

void FillFrame(float r, float g, float b) {
  glClearColor(r, g, b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

class TimelineGl : public LoadedAssetsGl {
 protected:
  void SetUp() override {
    LoadedAssetsGl::SetUp();
    music = ScriptedMusic{};
    AppStateReset();
    ShowStateReset();
    for (int i = 0; i < 3; ++i) show.songHandles[i] = reinterpret_cast<MusicModule*>(&moduleTokens[i]);
    timelineMusic = {FakeGetOrder, FakeGetRow, FakeSetMasterVolume, FakeSongCall, FakeSongCall};
    TimelineScenesReset();
  }
  void TearDown() override {
    TimelineMusicReset();
    AppStateReset();
    ShowStateReset();
    LoadedAssetsGl::TearDown();
  }
  static void Frame(int order, int row) {
    music.order = order;
    music.row = row;
    Timeline();
  }
};

// The logo band, away from where the bee flies in the first frames.
long LogoSum() { return BandSum(130, 510, 190, 310); }

TEST_F(TimelineGl, IntroLogoReachesFullBrightnessOnItsTenthFrame) {
  std::vector<long> sums;
  for (int frame = 1; frame <= 12; ++frame) {
    Frame(0, frame);
    sums.push_back(LogoSum());
    ASSERT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError()) << "frame " << frame;
  }
  ASSERT_GT(sums[9], 100000) << "the logo is drawn";
  EXPECT_NEAR(0.1, static_cast<double>(sums[0]) / static_cast<double>(sums[9]), 0.02);
  EXPECT_NEAR(0.5, static_cast<double>(sums[4]) / static_cast<double>(sums[9]), 0.02);
  for (int i = 1; i < 10; ++i) EXPECT_LT(sums[i - 1], sums[i]) << "frame " << i + 1;
  EXPECT_EQ(sums[9], sums[10]);
  EXPECT_EQ(sums[9], sums[11]);
  EXPECT_EQ(3, show.frameMs);
}

struct FadeCase {
  int32_t level;
  int32_t step;
  int32_t levelAfter;
};

TEST_F(TimelineGl, FadeMultipliesTheFrameByTheLevelAndSetsTheVolume) {
  const FadeCase cases[] = {{150, 1, 149}, {75, 1, 74}, {30, 2, 28}, {2, 2, 2}, {0, 1, 0}};
  for (const FadeCase& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " step " + std::to_string(c.step));
    FillFrame(0.8f, 0.4f, 0.2f);
    demo.fadeLevel = c.level;
    music.volumes.clear();
    FadeOutOverlay(c.step);
    EXPECT_EQ(std::vector<int>{c.level}, music.volumes);
    EXPECT_EQ(c.levelAfter, demo.fadeLevel);
    const std::vector<uint8_t> rgb = HeadlessGlReadPixels(kWidth, kHeight);
    const double weight = c.level / 150.0;
    for (auto [x, y] : {std::pair{0, 0}, std::pair{320, 240}, std::pair{639, 479}}) {
      const Rgb p = PixelAt(rgb, x, y);
      EXPECT_NEAR(204 * weight, p.r, 2.0) << x << "," << y;
      EXPECT_NEAR(102 * weight, p.g, 2.0) << x << "," << y;
      EXPECT_NEAR(51 * weight, p.b, 2.0) << x << "," << y;
    }
    ExpectOverlayEndState();
  }
}

TEST_F(TimelineGl, RedTintAddsHalfRedOverTheWholeFrame) {
  FillFrame(0.0f, 100.0f / 255.0f, 40.0f / 255.0f);
  RedTint();
  std::vector<uint8_t> rgb = HeadlessGlReadPixels(kWidth, kHeight);
  for (auto [x, y] : {std::pair{0, 0}, std::pair{320, 240}, std::pair{639, 479}}) {
    const Rgb p = PixelAt(rgb, x, y);
    EXPECT_NEAR(128, p.r, 1) << x << "," << y;
    EXPECT_EQ(100, p.g);
    EXPECT_EQ(40, p.b);
  }
  ExpectOverlayEndState();
  FillFrame(200.0f / 255.0f, 0.0f, 0.0f);
  RedTint();
  rgb = HeadlessGlReadPixels(kWidth, kHeight);
  EXPECT_EQ(255, PixelAt(rgb, 320, 240).r) << "the sum saturates";
}

// The first frame of the second song is the matrix under the red tint.
TEST_F(TimelineGl, SwitchFrameShowsTheMatrixUnderTheRedTint) {
  Frame(35, 17);
  EXPECT_EQ(1, demo.songStage);
  const std::vector<uint8_t> rgb = HeadlessGlReadPixels(kWidth, kHeight);
  long red = 0, green = 0;
  int reddish = 0;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
    red += rgb[i];
    green += rgb[i + 1];
    if (rgb[i] >= 127) ++reddish;
  }
  EXPECT_EQ(kWidth * kHeight, reddish) << "every pixel has at least half red";
  EXPECT_GT(green, 0) << "the green glyphs show through";
  EXPECT_GT(red, green);
}

struct NotesCase {
  int32_t windowWidth;
  int expectedX;
};

// The block is centred on the 640-unit grid, which is centred in the frame: in a frame of
// height 480 its left edge lands at half the width less 210 pixels.
TEST_F(TimelineGl, NotesAreCentredInTheFrame) {
  const NotesCase cases[] = {{640, 110}, {800, 190}, {1024, 302}};
  for (const NotesCase& c : cases) {
    SCOPED_TRACE("width " + std::to_string(c.windowWidth));
    ViewResize(c.windowWidth, kHeight);
    FillFrame(0.0f, 0.0f, 0.0f);
    NotesScroller(240.0f);  // the one line without leading spaces sits at y = 200
    const int left = LeftmostLitColumn();
    EXPECT_GE(left, c.expectedX);
    EXPECT_LE(left, c.expectedX + 6);
  }
  ViewResize(kWidth, kHeight);
  EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

TEST_F(TimelineGl, NotesOutsideTheGridDrawNothing) {
  for (float s : {-20.0f, 1000.0f}) {
    FillFrame(0.0f, 0.0f, 0.0f);
    NotesScroller(s);
    EXPECT_EQ(-1, LeftmostLitColumn()) << "s = " << s;
  }
}

// Every section of the three songs, in the show's order, draws its first frames without a GL
// error.
TEST_F(TimelineGl, WholeShowWalksThroughEverySectionWithoutAGlError) {
  struct Stop {
    int order, row;
  };
  const std::vector<Stop> stops = {
      // first song
      {0, 0}, {2, 0}, {8, 0}, {12, 0}, {15, 0}, {19, 0}, {20, 0}, {21, 0}, {22, 0}, {25, 0},
      {29, 0}, {33, 0}, {33, 32}, {34, 48}, {35, 16}, {35, 17},
      // second song
      {0, 1}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {9, 0}, {10, 2}};
  for (const Stop& stop : stops) {
    for (int frame = 0; frame < 2; ++frame) {
      Frame(stop.order, stop.row);
      ASSERT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError())
          << "stage " << int(demo.songStage) << " order " << stop.order << " row " << stop.row;
    }
  }
  EXPECT_EQ(2, demo.songStage);
  demo.songThreeClock = 5.5f;
  for (int frame = 0; frame < 3; ++frame) Frame(0, 0);
  EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
  EXPECT_GT(demo.notesScroll, -20.0f);
}

}  // namespace
