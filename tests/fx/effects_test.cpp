// The ping-pong step: full swings, the pause at each turn, the flag values that count as rising.
#include <gtest/gtest.h>

#include <vector>

#include "fx/effects.h"

namespace {

std::vector<float> Swing(float start, float step, int32_t flag, float low, float high, int calls,
                         std::vector<int32_t>* flags = nullptr) {
  std::vector<float> values;
  float value = start;
  for (int i = 0; i < calls; ++i) {
    value = PingPong(value, step, &flag, low, high);
    values.push_back(value);
    if (flags) flags->push_back(flag);
  }
  return values;
}

TEST(PingPong, FullSwingOfTenTurnsAtNinetyAndTen) {
  std::vector<int32_t> flags;
  std::vector<float> values = Swing(0, 10, 0, 0, 100, 20, &flags);
  const std::vector<float> expected = {10, 20, 30, 40, 50, 60, 70, 80, 90, 90,
                                       80, 70, 60, 50, 40, 30, 20, 10, 10, 20};
  EXPECT_EQ(values, expected);
  const std::vector<int32_t> expectedFlags = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1,
                                              1, 1, 1, 1, 1, 1, 1, 1, 0, 0};
  EXPECT_EQ(flags, expectedFlags);
}

TEST(PingPong, StepFourPausesAtNinetySixAndFour) {
  std::vector<float> values = Swing(0, 4, 0, 0, 100, 52);
  // 4 .. 96 rising (24 calls), the pause, 92 .. 4 falling (23 calls), the pause, then 8.
  EXPECT_EQ(values[23], 96);
  EXPECT_EQ(values[24], 96);
  EXPECT_EQ(values[25], 92);
  EXPECT_EQ(values[47], 4);
  EXPECT_EQ(values[48], 4);
  EXPECT_EQ(values[49], 8);
}

TEST(PingPong, AnyFlagButOneRises) {
  const struct {
    int32_t flag;
    float result;
    int32_t flagAfter;
  } cases[] = {{1, 40, 1}, {0, 60, 0}, {2, 60, 2}, {-1, 60, -1}};
  for (const auto& c : cases) {
    int32_t flag = c.flag;
    EXPECT_EQ(PingPong(50, 10, &flag, 0, 100), c.result) << c.flag;
    EXPECT_EQ(flag, c.flagAfter) << c.flag;
  }
}

TEST(PingPong, FractionalStepTurnsAtBothEndsWithinTheBounds) {
  // The star's bob: step 0.002 between 0 and 0.1. Float sums land a hair off the multiples of
  // the step, so the turns come within a step of the bounds, never past them.
  std::vector<int32_t> flags;
  std::vector<float> values = Swing(0, 0.002f, 0, 0, 0.1f, 500, &flags);
  int turns = 0;
  for (size_t i = 0; i < values.size(); ++i) {
    EXPECT_GT(values[i], 0.0f);
    EXPECT_LT(values[i], 0.1f);
    if (i > 0 && flags[i] != flags[i - 1]) {
      ++turns;
      EXPECT_EQ(values[i], values[i - 1]);  // a turn does not move
    }
  }
  EXPECT_GE(turns, 9);  // about 50 calls per leg
}

}  // namespace
