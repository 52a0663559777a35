// What the capture tests share: the show's state set back to the process's first, as the
// capture tool starts from it, and a fixture that works in the build folder, where the show's
// data is.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/run_loop.h"
#include "demo/show_session.h"

// The show and the run loop as at the process's start.
inline void ShowBackToTheStart() {
  ShowSessionReset();
  RunLoopReset();
}

class InBuildFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(nullptr, getcwd(previous, sizeof previous));
    ASSERT_EQ(0, chdir(KESTRALUNE_BUILD_DIR));
  }
  void TearDown() override { EXPECT_EQ(0, chdir(previous)); }
  char previous[4096] = {};
};
