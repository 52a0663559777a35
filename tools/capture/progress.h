// The progress line of a long capture: a bar with show time, elapsed wall time and an ETA,
// redrawn in place on a terminal (standard error), silent otherwise.
#pragma once
#include <chrono>

struct Progress {
  bool enabled = false;
  double totalMs = 1.0;  // estimated show time of the whole capture
  std::chrono::steady_clock::time_point started;
  std::chrono::steady_clock::time_point lastDrawn;
  bool drawn = false;
};

// Enabled only when standard error is a terminal (or `force`).
void ProgressStart(Progress* p, double totalMs, bool force = false);
// Redraws at most ten times a second.
void ProgressUpdate(Progress* p, double doneMs);
// Clears the line.
void ProgressEnd(Progress* p);
// "m:ss" or "h:mm:ss" of a number of seconds.
void FormatClock(double seconds, char* out, int size);
