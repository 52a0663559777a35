// The progress line: "[#####.....]  42%  show 1:02 of ~2:30  elapsed 0:31  ETA 0:43".
#include "progress.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

// Rounds to the nearest whole second and treats negatives as zero. For example, 62.6 s becomes 63
// and prints "1:03", while 3725.4 s becomes 3725 and prints "1:02:05".
void FormatClock(double seconds, char* out, int size) {
  long s = static_cast<long>(seconds < 0 ? 0 : seconds + 0.5);
  if (s >= 3600) std::snprintf(out, static_cast<size_t>(size), "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  else std::snprintf(out, static_cast<size_t>(size), "%ld:%02ld", s / 60, s % 60);
}

void ProgressStart(Progress* p, double totalMs, bool force) {
  *p = Progress{};
  p->enabled = force || isatty(STDERR_FILENO);
  // The total is floored at 1 ms so the fraction in ProgressUpdate never divides by zero.
  p->totalMs = totalMs > 1.0 ? totalMs : 1.0;
  p->started = std::chrono::steady_clock::now();
}

void ProgressUpdate(Progress* p, double doneMs) {
  if (!p->enabled) return;
  auto now = std::chrono::steady_clock::now();
  // The first call always draws. Later calls within 100 ms of the last drawing return without
  // printing.
  if (p->drawn && now - p->lastDrawn < std::chrono::milliseconds(100)) return;
  p->lastDrawn = now;
  p->drawn = true;
  // The total is an estimate from the modules' lengths: never claim to be done early.
  double fraction = std::clamp(doneMs / p->totalMs, 0.0, 0.99);
  double elapsed = std::chrono::duration<double>(now - p->started).count();
  constexpr int kWidth = 30;
  char bar[kWidth + 1];
  int filled = static_cast<int>(fraction * kWidth);
  for (int i = 0; i < kWidth; ++i) bar[i] = i < filled ? '#' : '.';
  bar[kWidth] = '\0';
  char shown[16], total[16], spent[16], eta[16];
  FormatClock(doneMs / 1000.0, shown, sizeof shown);
  // Shows the larger of the estimate and the show time already done, so the total never reads
  // below the elapsed show time.
  FormatClock(std::max(p->totalMs, doneMs) / 1000.0, total, sizeof total);
  FormatClock(elapsed, spent, sizeof spent);
  // The ETA scales elapsed time by the part still to go. For example, 30 s at 25% gives 30 / 0.25
  // - 30 = 90 s. At 1% or less it prints "--:--".
  if (fraction > 0.01) FormatClock(elapsed / fraction - elapsed, eta, sizeof eta);
  else std::snprintf(eta, sizeof eta, "--:--");
  std::fprintf(stderr, "\r[%s] %3d%%  show %s of ~%s  elapsed %s  ETA %s ", bar,
               static_cast<int>(fraction * 100), shown, total, spent, eta);
  std::fflush(stderr);
}

void ProgressEnd(Progress* p) {
  // Overwrites the line with 79 spaces and returns the cursor, so later output starts on a blank
  // line.
  if (p->enabled && p->drawn) std::fprintf(stderr, "\r%*s\r", 79, "");
  p->drawn = false;
}
