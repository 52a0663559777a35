// The video output: raw RGB frames piped to an ffmpeg child that encodes H.264 into a
// temporary MP4, then a second ffmpeg pass that adds the sound (AAC) from a WAV file and
// writes the final MP4. Owns the child process and the temporary file.
#pragma once
#include <cstdint>
#include <string>
#include <sys/types.h>

struct VideoFrameQueue;

struct VideoWriter {
  pid_t child = -1;
  int pipe = -1;            // ffmpeg's standard input
  VideoFrameQueue* queue = nullptr;  // frames on their way to the pipe, written by a thread
  int width = 0;
  int height = 0;
  int fps = 60;
  std::string tempVideo;    // the H.264 stream without sound
  uint64_t frames = 0;
  bool failed = false;
};

// True when an ffmpeg program can be started (looked up in PATH).
bool FfmpegAvailable();
// Starts the encoder for frames of width x height at `fps`. False with a message on failure.
bool VideoOpen(VideoWriter* video, int width, int height, int fps, std::string* error);
// One frame of RGB rows, top row first. The frame is copied and written to ffmpeg by a
// thread of the writer, so the next frame can be drawn meanwhile; waits only while a few
// frames are already queued. False once ffmpeg has stopped taking frames.
bool VideoWriteFrame(VideoWriter* video, const uint8_t* rgb);
// Ends the stream, then muxes it with the WAV at `wavPath` into `outputPath`. Removes the
// temporary file. False with a message when either pass fails.
bool VideoFinish(VideoWriter* video, const std::string& wavPath, const std::string& outputPath,
                 std::string* error);
// Stops the encoder without output (an aborted capture) and removes the temporary file.
void VideoAbort(VideoWriter* video);
// A new empty temporary file named after `suffix` (e.g. ".wav"); empty string on failure.
std::string TempFile(const char* suffix);
