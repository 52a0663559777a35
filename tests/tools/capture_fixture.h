// What the capture tests share: the show's state set back to the process's first, as the
// capture tool starts from it, and a fixture that works in the build folder, where the show's
// data is.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "app/run_loop.h"
#include "capture_session.h"
#include "demo/show_session.h"

// The show and the run loop as at the process's start.
inline void ShowBackToTheStart() {
  ShowSessionReset();
  RunLoopReset();
}

// Opens a capture session of width x height from the process's first state, as the tool
// starts; false (with the reason as a test failure) when it cannot be opened.
inline bool OpenCaptureFromTheStart(int width, int height) {
  ShowBackToTheStart();
  SessionConfig config;
  config.width = width;
  config.height = height;
  std::string error;
  if (CaptureSessionOpen(config, &error)) return true;
  ADD_FAILURE() << error;
  CaptureSessionClose();
  return false;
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
