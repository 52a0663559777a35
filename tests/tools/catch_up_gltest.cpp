// A run that starts later in the show (the web page's from=) gets there the way capture does:
// brought forward unseen to a position, its first frame is the frame capture draws at that
// position, pixel for pixel, after the same number of frames.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/run_loop.h"
#include "app/show_position.h"
#include "capture_session.h"
#include "demo/crash_scene.h"
#include "demo/demo_state.h"
#include "demo/ostrvo_scene.h"
#include "demo/pec_scenes.h"
#include "demo/tn_scene.h"
#include "demo/zbrl_scenes.h"
#include "fx/crt_rand.h"
#include "fx/effects.h"
#include "fx/particles.h"

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

// A capture session from the process's first state, as the tool starts.
bool OpenFromTheStart() {
  DemoStateReset();
  ShowStateReset();
  CrtRandReset();
  ParticleStateReset();
  EffectsStateReset();
  OstrvoStateReset();
  PecStateReset();
  TnStateReset();
  ZbrlStateReset();
  CrashStateReset();
  RunLoopReset();
  SessionConfig config;
  config.width = kWidth;
  config.height = kHeight;
  std::string error;
  if (CaptureSessionOpen(config, &error)) return true;
  ADD_FAILURE() << error;
  CaptureSessionClose();
  return false;
}

std::vector<uint8_t> ReadFrame() {
  std::vector<uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
  CaptureSessionReadPixels(rgb.data());
  return rgb;
}

// The show's data is in the build folder.
class CatchUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(nullptr, getcwd(previous, sizeof previous));
    ASSERT_EQ(0, chdir(KESTRALUNE_BUILD_DIR));
  }
  void TearDown() override { EXPECT_EQ(0, chdir(previous)); }
  char previous[4096] = {};
};

TEST_F(CatchUpTest, LateStartDrawsTheFrameCaptureDrawsThere) {
  // The island, eight rows after its section began with a frame period of its own.
  const ShowPosition target{1, 2, 8};
  constexpr uint64_t kLimit = 20000;

  // Capture: only the frames at or past the position are drawn in full.
  ASSERT_TRUE(OpenFromTheStart());
  const PictureFilter wanted = [&](const ShowFrame& f) { return ComparePositions(f.position, target) >= 0; };
  ShowFrame frame;
  do {
    CaptureSessionFrame(&frame, false, wanted);
  } while (ComparePositions(frame.position, target) < 0 && frame.index < kLimit);
  ASSERT_GE(ComparePositions(frame.position, target), 0) << "capture never reached " << FormatPosition(target);
  const uint64_t captureIndex = frame.index;
  const ShowPosition capturePosition = frame.position;
  const std::vector<uint8_t> captured = ReadFrame();
  CaptureSessionClose();
  // A picture, not a blank: sky, sea and land.
  std::vector<bool> seen(1 << 15);
  size_t shades = 0;
  for (size_t i = 0; i + 2 < captured.size(); i += 3) {
    const size_t key = (captured[i] >> 3) << 10 | (captured[i + 1] >> 3) << 5 | captured[i + 2] >> 3;
    if (!seen[key]) seen[key] = true, ++shades;
  }
  EXPECT_GT(shades, 100u);

  // The late start: stepped unseen from the same beginning, then one frame drawn.
  ASSERT_TRUE(OpenFromTheStart());
  const uint64_t stepped = RunLoopCatchUp(target, kLimit, nullptr);
  EXPECT_EQ(stepped, captureIndex);
  CaptureSessionFrame(&frame, false);
  EXPECT_EQ(FormatPosition(frame.position), FormatPosition(capturePosition));
  const std::vector<uint8_t> drawn = ReadFrame();
  CaptureSessionClose();
  EXPECT_TRUE(drawn == captured) << "the frame after the late start differs from capture's at "
                                 << FormatPosition(capturePosition);

  // A position the show never reaches stops at the limit.
  ASSERT_TRUE(OpenFromTheStart());
  EXPECT_EQ(RunLoopCatchUp(ShowPosition{3, 255, 255}, 50, nullptr), 50u);
  CaptureSessionClose();
}

}  // namespace
