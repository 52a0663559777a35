#include "show_log.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A word-at-a-time multiply-rotate hash: every byte counts, and it keeps up with a frame a
// millisecond.
uint64_t HashBytes(const uint8_t* data, size_t size) {
  uint64_t h = 0x9e3779b97f4a7c15ull ^ size;
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t w;
    std::memcpy(&w, data + i, 8);
    h = (h ^ w) * 0xff51afd7ed558ccdull;
    h = (h << 29) | (h >> 35);
  }
  for (; i < size; ++i) h = (h ^ data[i]) * 0x100000001b3ull;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  h ^= h >> 33;
  return h;
}

}  // namespace

void MeasureFrame(const uint8_t* rgb, FrameLog* log) {
  log->pixelHash = HashBytes(rgb, static_cast<size_t>(kLogWidth) * kLogHeight * 3);
  // Integer luma (weights 77, 150, 29 of 256) keeps this to a few instructions a pixel.
  uint64_t sumR = 0, sumG = 0, sumB = 0, sumL = 0, sumL2 = 0, logo = 0, lit = 0;
  int crashWhite = 0, centreWhite = 0;
  for (int y = 0; y < kLogHeight; ++y) {
    const uint8_t* row = rgb + static_cast<size_t>(y) * kLogWidth * 3;
    const bool logoRow = y >= kLogoRect.y0 && y < kLogoRect.y1;
    const bool crashRow = y >= kCrashTextRect.y0 && y < kCrashTextRect.y1;
    const bool centreRow = y >= kCentreRect.y0 && y < kCentreRect.y1;
    int rowCentreWhite = 0;
    for (int x = 0; x < kLogWidth; ++x) {
      const uint32_t r = row[3 * x], g = row[3 * x + 1], b = row[3 * x + 2];
      sumR += r;
      sumG += g;
      sumB += b;
      const uint32_t l = (77 * r + 150 * g + 29 * b) >> 8;
      sumL += l;
      sumL2 += l * l;
      lit += (r > 24 || g > 24 || b > 24);
      if (logoRow && x >= kLogoRect.x0 && x < kLogoRect.x1) logo += l;
      if (r > 200 && g > 200 && b > 200) {
        if (crashRow && x >= kCrashTextRect.x0 && x < kCrashTextRect.x1) ++crashWhite;
        if (centreRow && x >= kCentreRect.x0 && x < kCentreRect.x1) ++rowCentreWhite;
      }
    }
    centreWhite += rowCentreWhite;
  }
  const double n = static_cast<double>(kLogWidth) * kLogHeight;
  log->meanR = static_cast<float>(sumR / n);
  log->meanG = static_cast<float>(sumG / n);
  log->meanB = static_cast<float>(sumB / n);
  log->lit = static_cast<float>(lit / n);
  const double mean = sumL / n;
  log->lumaStd = static_cast<float>(std::sqrt(std::fmax(0.0, sumL2 / n - mean * mean)));
  const double logoArea = static_cast<double>(kLogoRect.x1 - kLogoRect.x0) * (kLogoRect.y1 - kLogoRect.y0);
  log->logoLuma = static_cast<float>(logo / logoArea);
  log->crashTextWhite = crashWhite;
  log->centreWhite = centreWhite;
}

void MeasureNotes(const uint8_t* rgb, float scroll, FrameLog* log) {
  // The notes block on a 640-wide window: 13 lines from x = 110, 42 glyphs of 10 units at most,
  // line k's 16-unit glyph cells standing on height scroll - 20 k of the 480-unit grid (one unit
  // a pixel here). Lines 1, 4, 6 and 9 are blank. The scene behind is soft (fog, clouds, water),
  // the glyphs are crisp: a sharp step in luma between neighbours marks a glyph's edge.
  constexpr int kLines = 13;
  constexpr bool kBlank[kLines] = {false, true, false, false, true, false, true, false, false, true};
  constexpr int kX0 = 110, kX1 = 110 + 420;
  constexpr int kStep = 48;
  long edges[2] = {0, 0}, rows[2] = {0, 0};
  for (int k = 0; k < kLines; ++k) {
    const int bottom = kLogHeight - static_cast<int>(std::lround(scroll)) + 20 * k;  // image row below the cell
    const int kind = kBlank[k] ? 1 : 0;
    for (int y = bottom - 16; y < bottom; ++y) {
      if (y < 0 || y >= kLogHeight) continue;
      ++rows[kind];
      const uint8_t* p = rgb + (static_cast<size_t>(y) * kLogWidth + kX0) * 3;
      int previous = (77 * p[0] + 150 * p[1] + 29 * p[2]) >> 8;
      for (int x = kX0 + 1; x < kX1; ++x) {
        p += 3;
        const int l = (77 * p[0] + 150 * p[1] + 29 * p[2]) >> 8;
        edges[kind] += std::abs(l - previous) > kStep;
        previous = l;
      }
    }
  }
  log->notesTextEdges = rows[0] ? static_cast<float>(edges[0]) / rows[0] : -1.0f;
  log->notesBlankEdges = rows[1] ? static_cast<float>(edges[1]) / rows[1] : -1.0f;
}

void MeasureAudio(const int16_t* samples, int frames, FrameLog* log) {
  int peak = 0;
  for (int i = 0; i < frames * 2; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
  log->audioPeak = peak;
  log->audioHash = HashBytes(reinterpret_cast<const uint8_t*>(samples), static_cast<size_t>(frames) * 4);
}

bool WriteFrameLog(const std::string& path, const std::vector<FrameLog>& frames) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return false;
  for (const FrameLog& l : frames)
    std::fprintf(f,
                 "%" PRIu64 " %d %d %d %d %d %d %d %d %d %.3f %016" PRIx64 " %016" PRIx64
                 " %d %.3f %.3f %.3f %.5f %.3f %.3f %d %d %.2f %.2f\n",
                 l.index, l.song, l.order, l.row, l.section, l.stage, l.fade, l.crashBlink, l.greetLine,
                 l.greetZ, l.notesScroll, l.pixelHash, l.audioHash, l.audioPeak, l.meanR, l.meanG, l.meanB,
                 l.lit, l.lumaStd, l.logoLuma, l.crashTextWhite, l.centreWhite, l.notesTextEdges, l.notesBlankEdges);
  return std::fclose(f) == 0;
}

bool ReadFrameLog(const std::string& path, std::vector<FrameLog>* frames) {
  std::FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return false;
  frames->clear();
  FrameLog l;
  while (std::fscanf(f,
                     "%" SCNu64 " %d %d %d %d %d %d %d %d %d %f %" SCNx64 " %" SCNx64
                     " %d %f %f %f %f %f %f %d %d %f %f",
                     &l.index, &l.song, &l.order, &l.row, &l.section, &l.stage, &l.fade, &l.crashBlink,
                     &l.greetLine, &l.greetZ, &l.notesScroll, &l.pixelHash, &l.audioHash, &l.audioPeak,
                     &l.meanR, &l.meanG, &l.meanB, &l.lit, &l.lumaStd, &l.logoLuma, &l.crashTextWhite,
                     &l.centreWhite, &l.notesTextEdges, &l.notesBlankEdges) == 24)
    frames->push_back(l);
  const bool ok = std::feof(f) != 0;
  std::fclose(f);
  return ok && !frames->empty();
}
