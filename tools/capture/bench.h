// The frame-time benchmark: per section of the show, the render time of every frame (the
// timeline with glFinish) against the frame period the section sets; median and 99th
// percentile as a table.
#pragma once
#include <cstdio>
#include <vector>

#include "sections.h"

struct SectionTimes {
  std::vector<double> ms;  // render time of each frame
  int frameMs = 0;         // the period the section sets (the last value seen)
};

struct BenchResult {
  SectionTimes sections[kCueCount];
  double loadMs = 0.0;     // LoadAllAssets
};

void BenchRecord(BenchResult* bench, int section, double renderMs, int frameMs);
// The q-quantile (0..1) of `values` by the nearest-rank method; 0 when empty. Sorts them.
double Quantile(std::vector<double>* values, double q);
// Prints the table (and the loading time) for a `mode` such as "640x480x32".
void BenchPrint(BenchResult* bench, const char* mode, std::FILE* out);
