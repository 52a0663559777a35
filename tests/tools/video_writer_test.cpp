// The capture's video output through a real ffmpeg: frames reach the encoder whole and in order
// (they are handed to a writer thread), odd sizes are padded to even ones, the sound is muxed
// in, and an encoder that dies mid-stream is reported instead of hanging the capture.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "video_writer.h"

namespace {

std::string Output(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  pclose(p);
  return out;
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

class VideoWriterTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!FfmpegAvailable()) GTEST_SKIP() << "ffmpeg is not installed";
    signal(SIGPIPE, SIG_IGN);
  }
};

TEST_F(VideoWriterTest, OddSizedFramesArriveWholeInOrderWithTheSound) {
  constexpr int kWidth = 33, kHeight = 17, kFps = 10, kFrames = 24;
  VideoWriter video;
  std::string error;
  ASSERT_TRUE(VideoOpen(&video, kWidth, kHeight, kFps, 44100, &error)) << error;
  // Flat grey frames, each a level brighter than the last.
  std::vector<uint8_t> rgb(kWidth * kHeight * 3);
  for (int i = 0; i < kFrames; ++i) {
    std::fill(rgb.begin(), rgb.end(), static_cast<uint8_t>(10 + i * 10));
    ASSERT_TRUE(VideoWriteFrame(&video, rgb.data()));
  }
  // A second of square wave, in pieces of a frame's length as the capture sends it.
  std::vector<int16_t> tone(44100 * 2);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<int16_t>((i / 2) % 100 < 50 ? 3000 : -3000);
  for (int at = 0; at < 44100; at += 441) ASSERT_TRUE(VideoWriteAudio(&video, tone.data() + at * 2, 441));
  const std::string out = TempFile(".mp4");
  const std::string tempVideo = video.tempVideo, tempAudio = video.tempAudio;
  ASSERT_TRUE(VideoFinish(&video, out, &error)) << error;
  EXPECT_FALSE(Exists(tempVideo)) << "the stream without sound is left behind";
  EXPECT_FALSE(Exists(tempAudio)) << "the sound stream is left behind";

  const std::string streams =
      Output("ffprobe -v error -show_entries stream=codec_type,width,height -of csv=p=0 '" + out + "'");
  EXPECT_NE(std::string::npos, streams.find("video,34,18")) << streams;
  EXPECT_NE(std::string::npos, streams.find("audio")) << streams;
  // The sound lasts its second (AAC's priming and padding aside) and is not silent.
  const double seconds = std::atof(
      Output("ffprobe -v error -select_streams a -show_entries stream=duration -of csv=p=0 '" + out + "'").c_str());
  EXPECT_NEAR(1.0, seconds, 0.05);
  const std::string level = Output("ffmpeg -v info -i '" + out + "' -map 0:a -af volumedetect -f null - 2>&1");
  const size_t mean = level.find("mean_volume:");
  ASSERT_NE(std::string::npos, mean) << level;
  // A square wave of 3000 in 32768 has the power of -20.8 dB full scale, whatever AAC does
  // to its edges.
  EXPECT_NEAR(-20.8, std::atof(level.c_str() + mean + 12), 1.0) << level;

  const std::string gray = Output("ffmpeg -v error -i '" + out + "' -map 0:v -f rawvideo -pix_fmt gray -");
  ASSERT_EQ(static_cast<size_t>(34 * 18 * kFrames), gray.size());
  for (int i = 0; i < kFrames; ++i) {
    // The middle of the frame (the padding is on the right and bottom edges).
    const int level = static_cast<uint8_t>(gray[static_cast<size_t>(i) * 34 * 18 + 8 * 34 + 16]);
    // Full-range grey through limited-range video comes back within a few steps.
    EXPECT_NEAR(10 + i * 10, level, 6) << "frame " << i;
  }
  std::remove(out.c_str());
}

TEST_F(VideoWriterTest, AnEncoderThatDiesIsReportedAndCleanedUp) {
  struct Case {
    bool killSound;     // which of the two encoders dies
    const char* error;  // what the capture reports at the end
  };
  for (const Case& c : {Case{false, "ffmpeg failed while encoding the video"},
                        Case{true, "ffmpeg failed while encoding the sound"}}) {
    SCOPED_TRACE(c.killSound ? "sound encoder killed" : "video encoder killed");
    VideoWriter video;
    std::string error;
    ASSERT_TRUE(VideoOpen(&video, 320, 240, 60, 44100, &error)) << error;
    const std::string temp = video.tempVideo, tempAudio = video.tempAudio;
    kill(c.killSound ? video.audioChild : video.child, SIGKILL);
    std::vector<uint8_t> rgb(320 * 240 * 3, 128);
    std::vector<int16_t> sound(735 * 2, 1000);
    bool refused = false;
    for (int i = 0; i < 200 && !refused; ++i) {
      const bool frameTaken = VideoWriteFrame(&video, rgb.data());
      const bool soundTaken = VideoWriteAudio(&video, sound.data(), 735);
      // The encoder that still runs keeps taking its stream.
      ASSERT_TRUE(c.killSound ? frameTaken : soundTaken);
      refused = c.killSound ? !soundTaken : !frameTaken;
    }
    EXPECT_TRUE(refused) << "the stream is still taken after its encoder died";
    EXPECT_FALSE(VideoFinish(&video, temp + ".mp4", &error));
    EXPECT_EQ(c.error, error);
    EXPECT_FALSE(Exists(temp));
    EXPECT_FALSE(Exists(tempAudio));
    EXPECT_FALSE(Exists(temp + ".mp4"));
  }
}

TEST_F(VideoWriterTest, AbortDropsQueuedFramesAndTheTemporaryFile) {
  VideoWriter video;
  std::string error;
  ASSERT_TRUE(VideoOpen(&video, 64, 48, 30, 44100, &error)) << error;
  const std::string temp = video.tempVideo, tempAudio = video.tempAudio;
  std::vector<uint8_t> rgb(64 * 48 * 3, 200);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(VideoWriteFrame(&video, rgb.data()));
  VideoAbort(&video);
  EXPECT_FALSE(Exists(temp));
  EXPECT_FALSE(Exists(tempAudio));
  EXPECT_EQ(nullptr, video.queue);
  EXPECT_EQ(-1, video.child);
}

}  // namespace
