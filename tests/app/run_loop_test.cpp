// The run loop's frame-rate measurement and limiter against the virtual clock, the wrap of
// the 32-bit millisecond clock included.
#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app/run_loop.h"
#include "demo/demo_state.h"
#include "platform/clock.h"

namespace {

struct ReadCounter {
  int reads = 0;
  uint32_t step = 0;  // the clock moves this much on every reading
};
ReadCounter counter;

void CountRead() {
  counter.reads++;
  ClockAdvance(counter.step);
}

class RunLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppStateReset();
    ShowStateReset();
    RunLoopReset();
    counter = ReadCounter{};
    ClockSetReadHook(CountRead);
  }
  void TearDown() override {
    ClockSetReadHook(nullptr);
    ClockSetVirtual(false);
  }
};

TEST_F(RunLoopTest, MeasurementWindowClosesOnTheFirstFrameAfterASecond) {
  ClockSetVirtual(true, 5000);
  runLoop.fpsWindowStart = 5000;
  show.frameMs = 10;
  // 100 frames of 10 ms: the window is 1000 ms exactly after the hundredth and stays open.
  for (int i = 0; i < 100; ++i) {
    RunLoopFrameStart();
    ClockAdvance(10);
  }
  EXPECT_EQ(runLoop.fpsValue, 0u);  // 0 until more than 1000 ms have passed
  EXPECT_EQ(runLoop.fpsFrames, 100u);
  uint32_t deadline = RunLoopFrameStart();  // elapsed 1000: still open
  EXPECT_EQ(runLoop.fpsValue, 0u);
  EXPECT_EQ(deadline, 6010u);
  ClockAdvance(1);
  RunLoopFrameStart();  // elapsed 1001 > 1000: 102 frames over 1001 ms
  EXPECT_EQ(runLoop.fpsValue, 102u * 1000u / 1001u);
  EXPECT_EQ(runLoop.fpsFrames, 0u);
  EXPECT_EQ(runLoop.fpsWindowStart, 6001u);
}

TEST_F(RunLoopTest, FrameStartReadsTheClockThreeTimesWhenTheWindowCloses) {
  ClockSetVirtual(true, 0);
  counter.step = 1;
  show.frameMs = 12;
  RunLoopFrameStart();
  EXPECT_EQ(counter.reads, 2);  // elapsed, deadline
  ClockAdvance(2000);
  counter.reads = 0;
  uint32_t deadline = RunLoopFrameStart();
  EXPECT_EQ(counter.reads, 3);  // elapsed, deadline, new window start
  // The deadline comes from the second reading; the window start from the third.
  EXPECT_EQ(deadline, runLoop.fpsWindowStart - 1 + 12);
}

TEST_F(RunLoopTest, LimiterSleepsUntilTheDeadline) {
  ClockSetVirtual(true, 1000);
  counter.step = 1;
  RunLoopLimit(1016);
  // One reading (1001), a sleep of the 15 ms left, one reading past the deadline: no spinning.
  EXPECT_EQ(counter.reads, 2);
  EXPECT_GE(timeGetTime(), 1016u);
  // A deadline already passed costs one reading.
  counter.reads = 0;
  RunLoopLimit(500);
  EXPECT_EQ(counter.reads, 1);
}

TEST_F(RunLoopTest, ClockWrap) {
  // Elapsed time across the wrap stays right.
  ClockSetVirtual(true, 0xFFFFFF00u);
  runLoop.fpsWindowStart = 0xFFFFFF00u;
  show.frameMs = 16;
  runLoop.fpsFrames = 75;
  ClockAdvance(0x100 + 1000);  // now 1000, 1256 ms after the window began
  RunLoopFrameStart();
  EXPECT_EQ(runLoop.fpsValue, 76u * 1000u / 1256u);
  EXPECT_EQ(runLoop.fpsWindowStart, 1000u);

  // A deadline whose sum wraps past zero is waited for exactly, and so is one the clock wraps
  // past during the wait (a plain unsigned comparison would spin for 49.7 days on that one).
  ClockSetVirtual(true, 0xFFFFFFF8u);
  counter.step = 0;
  uint32_t deadline = RunLoopFrameStart();
  EXPECT_EQ(deadline, 8u);
  RunLoopLimit(deadline);
  EXPECT_EQ(timeGetTime(), 8u);
  ClockSetVirtual(true, 0xFFFFFFF0u);
  RunLoopLimit(0xFFFFFFFCu);
  EXPECT_EQ(timeGetTime(), 0xFFFFFFFCu);
  ClockSetVirtual(true, 2u);  // the clock wrapped past a deadline: reached, no wait
  counter.reads = 0;
  RunLoopLimit(0xFFFFFFFCu);
  EXPECT_EQ(counter.reads, 1);
  EXPECT_EQ(timeGetTime(), 2u);
}

// A display for the paced loop: presenting waits `refreshMs` for the next refresh (vsync),
// drawing takes `drawMs`, an unseen frame `unseenMs`; every frame may set the next period.
struct PacedDisplay {
  uint32_t refreshMs = 16;
  uint32_t drawMs = 0;
  uint32_t unseenMs = 0;
  int32_t nextPeriod = 0;  // non-zero: the frame sets show.frameMs to it, as the timeline does
  uint64_t steps = 0;      // frames run, drawn or not
};
PacedDisplay display;

void PacedDraw() {
  display.steps++;
  ClockAdvance(display.drawMs);
  if (display.nextPeriod) show.frameMs = display.nextPeriod;
}
void PacedUnseen() {
  display.steps++;
  ClockAdvance(display.unseenMs);
  if (display.nextPeriod) show.frameMs = display.nextPeriod;
}
void PacedPresent() {
  // vsync: the swap returns at the next refresh
  const uint32_t now = timeGetTime();
  ClockAdvance(display.refreshMs - now % display.refreshMs);
}
constexpr RunLoopFrameHooks kPacedHooks{PacedDraw, PacedUnseen, PacedPresent};

// Runs the paced loop for `ms` of clock time from `start`.
void RunPacedFor(uint32_t start, uint32_t ms) {
  ClockSetVirtual(true, start);
  runLoop.nextFrame = start;
  runLoop.fpsWindowStart = start;
  while (static_cast<int32_t>(timeGetTime() - (start + ms)) < 0) RunLoopPacedPass(kPacedHooks);
}

TEST_F(RunLoopTest, PacedLoopHoldsTheDesignedSpeedAtTheRefreshRate) {
  struct Case {
    const char* name;
    int32_t frameMs;
    uint32_t refreshMs, drawMs, unseenMs;
    uint32_t start;
    uint64_t drawnAtLeast, drawnAtMost;  // in the 5 s run
  } cases[] = {
      // Short periods: one drawn frame a refresh, the rest stepped unseen.
      {"3 ms frames at 60 Hz", 3, 16, 2, 0, 1000, 300, 315},
      {"6 ms frames at 60 Hz", 6, 16, 4, 1, 1000, 300, 315},
      // A period longer than a refresh: every frame is drawn, none unseen.
      {"25 ms frames at 60 Hz", 25, 16, 3, 0, 1000, 199, 201},
      // A machine too slow to draw a frame a refresh: still the designed number of frames.
      {"6 ms frames, 40 ms to draw", 6, 16, 40, 1, 1000, 70, 90},
      // Across the wrap of the 32-bit clock.
      {"10 ms frames over the wrap", 10, 16, 2, 0, 0xFFFFF000u, 300, 315},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunLoopReset();
    display = PacedDisplay{c.refreshMs, c.drawMs, c.unseenMs, 0, 0};
    show.frameMs = c.frameMs;
    RunPacedFor(c.start, 5000);
    // The show advanced by its own periods: 5 s of clock is 5000 / frameMs frames, give or
    // take the frames of the pass that crossed the end.
    const double designed = 5000.0 / c.frameMs;
    EXPECT_NEAR(static_cast<double>(display.steps), designed, designed * 0.02 + 8);
    EXPECT_EQ(display.steps, runLoop.framesDrawn + runLoop.framesUnseen);
    EXPECT_GE(runLoop.framesDrawn, c.drawnAtLeast);
    EXPECT_LE(runLoop.framesDrawn, c.drawnAtMost);
    EXPECT_EQ(runLoop.stalls, 0u);
    EXPECT_LE(runLoop.fpsValue, 1000u / c.refreshMs + 1);  // the rate shown counts drawn frames
  }
}

TEST_F(RunLoopTest, PacedLoopReadsThePeriodBeforeEachFrame) {
  // Every frame asks for 20 ms from the next one on: the first frame lasts the 5 ms it started with.
  display = PacedDisplay{16, 0, 0, 20, 0};
  show.frameMs = 5;
  ClockSetVirtual(true, 0);
  runLoop.nextFrame = 0;
  RunLoopPacedPass(kPacedHooks);  // at 0: frame 0 (5 ms) drawn, presented at 16
  EXPECT_EQ(runLoop.nextFrame, 5u);
  RunLoopPacedPass(kPacedHooks);  // at 16: frame 1 started at 5 and lasts 20: drawn
  EXPECT_EQ(runLoop.nextFrame, 25u);
  EXPECT_EQ(runLoop.framesUnseen, 0u);
}

TEST_F(RunLoopTest, PacedLoopResumesAfterAStallWithoutABurst) {
  // A minute stopped (SIGSTOP, a suspended laptop, an hour minimised): the next pass draws one
  // frame and goes on from the present instead of stepping through 10000 frames.
  display = PacedDisplay{16, 1, 0, 0, 0};
  show.frameMs = 6;
  RunPacedFor(1000, 500);
  const uint64_t before = display.steps;
  ClockAdvance(60000);
  RunLoopPacedPass(kPacedHooks);
  EXPECT_EQ(display.steps, before + 1);
  EXPECT_EQ(runLoop.stalls, 1u);
  // Then the designed speed again: 1 s, about 166 frames.
  const uint32_t resumed = timeGetTime();
  const uint64_t after = display.steps;
  while (static_cast<int32_t>(timeGetTime() - (resumed + 1000)) < 0) RunLoopPacedPass(kPacedHooks);
  EXPECT_NEAR(static_cast<double>(display.steps - after), 1000.0 / 6, 6.0);
  EXPECT_EQ(runLoop.stalls, 1u);
}

TEST_F(RunLoopTest, PacedLoopRunsSlowWhenItsFramesCostMoreThanTheyLast) {
  // Each unseen frame takes longer than its period: the loop can never catch up, and stepping
  // for as long as it is behind would show a frame only at each stall, four a second. Instead
  // every pass shows a frame within a few refreshes and the show runs slow, without stalls.
  struct Case {
    const char* name;
    uint32_t drawMs, unseenMs;
  } cases[] = {
      {"7 ms unseen, 4 ms drawn", 4, 7},
      {"12 ms unseen, 20 ms drawn", 20, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunLoopReset();
    display = PacedDisplay{16, c.drawMs, c.unseenMs, 0, 0};
    show.frameMs = 6;
    RunPacedFor(1000, 5000);
    EXPECT_EQ(runLoop.stalls, 0u);
    EXPECT_GT(runLoop.slowPasses, 0u);
    EXPECT_GE(runLoop.framesDrawn, 5000u / (3 * 16 + c.drawMs));  // a pass is at most a refresh of unseen frames, a draw and a wait
    // The passes still step a refresh's worth of frames unseen, so the show keeps more of its
    // speed than drawing every frame would.
    EXPECT_GE(runLoop.framesUnseen, runLoop.framesDrawn);
  }
}

TEST_F(RunLoopTest, PacedLoopSleepsWhenNoFrameIsDue) {
  // Presenting returns at once (a swap that does not wait for the display): the loop sleeps
  // until the next frame starts instead of spinning on the clock.
  display = PacedDisplay{1, 0, 0, 0, 0};
  show.frameMs = 25;
  counter.step = 0;
  RunPacedFor(0, 1000);
  EXPECT_EQ(runLoop.framesDrawn, 40u);
  EXPECT_LE(counter.reads, 40u * 8);  // a few readings a frame (the test loop's own among them), not thousands
}

}  // namespace

namespace {

// A late start leaves the virtual clock for the real one: the readings go on from where the
// virtual clock stood (wrap included), at the real pace, and a plain switch back forgets it.
TEST_F(RunLoopTest, RealClockContinuesFromTheVirtualReading) {
  const uint32_t cases[] = {0u, 123456789u, 0xFFFFFFF0u};
  for (uint32_t start : cases) {
    ClockSetVirtual(true, start);
    ClockAdvance(5000);
    const uint32_t virtualNow = timeGetTime();
    ClockContinueReal();
    EXPECT_FALSE(ClockIsVirtual());
    const uint32_t first = timeGetTime();
    EXPECT_LT(static_cast<uint32_t>(first - virtualNow), 1000u) << "start " << start;
    ClockSleep(20);
    const uint32_t later = timeGetTime();
    EXPECT_GE(static_cast<uint32_t>(later - first), 20u) << "start " << start;
    EXPECT_LT(static_cast<uint32_t>(later - first), 5000u) << "start " << start;
  }
  // Without a virtual clock to continue from, nothing changes.
  ClockSetVirtual(false);
  const uint32_t before = timeGetTime();
  ClockContinueReal();
  EXPECT_LT(static_cast<uint32_t>(timeGetTime() - before), 1000u);
}

}  // namespace
