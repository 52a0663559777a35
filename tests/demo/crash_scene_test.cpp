// The crash scene without GL: the blink of its fault message and the message texts.
#include "demo/crash_scene.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

TEST(CrashBlinkTest, MessageShowsOnFramesSixToElevenOfEveryEleven) {
  CrashStateReset();
  for (int frame = 1; frame <= 44; ++frame) {
    const int inCycle = (frame - 1) % 11 + 1;
    EXPECT_EQ(CrashBlinkStep(), inCycle >= 6) << "frame " << frame;
    // The eleventh frame of a cycle both shows the message and starts the next dark stretch.
    EXPECT_EQ(crash.crashBlink, inCycle == 11 ? 0 : inCycle) << "frame " << frame;
  }
}

TEST(CrashBlinkTest, ContinuesFromWhereItStopped) {
  CrashStateReset();
  for (int frame = 0; frame < 7; ++frame) CrashBlinkStep();
  EXPECT_EQ(crash.crashBlink, 7);
  EXPECT_TRUE(CrashBlinkStep());
  EXPECT_EQ(crash.crashBlink, 8);
}

std::string FaultLine(double x) {
  char text[64];
  std::snprintf(text, sizeof text, kCrashFaultFormat, x);
  return text;
}

TEST(CrashTextTest, ThreeLinesWithThePointNumberWithoutDecimals) {
  EXPECT_STREQ(kCrashEngineText, "ERROR: Dovad116 engine fault!");
  EXPECT_STREQ(kCrashGunText, "       gun in malfunction");
  EXPECT_EQ(FaultLine(3.76), "Fatal error no.4!");
  EXPECT_EQ(FaultLine(0.3), "Fatal error no.0!");
  EXPECT_EQ(FaultLine(-0.727), "Fatal error no.-1!");
  EXPECT_EQ(kCrashFaultY, 60.0f);
  EXPECT_EQ(kCrashEngineY, 40.0f);
  EXPECT_EQ(kCrashGunY, 20.0f);
}

}  // namespace
