// Supersampled capture: a frame drawn at twice the size each way and averaged down is, pixel
// for pixel, the box-filtered frame of a capture made at that larger size; and its edges are
// smoother than the same frame drawn at the small size directly.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "capture_fixture.h"
#include "capture_session.h"

namespace {

// Frame `index` of a capture of w x h drawn at `ssaa` times the size, read back at w x h.
std::vector<uint8_t> CaptureFrame(int w, int h, int ssaa, int index) {
  // Every capture starts from the process's first state, as the tool does.
  ShowBackToTheStart();
  SessionConfig config;
  config.width = w;
  config.height = h;
  config.ssaa = ssaa;
  std::string error;
  std::vector<uint8_t> rgb;
  if (!CaptureSessionOpen(config, &error)) {
    ADD_FAILURE() << error;
    CaptureSessionClose();
    return rgb;
  }
  ShowFrame frame;
  for (int i = 0; i <= index; ++i) ShowSessionStep(&frame, true, kShowFlush);
  rgb.resize(static_cast<size_t>(w) * h * 3);
  CaptureSessionReadPixels(rgb.data());
  CaptureSessionClose();
  return rgb;
}

// Distinct colours in a picture: a box filter makes in-between shades along every edge.
size_t Shades(const std::vector<uint8_t>& rgb) {
  std::vector<bool> seen(1u << 24);
  size_t count = 0;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
    const uint32_t c = static_cast<uint32_t>(rgb[i]) << 16 | static_cast<uint32_t>(rgb[i + 1]) << 8 | rgb[i + 2];
    if (!seen[c]) {
      seen[c] = true;
      ++count;
    }
  }
  return count;
}

class CaptureSupersample : public InBuildFolder {};

TEST_F(CaptureSupersample, IsTheBoxFilteredLargeFrame) {
  // Frame 300: the intro's logo and the bee, full of edges.
  const int w = 160, h = 120, n = 2, index = 300;
  const std::vector<uint8_t> small = CaptureFrame(w, h, n, index);
  const std::vector<uint8_t> large = CaptureFrame(w * n, h * n, 1, index);
  const std::vector<uint8_t> direct = CaptureFrame(w, h, 1, index);
  ASSERT_EQ(small.size(), static_cast<size_t>(w) * h * 3);
  ASSERT_EQ(large.size(), static_cast<size_t>(w) * n * h * n * 3);
  int wrong = 0;
  long lit = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < 3; ++k) {
        int sum = 0;
        for (int dy = 0; dy < n; ++dy)
          for (int dx = 0; dx < n; ++dx) sum += large[((static_cast<size_t>(y) * n + dy) * w * n + x * n + dx) * 3 + k];
        const int want = (sum + n * n / 2) / (n * n);
        const int got = small[(static_cast<size_t>(y) * w + x) * 3 + k];
        lit += got > 0;
        if (got != want && wrong++ < 5) ADD_FAILURE() << "pixel " << x << "," << y << " channel " << k << ": " << got << " vs " << want;
      }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(lit, w * h / 20) << "the frame is almost black: nothing to compare";
  EXPECT_GT(Shades(small), Shades(direct)) << "supersampling made no in-between shades";
}

}  // namespace
