// The frame limiter's sleep on Windows, on the real clock: asked for the show's frame periods
// (3, 10 and 25 ms) it wakes on time, never before the deadline and, on the median, within a
// few milliseconds after it; Windows' default 15.6 ms sleep granularity would miss that by far.
// The figures against plain Sleep() at the default timer resolution are printed for reading.
#include <windows.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/run_loop.h"

namespace {

// Sleeps `rounds` times for `periodMs` through `sleep`, each starting just after the
// millisecond clock ticks, and returns how long each took in milliseconds, sorted.
// NOTE: the program's real clock reads SDL's ticks (windows.h claims the clock's name,
// timeGetTime, for winmm's own, so this file reads the ticks directly).
template <typename Sleep>
std::vector<double> TimeSleeps(uint32_t periodMs, int rounds, Sleep sleep) {
  const double counterMs = 1000.0 / double(SDL_GetPerformanceFrequency());
  std::vector<double> took;
  for (int i = 0; i < rounds; ++i) {
    const uint32_t before = uint32_t(SDL_GetTicks64());
    uint32_t tick;
    while ((tick = uint32_t(SDL_GetTicks64())) == before) {
    }
    const uint64_t start = SDL_GetPerformanceCounter();
    sleep(tick, periodMs);
    took.push_back(double(SDL_GetPerformanceCounter() - start) * counterMs);
  }
  std::sort(took.begin(), took.end());
  return took;
}

double Percentile(const std::vector<double>& sorted, double p) {
  return sorted[std::min(sorted.size() - 1, size_t(p * double(sorted.size() - 1) + 0.5))];
}

TEST(FrameLimiterWin32, WakesOnTimeForTheShowsFramePeriods) {
  const int rounds = 40;
  for (uint32_t period : {3u, 10u, 25u}) {
    const std::vector<double> limiter =
        TimeSleeps(period, rounds, [](uint32_t tick, uint32_t ms) { RunLoopLimit(tick + ms); });
    // Windows' own default for comparison: Sleep() with the system timer at its usual 15.6 ms
    // (SDL's clock asked for 1 ms when it started; that request is lifted meanwhile).
    timeEndPeriod(1);
    const std::vector<double> plain = TimeSleeps(period, rounds / 2, [](uint32_t, uint32_t ms) { Sleep(ms); });
    timeBeginPeriod(1);
    std::printf("sleep %2u ms: the limiter late by median %+.2f, p90 %+.2f, p99 %+.2f ms; "
                "Sleep() median %+.2f, p90 %+.2f, p99 %+.2f ms\n",
                period, Percentile(limiter, 0.5) - period, Percentile(limiter, 0.9) - period,
                Percentile(limiter, 0.99) - period, Percentile(plain, 0.5) - period,
                Percentile(plain, 0.9) - period, Percentile(plain, 0.99) - period);
    // The limiter waits for the millisecond clock to reach the deadline: a sleep that came back
    // early is slept again, so no round ends before the period less the clock's 1 ms step.
    EXPECT_GE(limiter.front(), period - 1.0) << period << " ms";
    // A busy machine delays single wake-ups; the median stays within a few milliseconds.
    EXPECT_LE(Percentile(limiter, 0.5), period + 4.0) << period << " ms";
  }
}

}  // namespace
