// A run that starts later in the show (the web page's from=) gets there the way capture does:
// brought forward unseen to a position, its first frame is the frame capture draws at that
// position, pixel for pixel, after the same number of frames; so is a still drawn on the way.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "demo/show_position.h"
#include "capture_fixture.h"
#include "capture_session.h"

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

std::vector<uint8_t> ReadFrame() {
  std::vector<uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
  CaptureSessionReadPixels(rgb.data());
  return rgb;
}

class CatchUpTest : public InBuildFolder {};

TEST_F(CatchUpTest, LateStartDrawsTheFramesCaptureDrawsThere) {
  // The island, eight rows after its section began with a frame period of its own; then a still
  // on the way there, the later one a row after an order change.
  const ShowPosition still{1, 2, 8};
  const ShowPosition target{1, 3, 1};
  constexpr uint64_t kLimit = 20000;

  // Capture: only the frames at or past the first position are drawn in full.
  ASSERT_TRUE(OpenCaptureFromTheStart(kWidth, kHeight));
  const PictureFilter wanted = [&](const ShowFrame& f) { return ComparePositions(f.position, still) >= 0; };
  ShowFrame frame;
  std::vector<uint8_t> captured[2];
  uint64_t captureIndex[2] = {0, 0};
  std::string capturePosition[2];
  for (int i = 0; i < 2; ++i) {
    const ShowPosition& at = i == 0 ? still : target;
    do {
      ShowSessionStepFiltered(&frame, wanted, kShowFlush);
    } while (ComparePositions(frame.position, at) < 0 && frame.index < kLimit);
    ASSERT_GE(ComparePositions(frame.position, at), 0) << "capture never reached " << FormatPosition(at);
    captureIndex[i] = frame.index;
    capturePosition[i] = FormatPosition(frame.position);
    captured[i] = ReadFrame();
  }
  CaptureSessionClose();
  // A picture, not a blank: sky, sea and land.
  std::vector<bool> seen(1 << 15);
  size_t shades = 0;
  for (size_t i = 0; i + 2 < captured[0].size(); i += 3) {
    const size_t key = (captured[0][i] >> 3) << 10 | (captured[0][i + 1] >> 3) << 5 | captured[0][i + 2] >> 3;
    if (!seen[key]) seen[key] = true, ++shades;
  }
  EXPECT_GT(shades, 100u);

  // The late start: stepped unseen from the same beginning, the still drawn on the way, then
  // the first frame at the target drawn as the run loop draws it.
  ASSERT_TRUE(OpenCaptureFromTheStart(kWidth, kHeight));
  uint64_t stepped = RunLoopCatchUp(still, kLimit, nullptr);
  EXPECT_EQ(stepped, captureIndex[0]);
  EXPECT_EQ(FormatPosition(ShowPositionNow()), capturePosition[0]);
  RunLoopLateFrame(true);
  EXPECT_TRUE(ReadFrame() == captured[0]) << "the still differs from capture's frame at " << capturePosition[0];
  stepped += 1 + RunLoopCatchUp(target, kLimit, nullptr);
  EXPECT_EQ(stepped, captureIndex[1]);
  ShowSessionStep(&frame, true, kShowFlush);
  EXPECT_EQ(FormatPosition(frame.position), capturePosition[1]);
  EXPECT_TRUE(ReadFrame() == captured[1]) << "the first frame differs from capture's at " << capturePosition[1];
  CaptureSessionClose();

  // A position the show never reaches stops at the limit.
  ASSERT_TRUE(OpenCaptureFromTheStart(kWidth, kHeight));
  EXPECT_EQ(RunLoopCatchUp(ShowPosition{3, 255, 255}, 50, nullptr), 50u);
  CaptureSessionClose();
}

}  // namespace
