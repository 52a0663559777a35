// Seeking: a frame reached by stepping the show unseen is the frame a straight run draws there,
// to the byte, and so is every frame's sound on the way. The straight run draws every frame in
// full; the seeks run the capture session with only the target frames drawn, as a still or the
// start of a segment does, with the music heard or (as for a still) muted, and the late start of
// the run loop, as the web page's from= does. Songs that end before the one listened to are
// mixed by nobody: their frames are silent, and everything after is the straight run's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "demo/show_position.h"
#include "capture_fixture.h"
#include "capture_session.h"
#include "demo/cues.h"
#include "demo/show_session.h"
#include "platform/sound.h"

namespace {

// Small enough for a straight run of the whole show to be quick, large enough for every
// primitive of the show to land on pixels.
constexpr int kWidth = 160;
constexpr int kHeight = 120;

struct Frame {
  ShowPosition position;
  int section = 0;
  size_t audioHash = 0;
  size_t pixelHash = 0;
};

size_t Hash(const void* data, size_t size) {
  return std::hash<std::string_view>{}(std::string_view(static_cast<const char*>(data), size));
}

size_t PictureHash() {
  std::vector<uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
  CaptureSessionReadPixels(rgb.data());
  return Hash(rgb.data(), rgb.size());
}

// The whole show with every frame drawn, to two seconds after the last fade.
std::vector<Frame> StraightRun() {
  std::vector<Frame> frames;
  if (!OpenCaptureFromTheStart(kWidth, kHeight)) return frames;
  uint64_t endUnits = 0;
  ShowFrame f;
  for (;;) {
    ShowSessionStep(&f, true, kShowFlush);
    if (endUnits && f.start >= endUnits) break;
    if (!endUnits && f.songStage == kSongCount - 1 && f.fadeLevel == 0) endUnits = f.end + SessionUnitsOfMs(2000);
    if (f.index > 100000) break;
    frames.push_back({f.position, f.section, Hash(f.audio, static_cast<size_t>(f.audioFrames) * 4), PictureHash()});
  }
  CaptureSessionClose();
  return frames;
}

// The frames to seek to: the first, a middle and the last frame of every run of frames one cue
// draws (so both sides of every cue boundary), and a few more inside the runs of the cues whose
// frames draw over the picture or the depth the frame before left.
std::vector<uint64_t> SeekTargets(const std::vector<Frame>& frames) {
  std::vector<uint64_t> targets;
  size_t start = 0;
  for (size_t i = 1; i <= frames.size(); ++i) {
    if (i < frames.size() && frames[i].section == frames[start].section) continue;
    const size_t last = i - 1;
    targets.insert(targets.end(), {start, (start + last) / 2, last});
    if (kCues[frames[start].section].usesLastFrame != kClears)
      targets.insert(targets.end(), {start + 1, start + (last - start) / 5, start + (last - start) * 4 / 5});
    start = i;
  }
  std::sort(targets.begin(), targets.end());
  targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
  return targets;
}

// A stepped frame's sound: the straight run's, sample for sample, once the song listened from
// `heardFrom` plays; silence while a song that stops before it does.
void ExpectSound(const ShowFrame& f, const Frame& straight, const ShowPosition& heardFrom) {
  const size_t samples = static_cast<size_t>(f.audioFrames) * 2;
  if (f.songStage + 1 < heardFrom.song) {
    ASSERT_TRUE(std::all_of(f.audio, f.audio + samples, [](int16_t v) { return v == 0; }))
        << "frame " << f.index << " of song " << f.songStage + 1 << " is mixed, listened from "
        << FormatPosition(heardFrom);
    return;
  }
  ASSERT_EQ(Hash(f.audio, samples * 2), straight.audioHash)
      << "sound of frame " << f.index << " at " << FormatPosition(f.position) << ", listened from "
      << FormatPosition(heardFrom);
}

// One pass through the show that draws only the target frames, each the next frame seen: every
// stretch between two targets is a seek. Every target's picture is checked and every frame's
// position; with the music heard, every frame's sound too.
void SeekThroughTheShow(const std::vector<Frame>& frames, bool heard) {
  const std::vector<uint64_t> targets = SeekTargets(frames);
  ASSERT_TRUE(OpenCaptureFromTheStart(kWidth, kHeight));
  SoundSetUnheard(!heard);
  size_t next = 0;
  ShowPosition nextSeen = frames[targets[0]].position;
  showSession.nextSeen = &nextSeen;
  showSession.musicFrom = &nextSeen;
  const PictureFilter wanted = [&](const ShowFrame& f) { return next < targets.size() && f.index == targets[next]; };
  ShowFrame f;
  while (next < targets.size()) {
    ShowSessionStepFiltered(&f, wanted, kShowFlush);
    if (f.index >= frames.size()) break;
    const Frame& straight = frames[f.index];
    ASSERT_EQ(FormatPosition(f.position), FormatPosition(straight.position)) << "frame " << f.index;
    if (heard) ExpectSound(f, straight, nextSeen);
    if (f.index != targets[next]) continue;
    EXPECT_EQ(PictureHash(), straight.pixelHash)
        << "picture of frame " << f.index << " at " << FormatPosition(f.position) << " ("
        << kCues[straight.section].name << ")";
    if (++next < targets.size()) nextSeen = frames[targets[next]].position;
  }
  showSession.nextSeen = nullptr;
  showSession.musicFrom = nullptr;
  CaptureSessionClose();
  EXPECT_EQ(next, targets.size()) << "the show ended before frame " << targets[next];
}

// The late start of the run loop, stopping on the way for stills: the first frame at or past
// each position is the straight run's, and so is the sound of every frame stepped.
void LateStartThroughTheShow(const std::vector<Frame>& frames) {
  const ShowPosition stops[] = {{1, 9, 40}, {1, 17, 3}, {1, 33, 32}, {2, 3, 63}, {2, 5, 20}, {3, 0, 0}};
  ASSERT_TRUE(OpenCaptureFromTheStart(kWidth, kHeight));
  uint64_t index = 0;
  for (const ShowPosition& stop : stops) {
    for (;;) {
      ASSERT_LT(index, frames.size());
      const Frame& straight = frames[index];
      ASSERT_EQ(FormatPosition(ShowPositionNow()), FormatPosition(straight.position)) << "frame " << index;
      const bool still = ComparePositions(straight.position, stop) >= 0;
      showSession.nextSeen = &stop;
      showSession.musicFrom = &stop;
      RunLoopLateFrame(still);
      ExpectSound(runLoop.frame, straight, stop);
      ++index;
      if (!still) continue;
      EXPECT_EQ(PictureHash(), straight.pixelHash) << "still at " << FormatPosition(stop);
      break;
    }
  }
  showSession.nextSeen = nullptr;
  showSession.musicFrom = nullptr;
  CaptureSessionClose();
}

class SeekTest : public InBuildFolder {};

TEST_F(SeekTest, SeekedFramesAndSoundMatchAStraightRun) {
  const std::vector<Frame> frames = StraightRun();
  ASSERT_GT(frames.size(), 10000u);
  {
    SCOPED_TRACE("capture, music heard");
    SeekThroughTheShow(frames, true);
  }
  {
    SCOPED_TRACE("capture, music unheard (a still)");
    SeekThroughTheShow(frames, false);
  }
  {
    SCOPED_TRACE("late start");
    LateStartThroughTheShow(frames);
  }
}

}  // namespace
