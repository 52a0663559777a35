// The frame-time benchmark: per section of the show, the render time of every frame (the
// timeline with glFinish) against the frame period the section sets; median and 99th
// percentile, and the seconds of work per second of show, as a table.
#pragma once
#include <cstdio>
#include <vector>

#include "demo/cues.h"

struct SectionTimes {
  std::vector<double> ms;  // render time of each frame
  int frameMs = 0;         // the period the section sets (the last value seen)
  double workMs = 0.0;     // render time of all its frames
  double showMs = 0.0;     // show time they stood for (the period in force for each)
};

struct BenchResult {
  SectionTimes sections[kCueCount];
  double loadMs = 0.0;     // LoadAllAssets
};

// One frame: its render time, the period its section set and the period it lasted.
void BenchRecord(BenchResult* bench, int section, double renderMs, int frameMs, int lastedMs);
// The q-quantile (0..1) of `values` by the nearest-rank method; 0 when empty. Sorts them.
double Quantile(std::vector<double>* values, double q);
// Prints the table (and the loading time) for a `mode` such as "640x480x32"; `presentHz` non-zero
// says the frames were drawn as on a display of that refresh. The last column is the work per
// second of show: 1.00 or less holds the designed speed.
void BenchPrint(BenchResult* bench, const char* mode, int presentHz, std::FILE* out);
