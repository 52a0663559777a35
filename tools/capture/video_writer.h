// The video output: raw RGB frames piped to an ffmpeg child that encodes H.264 into a
// temporary MP4, the sound piped to a second child that encodes AAC meanwhile, and at the end
// a pass that copies both streams into the final MP4. Owns the children and the temporary
// files.
#pragma once
#include <cstdint>
#include <string>
#include <sys/types.h>

struct VideoFrameQueue;

struct VideoWriter {
  pid_t child = -1;
  int pipe = -1;            // the video encoder's standard input
  pid_t audioChild = -1;
  int audioPipe = -1;       // the sound encoder's standard input
  VideoFrameQueue* queue = nullptr;  // frames on their way to the pipe, written by a thread
  int width = 0;
  int height = 0;
  int fps = 60;
  std::string tempVideo;    // the H.264 stream without sound
  std::string tempAudio;    // the AAC stream
  uint64_t frames = 0;
  bool failed = false;       // the video encoder stopped taking frames
  bool audioFailed = false;  // the sound encoder stopped taking sound
};

// True when an ffmpeg program can be started (looked up in PATH).
bool FfmpegAvailable();
// Starts the encoders for frames of width x height at `fps` and 16-bit stereo sound at
// `sampleRate`. False with a message on failure.
bool VideoOpen(VideoWriter* video, int width, int height, int fps, int sampleRate, std::string* error);
// One frame of RGB rows, top row first. The frame is copied and written to ffmpeg by a
// thread of the writer, so the next frame can be drawn meanwhile; waits only while a few
// frames are already queued. False once ffmpeg has stopped taking frames.
bool VideoWriteFrame(VideoWriter* video, const uint8_t* rgb);
// Sound for the video, 16-bit stereo frames in order; written at once. False once the sound
// encoder has stopped taking it.
bool VideoWriteAudio(VideoWriter* video, const int16_t* stereo, int frames);
// Ends both streams, then puts them together in `outputPath`. Removes the temporary files.
// False with a message when any encoder or the last pass fails.
bool VideoFinish(VideoWriter* video, const std::string& outputPath, std::string* error);
// Stops the encoders without output (an aborted capture) and removes the temporary files.
void VideoAbort(VideoWriter* video);
// A new empty temporary file named after `suffix` (e.g. ".wav"); empty string on failure.
std::string TempFile(const char* suffix);
