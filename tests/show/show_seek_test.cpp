// Seeking: a frame reached by stepping the show unseen is the frame a straight run draws there,
// to the byte, and so is every frame's sound on the way. The straight run is show_record's
// frame log (every frame drawn in full at 640 x 480); the seeks run the capture session with
// only the target frames drawn, as a still or the start of a segment does, and the late start
// of the run loop, as the web page's from= does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/show_position.h"
#include "capture_fixture.h"
#include "capture_session.h"
#include "demo/cues.h"
#include "platform/sound.h"
#include "show_log.h"

namespace {

const std::vector<FrameLog>& Straight() {
  static std::vector<FrameLog> frames;
  static bool read = ReadFrameLog(SHOW_LOG_A, &frames);
  (void)read;
  return frames;
}

ShowPosition PositionOf(const FrameLog& f) { return ShowPosition{f.song, f.order, f.row}; }

// The frames to seek to: the first, a middle and the last frame of every run of frames one cue
// draws (so every cue boundary, both sides), and a few frames deep inside the sections whose
// frames draw over the picture or the depth the one before left.
std::vector<uint64_t> SeekTargets(const std::vector<FrameLog>& frames) {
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

bool OpenFromTheStart() {
  ShowBackToTheStart();
  SessionConfig config;
  config.width = kLogWidth;
  config.height = kLogHeight;
  std::string error;
  if (CaptureSessionOpen(config, &error)) return true;
  ADD_FAILURE() << error;
  CaptureSessionClose();
  return false;
}

FrameLog Measured(const int16_t* audio, int audioFrames, std::vector<uint8_t>* rgb) {
  FrameLog log;
  if (rgb) {
    CaptureSessionReadPixels(rgb->data());
    MeasureFrame(rgb->data(), &log);
  }
  MeasureAudio(audio, audioFrames, &log);
  return log;
}

class SeekTest : public InBuildFolder {
 protected:
  void SetUp() override {
    InBuildFolder::SetUp();
    ASSERT_GT(Straight().size(), 10000u) << "no usable frame log at " << SHOW_LOG_A;
  }
  const std::vector<FrameLog>& frames = Straight();
  std::vector<uint8_t> rgb = std::vector<uint8_t>(static_cast<size_t>(kLogWidth) * kLogHeight * 3);
};

// One pass through the show that draws only the target frames, each the next frame seen: every
// stretch between two targets is a seek. Every target's picture is checked, and every frame's
// position; with the music heard, every frame's sound too. Unheard (as for a still) the music
// is muted and only has to keep its positions.
void SeekThroughTheShow(const std::vector<FrameLog>& frames, bool heard, std::vector<uint8_t>* rgb) {
  const std::vector<uint64_t> targets = SeekTargets(frames);
  ASSERT_TRUE(OpenFromTheStart());
  SoundSetUnheard(!heard);
  size_t next = 0;
  ShowPosition nextSeen = PositionOf(frames[targets[0]]);
  captureSession.nextSeen = &nextSeen;
  const PictureFilter wanted = [&](const ShowFrame& f) { return next < targets.size() && f.index == targets[next]; };
  ShowFrame f;
  int pictures = 0;
  while (next < targets.size()) {
    CaptureSessionFrame(&f, false, wanted);
    if (f.index >= frames.size()) break;
    const FrameLog& straight = frames[f.index];
    ASSERT_EQ(FormatPosition(f.position), FormatPosition(PositionOf(straight))) << "frame " << f.index;
    const bool target = f.index == targets[next];
    const FrameLog seeked = Measured(f.audio, f.audioFrames, target ? rgb : nullptr);
    if (heard) {
      ASSERT_EQ(seeked.audioHash, straight.audioHash) << "sound of frame " << f.index << " at "
                                                      << FormatPosition(f.position);
    }
    if (!target) continue;
    ++pictures;
    EXPECT_EQ(seeked.pixelHash, straight.pixelHash)
        << "picture of frame " << f.index << " at " << FormatPosition(f.position) << ", section "
        << straight.section << " (" << kCues[straight.section].name << ")";
    if (++next < targets.size()) nextSeen = PositionOf(frames[targets[next]]);
  }
  SoundSetUnheard(false);
  captureSession.nextSeen = nullptr;
  CaptureSessionClose();
  EXPECT_EQ(pictures, static_cast<int>(targets.size()));
}

TEST_F(SeekTest, SeekedFramesAndSoundMatchTheStraightRun) { SeekThroughTheShow(frames, true, &rgb); }

TEST_F(SeekTest, StillsWithTheMusicUnheardMatchTheStraightRun) { SeekThroughTheShow(frames, false, &rgb); }

// The late start of the run loop, stopping on the way for stills: the first frame at or past
// each position is the straight run's, and so is the sound of every frame stepped.
TEST_F(SeekTest, LateStartFramesAndSoundMatchTheStraightRun) {
  const ShowPosition stops[] = {{1, 9, 40}, {1, 17, 3}, {1, 33, 32}, {2, 3, 63}, {2, 5, 20}, {3, 0, 0}};
  ASSERT_TRUE(OpenFromTheStart());
  uint64_t index = 0;
  // Sound of the late frames: the run loop renders and drops it; compare it frame by frame.
  for (const ShowPosition& stop : stops) {
    for (;;) {
      ASSERT_LT(index, frames.size());
      const FrameLog& straight = frames[index];
      ASSERT_EQ(FormatPosition(ShowPositionNow()), FormatPosition(PositionOf(straight))) << "frame " << index;
      const bool still = ComparePositions(PositionOf(straight), stop) >= 0;
      RunLoopLateFrame(still, &stop);
      const FrameLog late = Measured(runLoop.lateAudio.data(), static_cast<int>(runLoop.lateAudio.size() / 2),
                                     still ? &rgb : nullptr);
      ASSERT_EQ(late.audioHash, straight.audioHash) << "sound of frame " << index;
      ++index;
      if (!still) continue;
      EXPECT_EQ(late.pixelHash, straight.pixelHash) << "still at " << FormatPosition(stop);
      break;
    }
  }
  CaptureSessionClose();
}

}  // namespace
