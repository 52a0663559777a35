// The music library when its output stops delivering mid-show: the position goes on with the
// millisecond clock from where it was heard, pause still holds it, the output comes back about
// once a second and plays on from the clock's place, and KESTRALUNE_TRACE tells the story.
// Losses are simulated (SoundSimulateOutputLoss) on the host-driven output, whose rendering is
// sample-exact, and once on SDL's dummy device. Every clock is the virtual one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/sound.h"
#include "sound_fixture.h"

namespace {

using namespace sound_fixture;

constexpr int kOrders = 3;
constexpr int kPassRows = kOrders * 64;  // the module loops after this many rows
constexpr uint32_t kStallLimitMs = 300;  // the host output has no buffer of its own
constexpr uint32_t kRetryMs = 1000;
constexpr uint32_t kStepMs = 250;

// Row of the pass being heard, 0..kPassRows-1.
int HeardRow(MusicModule* module) { return FMUSIC_GetOrder(module) * 64 + FMUSIC_GetRow(module); }

// Frames the clock accounts for in `ms`.
uint64_t FramesOfMs(uint64_t ms) { return ms * kRate / 1000; }

// Reads the heard row after each step of a run and holds it to the frame that should be heard:
// within one row of it, and never behind the reading before.
struct RowWatch {
  MusicModule* module;
  int last = -1;

  void Check(uint64_t heardFrame, const std::string& when) {
    const int row = HeardRow(module);
    const int expected = static_cast<int>(heardFrame / kFramesPerRow % kPassRows);
    const int off = (row - expected + kPassRows) % kPassRows;
    EXPECT_TRUE(off <= 1 || off >= kPassRows - 1) << when << ": row " << row << ", expected " << expected;
    if (last >= 0) {
      // Steps are far shorter than half a pass: a larger step forward is a step back.
      const int step = (row - last + kPassRows) % kPassRows;
      EXPECT_LT(step, kPassRows / 2) << when << ": went back from row " << last << " to " << row;
    }
    last = row;
  }
};

class SoundLossTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("KESTRALUNE_TRACE");
    SoundReset();
    ClockSetVirtual(true, 10000);
    SoundSetOutputMode(SoundOutputHost);
    ASSERT_TRUE(FSOUND_Init(kRate, 64, 0));
  }
  void TearDown() override {
    SoundReset();
    ClockSetVirtual(false);
    unsetenv("KESTRALUNE_TRACE");
  }

  // Switches the loss on and moves the clock until the output is noticed lost, checking that
  // the position holds meanwhile (no jump forward). `heard` is the frame heard before.
  void LoseOutput(RowWatch& watch, uint64_t heard) {
    SoundSimulateOutputLoss(true);
    ClockAdvance(kStallLimitMs);
    watch.Check(heard, "at the stall limit");
    EXPECT_FALSE(SoundOutputIsLost()) << "lost before the stall limit";
    ClockAdvance(1);
    watch.Check(heard, "as the loss is noticed");
    ASSERT_TRUE(SoundOutputIsLost());
  }

  // Moves the clock `ms` in steps, checking the row after each; returns the frame heard then.
  uint64_t FollowClock(RowWatch& watch, uint64_t heard, uint32_t ms, const std::string& what) {
    const uint32_t step = std::max(kStepMs, ms / 16);
    for (uint32_t done = 0; done < ms;) {
      const uint32_t n = std::min(step, ms - done);
      ClockAdvance(n);
      done += n;
      heard += FramesOfMs(n);
      watch.Check(heard, what + " " + std::to_string(done) + " ms");
    }
    return heard;
  }

  // Allows the output back and moves the clock until it returns, at most one retry period
  // later; returns the frame heard then.
  uint64_t RecoverOutput(RowWatch& watch, uint64_t heard) {
    SoundSimulateOutputLoss(false);
    for (uint32_t waited = 0; SoundOutputIsLost() && waited <= kRetryMs; waited += kStepMs) {
      ClockAdvance(kStepMs);
      heard += FramesOfMs(kStepMs);
      watch.Check(heard, "waiting for the output, " + std::to_string(waited + kStepMs) + " ms");
    }
    EXPECT_FALSE(SoundOutputIsLost()) << "the output did not come back within a retry period";
    return heard;
  }
};

// Loss, clock, return, over spans that stay in a pattern, cross patterns, cross the module's
// loop and run for several passes. After the return the output plays exactly the samples an
// output that never stopped would play at the same place.
TEST_F(SoundLossTest, PositionFollowsTheClockThroughALossAndPlaysOnFromThere) {
  struct Case {
    const char* what;
    int rowsBefore;   // rendered before the loss (and half a row more)
    uint32_t lostMs;  // clock time lost, counted from when the loss is noticed
    int rowsAfter;    // rendered after the return
  };
  const Case cases[] = {
      {"at the start", 0, 1200, 4},
      {"within a pattern", 10, 1500, 5},
      {"across a pattern boundary", 60, 2000, 10},
      {"across the module's loop", 180, 3000, 20},
      {"several passes", 5, 60000, 3},
  };
  const std::vector<uint8_t> bytes = MakeModule(kOrders);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MusicModule* module = Load(bytes);
    ASSERT_TRUE(FMUSIC_PlaySong(module));
    RowWatch watch{module};
    uint64_t heard = static_cast<uint64_t>(c.rowsBefore) * kFramesPerRow + kFramesPerRow / 2;
    Render(static_cast<int>(heard));
    watch.Check(heard, "before the loss");

    LoseOutput(watch, heard);
    int16_t frame[2];
    EXPECT_EQ(SoundRender(frame, 1), 0) << "a lost output renders nothing";
    heard = FollowClock(watch, heard, c.lostMs, "lost for");
    heard = RecoverOutput(watch, heard);

    const int after = c.rowsAfter * kFramesPerRow;
    const std::vector<int16_t> played = Render(after);
    watch.Check(heard + after, "after the return");

    // The same module, fresh, played through without a loss up to the same place.
    FMUSIC_StopSong(module);
    MusicModule* reference = Load(bytes);
    ASSERT_TRUE(FMUSIC_PlaySong(reference));
    const std::vector<int16_t> through = Render(static_cast<int>(heard) + after);
    ASSERT_GT(Rms(played), 1000.0);
    ASSERT_EQ(played.size(), static_cast<size_t>(after) * 2);
    EXPECT_TRUE(std::equal(played.begin(), played.end(), through.end() - played.size()))
        << "the output did not go on from the place the clock had reached";
    FMUSIC_FreeSong(module);
    FMUSIC_FreeSong(reference);
  }
}

// Pause holds the position whether it comes during the loss or before it; a paused show whose
// output delivers nothing is not lost until the music plays again.
TEST_F(SoundLossTest, PauseHoldsThePositionThroughALoss) {
  MusicModule* module = Load(MakeModule(kOrders));
  ASSERT_TRUE(FMUSIC_PlaySong(module));
  RowWatch watch{module};
  uint64_t heard = 10 * kFramesPerRow + kFramesPerRow / 2;
  Render(static_cast<int>(heard));

  // Paused during the loss: held for as long as it stays paused, and after the return.
  LoseOutput(watch, heard);
  heard = FollowClock(watch, heard, 1200, "lost for");
  ASSERT_TRUE(FMUSIC_SetPaused(module, 1));
  const int held = HeardRow(module);
  ClockAdvance(5000);
  EXPECT_EQ(HeardRow(module), held);
  SoundSimulateOutputLoss(false);
  ClockAdvance(kRetryMs);
  EXPECT_EQ(HeardRow(module), held);
  EXPECT_FALSE(SoundOutputIsLost());
  EXPECT_EQ(Rms(Render(2 * kFramesPerRow)), 0.0);
  EXPECT_EQ(HeardRow(module), held);
  ASSERT_TRUE(FMUSIC_SetPaused(module, 0));
  EXPECT_GT(Rms(Render(2 * kFramesPerRow)), 1000.0);
  EXPECT_EQ(HeardRow(module), held + 2);

  // Paused before the loss: no loss is counted while paused, the position stays put, and the
  // loss counts from the music's return.
  ASSERT_TRUE(FMUSIC_SetPaused(module, 1));
  const int before = HeardRow(module);
  SoundSimulateOutputLoss(true);
  ClockAdvance(5000);
  EXPECT_EQ(HeardRow(module), before);
  EXPECT_FALSE(SoundOutputIsLost());
  ASSERT_TRUE(FMUSIC_SetPaused(module, 0));
  ClockAdvance(kStallLimitMs);
  EXPECT_EQ(HeardRow(module), before);
  EXPECT_FALSE(SoundOutputIsLost());
  ClockAdvance(1);
  EXPECT_EQ(HeardRow(module), before);
  EXPECT_TRUE(SoundOutputIsLost());
  ClockAdvance(12 * 120);  // 12 rows
  EXPECT_EQ(HeardRow(module), before + 12);
}

// The outputs that must never lose their place: the host output of frame-exact capture when no
// loss is simulated (however long the clock runs between renders, and however often it is
// asked, the bytes are those of an uninterrupted render) and the silent output, which follows
// the clock anyway.
TEST_F(SoundLossTest, OutputsThatNeverLoseTheirPlace) {
  setenv("KESTRALUNE_TRACE", "1", 1);
  const std::vector<uint8_t> bytes = MakeModule(kOrders);
  const int frames = 8 * kFramesPerRow;
  MusicModule* reference = Load(bytes);
  ASSERT_TRUE(FMUSIC_PlaySong(reference));
  const std::vector<int16_t> through = Render(frames);
  FMUSIC_FreeSong(reference);

  // Host output, no simulated loss: long gaps of clock between pieces, queries in between.
  testing::internal::CaptureStderr();
  MusicModule* module = Load(bytes);
  ASSERT_TRUE(FMUSIC_PlaySong(module));
  std::vector<int16_t> pieces(static_cast<size_t>(frames) * 2);
  for (int done = 0, k = 0; done < frames; ++k) {
    const int n = std::min(kFramesPerRow, frames - done);
    ASSERT_EQ(SoundRender(pieces.data() + done * 2, n), n);
    done += n;
    const int row = HeardRow(module);
    ClockAdvance(k % 2 ? 5000 : 400);
    EXPECT_EQ(HeardRow(module), row) << "the host output moved without rendering";
    EXPECT_FALSE(SoundOutputIsLost());
  }
  EXPECT_EQ(pieces, through);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  // Silent output with a simulated loss: it has nothing to lose and follows the clock.
  SoundReset();
  SoundSetOutputMode(SoundOutputSilent);
  ASSERT_TRUE(FSOUND_Init(kRate, 64, 0));
  testing::internal::CaptureStderr();
  module = Load(bytes);
  ASSERT_TRUE(FMUSIC_PlaySong(module));
  SoundSimulateOutputLoss(true);
  RowWatch watch{module};
  uint64_t heard = 0;
  for (int k = 0; k < 8; ++k) {
    ClockAdvance(700);
    heard += FramesOfMs(700);
    watch.Check(heard, "silent output");
    EXPECT_FALSE(SoundOutputIsLost());
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// What KESTRALUNE_TRACE prints: the loss with the heard position, one line for the attempts
// that fail however many there are, the return with the position it goes on from; nothing
// without the variable. Attempts come once a second.
TEST_F(SoundLossTest, TraceTellsTheLossAndTheReturn) {
  struct Case {
    bool trace;
    int failedAttempts;
  };
  const Case cases[] = {{true, 0}, {true, 3}, {false, 2}};
  const std::vector<uint8_t> bytes = MakeModule(kOrders);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.trace ? "traced, " : "untraced, ") + std::to_string(c.failedAttempts) + " failed attempts");
    if (c.trace) setenv("KESTRALUNE_TRACE", "1", 1);
    else unsetenv("KESTRALUNE_TRACE");
    MusicModule* module = Load(bytes);
    ASSERT_TRUE(FMUSIC_PlaySong(module));
    const uint64_t lostAt = 74 * kFramesPerRow + kFramesPerRow / 2;  // order 1 row 10
    Render(static_cast<int>(lostAt));

    testing::internal::CaptureStderr();
    SoundSimulateOutputLoss(true);
    ClockAdvance(kStallLimitMs + 1);
    FMUSIC_GetOrder(module);
    for (int k = 0; k < c.failedAttempts; ++k) {
      ClockAdvance(kRetryMs);
      FMUSIC_GetOrder(module);
    }
    // The next attempt comes a whole retry period after the one before, not sooner.
    SoundSimulateOutputLoss(false);
    ClockAdvance(kRetryMs - 1);
    FMUSIC_GetOrder(module);
    EXPECT_TRUE(SoundOutputIsLost()) << "an attempt within a second of the one before";
    ClockAdvance(1);
    FMUSIC_GetOrder(module);
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_FALSE(SoundOutputIsLost());

    std::string expected;
    if (c.trace) {
      const uint64_t backAt = lostAt + FramesOfMs(uint64_t(kRetryMs) * (c.failedAttempts + 1));
      const int backRow = static_cast<int>(backAt / kFramesPerRow % kPassRows);
      expected = "sound output lost at order 1 row 10; the music position follows the clock\n";
      if (c.failedAttempts > 0)
        expected += "sound output not back yet (loss simulated); trying again every second\n";
      expected += "sound output back on host output at order " + std::to_string(backRow / 64) + " row " +
                  std::to_string(backRow % 64) + "\n";
    }
    EXPECT_EQ(said, expected);
    FMUSIC_FreeSong(module);
  }
}

// SDL's dummy device: its callback stops counting as delivery under the simulated loss, the
// loss is noticed one buffer plus the stall limit later, the position follows the clock, and
// the default device is opened again. The dummy thread runs in real time, so only what the
// virtual clock decides is checked.
TEST(SoundLossDeviceTest, DummyDeviceLostAndReopened) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("KESTRALUNE_TRACE", "1", 1);
  SoundReset();
  ClockSetVirtual(true, 10000);
  // The default 500 ms asks for a 16384-frame buffer (371 ms, three rows): a device that came
  // back a buffer behind the clock would show.
  ASSERT_TRUE(FSOUND_Init(kRate, 64, 0)) << "error " << FSOUND_GetError();
  const uint32_t stallLimit = 16384 * 1000 / kRate + kStallLimitMs;
  MusicModule* module = Load(MakeModule(kOrders));
  ASSERT_TRUE(FMUSIC_PlaySong(module));

  testing::internal::CaptureStderr();
  SoundSimulateOutputLoss(true);
  ClockAdvance(stallLimit);
  HeardRow(module);
  EXPECT_FALSE(SoundOutputIsLost()) << "lost before one buffer and the stall limit";
  ClockAdvance(1);
  const int lostRow = HeardRow(module);
  ASSERT_TRUE(SoundOutputIsLost());

  // NOTE: the song started behind whatever the device had queued before it, so right after the
  // start the heard row can still be 0; ten rows on, the clock has carried it well in.
  ClockAdvance(10 * 120);
  const int midRow = HeardRow(module);
  ClockAdvance(10 * 120);
  const int laterRow = HeardRow(module);
  EXPECT_GE(midRow, lostRow);
  EXPECT_GE(laterRow - midRow, 9);
  EXPECT_LE(laterRow - midRow, 11);
  ClockAdvance(kRetryMs);  // an attempt, refused while the loss is simulated
  EXPECT_TRUE(SoundOutputIsLost());
  SoundSimulateOutputLoss(false);
  ClockAdvance(kRetryMs);
  HeardRow(module);
  EXPECT_FALSE(SoundOutputIsLost());
  const std::string said = testing::internal::GetCapturedStderr();

  const std::string lostLine = "sound output lost at order 0 row " + std::to_string(lostRow) +
                               "; the music position follows the clock\n";
  EXPECT_EQ(said.find(lostLine), 0u) << said;
  EXPECT_NE(said.find("sound output not back yet (loss simulated)"), std::string::npos) << said;
  // The device comes back where the clock has brought the music: two retry periods, 16.7 rows.
  const std::string backLine = "sound output back on Default device (dummy) at order 0 row ";
  const size_t back = said.find(backLine);
  ASSERT_NE(back, std::string::npos) << said;
  const int backRow = std::atoi(said.c_str() + back + backLine.size());
  EXPECT_GE(backRow - laterRow, 16);
  EXPECT_LE(backRow - laterRow, 17);
  EXPECT_GE(HeardRow(module), backRow) << "the reopened device went back";
  SoundReset();
  ClockSetVirtual(false);
  unsetenv("KESTRALUNE_TRACE");
}

}  // namespace
