// The capture tool's command line: what to render (the range, the mode, the display refresh)
// and what to write (video, stills, sound, the benchmark table).
#pragma once
#include <cstdint>
#include <string>

#include "capture_session.h"

struct CaptureOptions {
  std::string output;      // -o: a video (.mp4, .mkv, ...) or a still (.png)
  std::string wav;         // --wav: the sound alone
  std::string dataDir;     // --data: where demo.qxd is (default: found as the program finds it)
  int width = 640, height = 480, bits = 32;
  int fps = 60;
  int refreshHz = 0;
  int ssaa = 1;            // --ssaa: drawn at N times the size each way, filtered down
  int presentHz = 0;       // --present: with --bench, frames drawn as "Limit FPS" presents them
  bool hasFrom = false, hasTo = false, hasAt = false;
  ShowPosition from, to, at;
  int frame = -1;          // --frame: show frame number for a still
  bool bench = false;
  bool countAllocations = false;
  bool stats = false;      // summary line on standard error
  bool help = false;
  bool version = false;    // --version: print it and do nothing else
  int maxSeconds = 1200;   // show time after which a show that never ends is given up
};

// Parses argv; false with a message in `error` (the caller prints it with a hint to --help).
bool ParseCaptureOptions(int argc, char** argv, CaptureOptions* options, std::string* error);
// True when `path` ends in ".png" (any case).
bool IsPngPath(const std::string& path);
// The usage line that opens the help and follows a command-line error.
const char* CaptureUsage();
// The text of --help.
std::string CaptureHelp();
