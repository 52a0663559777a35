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

TEST_F(RunLoopTest, LimiterWaitsUntilTheDeadline) {
  ClockSetVirtual(true, 1000);
  counter.step = 1;
  RunLoopLimit(1016);
  EXPECT_EQ(counter.reads, 16);  // readings 1001 .. 1016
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

  // A deadline whose sum wraps past zero is reached at the first comparison.
  ClockSetVirtual(true, 0xFFFFFFF8u);
  counter.step = 1;
  uint32_t deadline = RunLoopFrameStart();
  EXPECT_LT(deadline, 16u);
  counter.reads = 0;
  ClockSetVirtual(true, 0xFFFFFFFAu);
  RunLoopLimit(deadline);
  EXPECT_EQ(counter.reads, 1);
}

}  // namespace
