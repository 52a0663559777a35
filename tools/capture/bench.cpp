// The per-section frame-time table.
#include "bench.h"

#include <algorithm>
#include <cmath>

void BenchRecord(BenchResult* bench, int section, double renderMs, int frameMs, int lastedMs) {
  if (section < 0 || section >= kCueCount) return;
  SectionTimes& s = bench->sections[section];
  s.ms.push_back(renderMs);
  s.frameMs = frameMs;
  s.workMs += renderMs;
  s.showMs += lastedMs;
}

double Quantile(std::vector<double>* values, double q) {
  if (values->empty()) return 0.0;
  std::sort(values->begin(), values->end());
  double rank = std::ceil(q * static_cast<double>(values->size()));
  size_t index = rank < 1.0 ? 0 : static_cast<size_t>(rank) - 1;
  return (*values)[std::min(index, values->size() - 1)];
}

void BenchPrint(BenchResult* bench, const char* mode, int presentHz, std::FILE* out) {
  std::fprintf(out, "Frame render time (timeline + glFinish) at %s, ", mode);
  if (presentHz > 0) {
    std::fprintf(out, "presenting at %d Hz (the frames between refreshes stepped unseen)\n", presentHz);
  } else {
    std::fprintf(out, "every frame drawn\n");
  }
  std::fprintf(out, "%-4s %-7s %-22s %7s %7s %9s %9s %8s %8s %7s\n", "song", "orders", "section", "frames",
               "frameMs", "median", "p99", "med/fMs", "p99/fMs", "work/s");
  double worst = 0.0, worstWork = 0.0;
  for (int i = 0; i < kCueCount; ++i) {
    SectionTimes& s = bench->sections[i];
    if (s.ms.empty()) continue;
    const Cue& info = kCues[i];
    char orders[24];
    if (info.lastOrder == kCueEnd) std::snprintf(orders, sizeof orders, "%u+", info.firstOrder);
    else if (info.lastOrder == info.firstOrder) std::snprintf(orders, sizeof orders, "%u", info.firstOrder);
    else std::snprintf(orders, sizeof orders, "%u-%u", info.firstOrder, info.lastOrder);
    double median = Quantile(&s.ms, 0.5);
    double p99 = Quantile(&s.ms, 0.99);
    double period = s.frameMs > 0 ? s.frameMs : 1;
    worst = std::max(worst, p99 / period);
    const double work = s.showMs > 0.0 ? s.workMs / s.showMs : 0.0;
    worstWork = std::max(worstWork, work);
    std::fprintf(out, "%-4d %-7s %-22s %7zu %7d %7.2fms %7.2fms %8.2f %8.2f %7.2f\n", info.song, orders, info.name,
                 s.ms.size(), s.frameMs, median, p99, median / period, p99 / period, work);
  }
  std::fprintf(out, "worst p99/frameMs: %.2f\n", worst);
  std::fprintf(out, "most work per second of show: %.2f s\n", worstWork);
  std::fprintf(out, "LoadAllAssets: %.1f ms\n", bench->loadMs);
}
