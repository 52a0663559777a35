// Checks on two whole-show captures (frame logs written by show_record): what the viewer sees
// and hears at the named places of the show, and that the two runs are the same to the bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "show_log.h"

namespace {

const std::vector<FrameLog>& LogA() {
  static std::vector<FrameLog> frames;
  static bool read = ReadFrameLog(SHOW_LOG_A, &frames);
  (void)read;
  return frames;
}

const std::vector<FrameLog>& LogB() {
  static std::vector<FrameLog> frames;
  static bool read = ReadFrameLog(SHOW_LOG_B, &frames);
  (void)read;
  return frames;
}

int Compare(const FrameLog& f, int song, int order, int row) {
  if (f.song != song) return f.song < song ? -1 : 1;
  if (f.order != order) return f.order < order ? -1 : 1;
  if (f.row != row) return f.row < row ? -1 : 1;
  return 0;
}

// Index of the first frame after which the song stage is `stage`, or -1.
long FirstFrameOfStage(const std::vector<FrameLog>& frames, int stage) {
  for (size_t i = 0; i < frames.size(); ++i)
    if (frames[i].stage == stage) return static_cast<long>(i);
  return -1;
}

bool Black(const FrameLog& f) { return f.meanR + f.meanG + f.meanB < 0.01f && f.lit == 0.0f; }

// The crash text shows on frames whose blink counter ends at 6 to 10, or at 0 after reaching 11.
bool BlinkShows(int counterAfter) { return counterAfter > 5 || counterAfter == 0; }

const std::vector<FrameLog>& LogSparse() {
  static std::vector<FrameLog> frames;
  static bool read = ReadFrameLog(SHOW_LOG_SPARSE, &frames);
  (void)read;
  return frames;
}

class ShowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(LogA().size(), 10000u) << "no usable frame log at " << SHOW_LOG_A;
  }
  const std::vector<FrameLog>& frames = LogA();
};

TEST_F(ShowTest, TwoCapturesAreIdenticalFrameByFrame) {
  const std::vector<FrameLog>& b = LogB();
  ASSERT_EQ(frames.size(), b.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    ASSERT_EQ(frames[i].pixelHash, b[i].pixelHash) << "picture of frame " << i;
    ASSERT_EQ(frames[i].audioHash, b[i].audioHash) << "sound of frame " << i;
  }
}

// A capture that draws only the frames it keeps (here every 97th) gets exactly the pictures and
// sound of a capture that draws them all: no frame depends on what the one before left behind.
TEST_F(ShowTest, SkippingUnseenPicturesChangesNoKeptFrame) {
  const std::vector<FrameLog>& sparse = LogSparse();
  ASSERT_GT(sparse.size(), frames.size() / 97 - 2);
  for (const FrameLog& s : sparse) {
    ASSERT_EQ(s.index % 97, 0u);
    ASSERT_LT(s.index, frames.size());
    const FrameLog& full = frames[s.index];
    ASSERT_EQ(Compare(full, s.song, s.order, s.row), 0) << "frame " << s.index;
    EXPECT_EQ(full.pixelHash, s.pixelHash) << "picture of frame " << s.index << ", section " << s.section;
    EXPECT_EQ(full.audioHash, s.audioHash) << "sound of frame " << s.index;
  }
}

TEST_F(ShowTest, IntroLogoBrightensForNineFramesThenHolds) {
  for (int i = 0; i < 40; ++i) ASSERT_EQ(frames[i].section, 0) << "frame " << i << " is not the intro";
  for (int i = 1; i < 9; ++i)
    EXPECT_GT(frames[i].logoLuma, frames[i - 1].logoLuma + 1.0f) << "frame " << i;
  const float full = frames[9].logoLuma;
  EXPECT_GT(full, 8.0f * frames[0].logoLuma);
  // The bee is still a speck far behind the logo: the lettering keeps its brightness.
  for (int i = 10; i < 40; ++i) EXPECT_NEAR(frames[i].logoLuma, full, 0.5f) << "frame " << i;
}

TEST_F(ShowTest, SecondSongStartsAtOrder35Row17UnderTheRedTint) {
  long i = FirstFrameOfStage(frames, 1);
  ASSERT_GT(i, 0);
  const FrameLog& sw = frames[static_cast<size_t>(i)];
  EXPECT_EQ(Compare(sw, 1, 35, 17), 0) << sw.song << ":" << sw.order << ":" << sw.row;
  EXPECT_LT(Compare(frames[static_cast<size_t>(i - 1)], 1, 35, 17), 0);
  // The switch frame already draws the second song's first section, tinted red.
  EXPECT_EQ(sw.fade, 150);
  EXPECT_GT(sw.meanR, 2.0f * sw.meanG);
  EXPECT_GT(sw.meanR, 2.0f * sw.meanB);
  EXPECT_GT(sw.meanR, 40.0f);
  for (size_t k = 0; k < static_cast<size_t>(i); ++k) ASSERT_LE(frames[k].order, 35) << "frame " << k;
}

TEST_F(ShowTest, ThirdSongStartsAtSecondSongOrder10Row2) {
  long i = FirstFrameOfStage(frames, 2);
  ASSERT_GT(i, 0);
  EXPECT_EQ(Compare(frames[static_cast<size_t>(i)], 2, 10, 2), 0);
  EXPECT_LT(Compare(frames[static_cast<size_t>(i - 1)], 2, 10, 2), 0);
  EXPECT_EQ(frames[static_cast<size_t>(i)].fade, 150);
}

TEST_F(ShowTest, RedTintCoversTheSecondSongsFirstFourOrders) {
  int tinted = 0;
  for (const FrameLog& f : frames) {
    if (f.stage != 1 || f.song != 2 || f.order > 3) continue;
    ++tinted;
    ASSERT_GT(f.meanR, f.meanG + 20.0f) << "frame " << f.index;
    ASSERT_GT(f.meanR, f.meanB + 20.0f) << "frame " << f.index;
  }
  EXPECT_GT(tinted, 1000);
}

// The first song's fade from order 34 row 48 reaches black and silence before the switch.
TEST_F(ShowTest, FirstSongFadesToBlackAndSilence) {
  long sw = FirstFrameOfStage(frames, 1);
  ASSERT_GT(sw, 0);
  long fadeStart = -1, zero = -1;
  for (long i = 0; i < sw; ++i) {
    const FrameLog& f = frames[static_cast<size_t>(i)];
    if (fadeStart < 0 && f.fade < 150) fadeStart = i;
    if (zero < 0 && f.fade == 0) zero = i;
  }
  ASSERT_GE(fadeStart, 0);
  EXPECT_EQ(Compare(frames[static_cast<size_t>(fadeStart)], 1, 34, 48), 0);
  EXPECT_LT(Compare(frames[static_cast<size_t>(fadeStart - 1)], 1, 34, 48), 0);
  // One step a frame.
  for (long i = fadeStart; i < zero; ++i)
    ASSERT_EQ(frames[static_cast<size_t>(i)].fade, 149 - (i - fadeStart)) << "frame " << i;
  ASSERT_GT(zero, 0) << "the fade never reached 0";
  ASSERT_GT(sw - zero, 10) << "too few frames at the end of the fade to check";
  // From the frame after the volume reached 0 the picture is black and the sound silent.
  for (long i = zero + 1; i < sw; ++i) {
    const FrameLog& f = frames[static_cast<size_t>(i)];
    EXPECT_TRUE(Black(f)) << "frame " << i << " mean " << f.meanR << "," << f.meanG << "," << f.meanB;
    EXPECT_EQ(f.audioPeak, 0) << "frame " << i;
  }
  // Before the fade, the music is loud.
  int peak = 0;
  for (long i = fadeStart - 200; i < fadeStart; ++i) peak = std::max(peak, frames[static_cast<size_t>(i)].audioPeak);
  EXPECT_GT(peak, 8000);
}

// The second song fades two steps a frame and stops at 2: nearly black, nearly silent.
TEST_F(ShowTest, SecondSongFadesToNearBlackAndNearSilence) {
  long sw = FirstFrameOfStage(frames, 2);
  ASSERT_GT(sw, 0);
  long bottom = -1;
  for (long i = FirstFrameOfStage(frames, 1); i < sw; ++i)
    if (frames[static_cast<size_t>(i)].fade == 2) {
      bottom = i;
      break;
    }
  ASSERT_GT(bottom, 0) << "the second song's fade never reached 2";
  ASSERT_GT(sw - bottom, 10);
  for (long i = bottom + 1; i < sw; ++i) {
    const FrameLog& f = frames[static_cast<size_t>(i)];
    // The frame times 2/150: no channel above 4 of 255.
    EXPECT_LT(std::max({f.meanR, f.meanG, f.meanB}), 4.0f) << "frame " << i;
    EXPECT_LT(f.audioPeak, 600) << "frame " << i;
  }
}

// The third song's fade ends the show: black and silent for the last two seconds.
TEST_F(ShowTest, ShowEndsInBlackAndSilence) {
  long zero = -1;
  for (long i = FirstFrameOfStage(frames, 2); i < static_cast<long>(frames.size()); ++i)
    if (frames[static_cast<size_t>(i)].fade == 0) {
      zero = i;
      break;
    }
  ASSERT_GT(zero, 0);
  ASSERT_GT(static_cast<long>(frames.size()) - zero, 150);  // two seconds of 10 ms frames
  for (size_t i = static_cast<size_t>(zero) + 1; i < frames.size(); ++i) {
    EXPECT_TRUE(Black(frames[i])) << "frame " << i;
    EXPECT_EQ(frames[i].audioPeak, 0) << "frame " << i;
  }
}

TEST_F(ShowTest, CrashMessagesBlinkInTheirTextArea) {
  int shown = 0, hidden = 0;
  for (const FrameLog& f : frames) {
    // The crash scene before its fade (from order 9 the picture darkens).
    if (f.stage != 1 || f.song != 2 || f.order < 4 || f.order >= 9) continue;
    if (BlinkShows(f.crashBlink)) {
      ++shown;
      ASSERT_GT(f.crashTextWhite, 1000) << "frame " << f.index << " blink " << f.crashBlink;
    } else {
      ++hidden;
      ASSERT_LT(f.crashTextWhite, 50) << "frame " << f.index << " blink " << f.crashBlink;
    }
  }
  EXPECT_GT(shown, 500);
  EXPECT_GT(hidden, 400);
}

// Each greeting line flies out of the tunnel; when it is close its big white letters light the
// middle of the frame far more than the tunnel and its particles do while the line is still deep.
TEST_F(ShowTest, GreetingLinesAppearOneAfterAnother) {
  std::map<int, int> brightestNear;         // line -> most near-white pixels while close
  std::map<int, std::vector<int>> whileFar;  // line -> near-white pixels while deep in the tunnel
  for (const FrameLog& f : frames) {
    if (f.section != 9) continue;  // the greetings tunnel
    if (f.greetZ > -60 && f.greetZ <= 0) {
      int& best = brightestNear[f.greetLine];
      best = std::max(best, f.centreWhite);
    } else if (f.greetZ < -300) {
      whileFar[f.greetLine].push_back(f.centreWhite);
    }
  }
  ASSERT_GE(brightestNear.size(), 12u) << "not every greeting line came close";
  for (auto& [line, far] : whileFar) {
    ASSERT_TRUE(brightestNear.count(line)) << "line " << line;
    std::sort(far.begin(), far.end());
    const int farMedian = far[far.size() / 2];
    EXPECT_GT(brightestNear[line], 1.5 * farMedian + 2000) << "greeting line " << line;
  }
}

// The notes rise with their scroll offset, one unit of the 480-unit grid a pixel here: on every
// frame the rows where the offset puts a text line hold the crisp edges of glyphs, the rows where
// it puts a blank line hardly any. A block that lagged, led or stood still would soon swap them.
TEST_F(ShowTest, NotesRiseOverTheClosingScene) {
  int checked = 0, matched = 0;
  float firstScroll = -1, lastScroll = -1;
  for (const FrameLog& f : frames) {
    if (f.stage != 2 || f.fade != 150 || f.notesTextEdges < 0 || f.notesBlankEdges < 0) continue;
    // Enough of the block on screen to tell text from blank: from line 4 to past line 9.
    if (f.notesScroll < 200.0f || f.notesScroll > 480.0f + 20.0f * 4) continue;
    ++checked;
    if (firstScroll < 0) firstScroll = f.notesScroll;
    lastScroll = f.notesScroll;
    if (f.notesTextEdges > 10.0f && f.notesTextEdges > 5.0f * f.notesBlankEdges) ++matched;
  }
  ASSERT_GT(checked, 400);
  EXPECT_GT(lastScroll - firstScroll, 300.0f);
  EXPECT_GE(matched, checked * 98 / 100) << matched << " of " << checked << " frames";
}

// Every section draws real pictures: lit, and not one flat colour.
TEST_F(ShowTest, EverySectionDrawsRealContent) {
  std::map<int, std::vector<const FrameLog*>> bySection;
  for (const FrameLog& f : frames)
    if (f.fade == 150) bySection[f.section].push_back(&f);
  // Section 13 (order 35) lies wholly inside the fade and 14 is never reached.
  const int drawnSections[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 16, 17, 18, 19, 20};
  for (int s : drawnSections) {
    const auto it = bySection.find(s);
    ASSERT_NE(it, bySection.end()) << "section " << s << " never drawn";
    std::vector<float> lit, spread;
    for (const FrameLog* f : it->second) {
      lit.push_back(f->lit);
      spread.push_back(f->lumaStd);
    }
    std::sort(lit.begin(), lit.end());
    std::sort(spread.begin(), spread.end());
    EXPECT_GT(lit[lit.size() / 2], 0.05f) << "section " << s << ": mostly black";
    EXPECT_GT(spread[spread.size() / 2], 8.0f) << "section " << s << ": flat";
  }
}

}  // namespace
