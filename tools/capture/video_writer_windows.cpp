// The Windows build's capture tool writes stills and sound, not video: the video output pipes
// frames to ffmpeg children started the POSIX way (video_writer.cpp). Every video call fails
// here, saying so.
#include "video_writer.h"

namespace {
constexpr const char* kNoVideo =
    "the Windows build writes stills (--at, --frame) and no video; the Linux build writes video";
}  // namespace

bool FfmpegAvailable() { return false; }

bool VideoOpen(VideoWriter* video, int, int, int, int, std::string* error) {
  video->failed = true;
  if (error) *error = kNoVideo;
  return false;
}

bool VideoWriteFrame(VideoWriter*, const uint8_t*) { return false; }
bool VideoWriteAudio(VideoWriter*, const int16_t*, int) { return false; }

bool VideoFinish(VideoWriter*, const std::string&, std::string* error) {
  if (error) *error = kNoVideo;
  return false;
}

void VideoAbort(VideoWriter*) {}

std::string TempFile(const char*) { return std::string(); }
