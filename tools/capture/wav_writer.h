// A streaming writer of 16-bit stereo PCM WAV files: the header is written first and its sizes
// are filled in when the file is closed.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

struct WavWriter {
  std::FILE* file = nullptr;
  int rate = 44100;
  uint64_t frames = 0;  // stereo sample frames written
  bool failed = false;
};

// Creates `path`; false (with errno set) when it cannot be written.
bool WavOpen(WavWriter* wav, const std::string& path, int rate);
void WavWrite(WavWriter* wav, const int16_t* stereo, int frames);
// Fills in the sizes and closes; false when any write failed.
bool WavClose(WavWriter* wav);
