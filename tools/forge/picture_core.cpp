// The forge's picture toolkit: canvas, hash, periodic noise, cellular noise, ramps, blurs.
// NOTE: all noise is periodic by construction (lattice indices wrap), so a picture sampled
// over one period tiles without a seam.
#include "picture_core.h"

#include <algorithm>
#include <cmath>

namespace {

// Modulo that always lands in 0..n-1, also for negative i: Wrap(-1, 16) is 15 where plain % gives
// -1. This keeps lattice and pixel indices periodic; n must be positive.
int Wrap(int i, int n) {
  int m = i % n;
  return m < 0 ? m + n : m;
}

// Sixteen evenly spread unit gradients for the gradient noise.
constexpr float kGradients[16][2] = {
    {1.00000000f, 0.00000000f},
    {0.92387953f, 0.38268343f},
    {0.70710678f, 0.70710678f},
    {0.38268343f, 0.92387953f},
    {0.00000000f, 1.00000000f},
    {-0.38268343f, 0.92387953f},
    {-0.70710678f, 0.70710678f},
    {-0.92387953f, 0.38268343f},
    {-1.00000000f, 0.00000000f},
    {-0.92387953f, -0.38268343f},
    {-0.70710678f, -0.70710678f},
    {-0.38268343f, -0.92387953f},
    {-0.00000000f, -1.00000000f},
    {0.38268343f, -0.92387953f},
    {0.70710678f, -0.70710678f},
    {0.92387953f, -0.38268343f}};

// The quintic 6t^5 - 15t^4 + 10t^3 has zero slope and zero curvature at t = 0 and t = 1, so
// interpolated noise shows no creases along lattice lines.
float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// Clamps, then adds 0.5 before truncating so the value rounds to the nearest byte: 0.5 becomes 128
// and 1.2 becomes 255.
uint8_t ToByte(float v) {
  float s = Clamp01(v) * 255.0f + 0.5f;
  return static_cast<uint8_t>(s);
}

// One box pass over a line of `n` values with stride `step`, wrapping or zero-padded.
void BoxLine(float* data, int n, int step, int radius, bool wrap, std::vector<float>& tmp) {
  // The line is copied out first because results are written back in place, and later window sums
  // must still read the unblurred values.
  tmp.resize(n);
  for (int i = 0; i < n; ++i) tmp[i] = data[i * step];
  float sum = 0.0f;
  auto at = [&](int i) -> float {
    if (wrap) return tmp[Wrap(i, n)];
    return (i < 0 || i >= n) ? 0.0f : tmp[i];
  };
  // Primes the running sum with the window around index 0; with zero padding, the entries left of
  // the start add nothing.
  for (int i = -radius; i <= radius; ++i) sum += at(i);
  const float k = 1.0f / static_cast<float>(2 * radius + 1);
  for (int i = 0; i < n; ++i) {
    data[i * step] = sum * k;
    // Slides the window one step by adding the entering value and dropping the leaving one, so
    // each pass costs O(n) whatever the radius.
    sum += at(i + radius + 1) - at(i - radius);
  }
}

}  // namespace

Canvas CanvasMake(int width, int height, Rgb fill) {
  Canvas c;
  c.width = width;
  c.height = height;
  c.px.assign(static_cast<size_t>(width) * height, fill);
  return c;
}

// Row-major and unchecked; callers must stay inside the canvas, unlike CanvasGet.
Rgb& CanvasAt(Canvas& c, int x, int y) { return c.px[static_cast<size_t>(y) * c.width + x]; }

Rgb CanvasGet(const Canvas& c, int x, int y) {
  return c.px[static_cast<size_t>(Wrap(y, c.height)) * c.width + Wrap(x, c.width)];
}

// Both neighbours come through CanvasGet, so they wrap: at x = 2.25 it blends columns 2 and 3 with
// weight 0.25, and at x = width - 0.5 it blends the last column with column 0.
Rgb CanvasSample(const Canvas& c, float x, float y) {
  float fx = std::floor(x), fy = std::floor(y);
  int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  float tx = x - fx, ty = y - fy;
  Rgb a = Mix(CanvasGet(c, ix, iy), CanvasGet(c, ix + 1, iy), tx);
  Rgb b = Mix(CanvasGet(c, ix, iy + 1), CanvasGet(c, ix + 1, iy + 1), tx);
  return Mix(a, b, ty);
}

std::vector<uint8_t> CanvasBytes(const Canvas& c) {
  std::vector<uint8_t> out;
  out.reserve(c.px.size() * 3);
  for (const Rgb& p : c.px) {
    out.push_back(ToByte(p.r));
    out.push_back(ToByte(p.g));
    out.push_back(ToByte(p.b));
  }
  return out;
}

void CanvasAdd(Canvas& dst, const Canvas& src, float k) {
  // Stops at the shorter pixel list, so a smaller src touches only the leading pixels of dst.
  for (size_t i = 0; i < dst.px.size() && i < src.px.size(); ++i) {
    dst.px[i] = Add(dst.px[i], Scale(src.px[i], k));
  }
}

void CanvasBlur(Canvas& c, int radius, int passes, bool wrap) {
  std::vector<float> tmp;
  for (int channel = 0; channel < 3; ++channel) {
    // Treats each Rgb as three adjacent floats, so one channel is reached with stride 3 along a
    // row and stride width * 3 down a column. Each pass blurs all rows and then all columns.
    float* base = &c.px[0].r + channel;
    for (int pass = 0; pass < passes; ++pass) {
      for (int y = 0; y < c.height; ++y) BoxLine(base + y * c.width * 3, c.width, 3, radius, wrap, tmp);
      for (int x = 0; x < c.width; ++x) BoxLine(base + x * 3, c.height, c.width * 3, radius, wrap, tmp);
    }
  }
}

Plane PlaneMake(int width, int height) {
  Plane p;
  p.width = width;
  p.height = height;
  p.v.assign(static_cast<size_t>(width) * height, 0.0f);
  return p;
}

float& PlaneAt(Plane& p, int x, int y) { return p.v[static_cast<size_t>(y) * p.width + x]; }

// Reads outside the plane return 0 rather than wrapping, matching the zero-padded blur below.
float PlaneGet(const Plane& p, int x, int y) {
  if (x < 0 || y < 0 || x >= p.width || y >= p.height) return 0.0f;
  return p.v[static_cast<size_t>(y) * p.width + x];
}

void PlaneBlur(Plane& p, int radius, int passes) {
  std::vector<float> tmp;
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < p.height; ++y) BoxLine(&p.v[static_cast<size_t>(y) * p.width], p.width, 1, radius, false, tmp);
    for (int x = 0; x < p.width; ++x) BoxLine(&p.v[x], p.height, p.width, radius, false, tmp);
  }
}

uint32_t Hash3(int32_t x, int32_t y, uint32_t seed) {
  // Seed and coordinates are multiplied by odd constants and xored; the shifts and multiplies that
  // follow spread every input bit over the whole word, so neighbouring cells give unrelated
  // hashes.
  uint32_t h = seed * 0x9E3779B9u ^ static_cast<uint32_t>(x) * 0x85EBCA6Bu ^
               static_cast<uint32_t>(y) * 0xC2B2AE35u;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

float HashUnit(int32_t x, int32_t y, uint32_t seed) {
  // The top 24 bits fit a float exactly; dividing by 2^24 gives values in [0, 1) that never reach
  // 1.
  return static_cast<float>(Hash3(x, y, seed) >> 8) * (1.0f / 16777216.0f);
}

float ValueNoise(float x, float y, int period, uint32_t seed) {
  float fx = std::floor(x), fy = std::floor(y);
  int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  float tx = Fade(x - fx), ty = Fade(y - fy);
  // Corners are wrapped by the period before hashing, so lattice cell period + i reuses the values
  // of cell i and the noise repeats.
  int x0 = Wrap(ix, period), x1 = Wrap(ix + 1, period);
  int y0 = Wrap(iy, period), y1 = Wrap(iy + 1, period);
  float a = Lerp(HashUnit(x0, y0, seed), HashUnit(x1, y0, seed), tx);
  float b = Lerp(HashUnit(x0, y1, seed), HashUnit(x1, y1, seed), tx);
  return Lerp(a, b, ty);
}

float GradientNoise(float x, float y, int period, uint32_t seed) {
  return GradientNoiseXY(x, y, period, period, seed);
}

float GradientNoiseXY(float x, float y, int periodX, int periodY, uint32_t seed) {
  float fx = std::floor(x), fy = std::floor(y);
  int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  float dx = x - fx, dy = y - fy;
  auto corner = [&](int cx, int cy, float ox, float oy) {
    // Each corner contributes the dot product of its hashed gradient, chosen by the hash's low
    // four bits, with the offset from that corner to the sample.
    uint32_t h = Hash3(Wrap(ix + cx, periodX), Wrap(iy + cy, periodY), seed);
    const float* g = kGradients[h & 15u];
    return g[0] * ox + g[1] * oy;
  };
  float tx = Fade(dx), ty = Fade(dy);
  float a = Lerp(corner(0, 0, dx, dy), corner(1, 0, dx - 1, dy), tx);
  float b = Lerp(corner(0, 1, dx, dy - 1), corner(1, 1, dx - 1, dy - 1), tx);
  // A gradient dot an offset stays within about ±0.71, so the factor √2 stretches the result
  // toward [-1, 1].
  return Lerp(a, b, ty) * 1.41421356f;
}

float Fbm(float u, float v, int base, int octaves, float gain, uint32_t seed) {
  return FbmXY(u, v, base, base, octaves, gain, seed);
}

float FbmXY(float u, float v, int baseX, int baseY, int octaves, float gain, uint32_t seed) {
  float sum = 0.0f, amp = 1.0f, norm = 0.0f;
  int px = baseX, py = baseY;
  for (int k = 0; k < octaves; ++k) {
    // Lattice count and period double together, so every octave still completes whole periods over
    // u, v in [0, 1). The 101 * k seed offset gives each octave its own pattern.
    sum += amp * GradientNoiseXY(u * px, v * py, px, py, seed + 101u * k);
    norm += amp;
    amp *= gain;
    px *= 2;
    py *= 2;
  }
  // Divides by the summed amplitudes so the octave count does not change the range: with gain 0.5
  // and three octaves, norm is 1 + 0.5 + 0.25 = 1.75.
  return sum / norm * 1.6f;
}

float Ridged(float u, float v, int base, int octaves, float gain, uint32_t seed) {
  float sum = 0.0f, amp = 1.0f, norm = 0.0f, weight = 1.0f;
  int period = base;
  for (int k = 0; k < octaves; ++k) {
    float n = 1.0f - std::fabs(GradientNoise(u * period, v * period, period, seed + 131u * k));
    n = n * n * weight;
    // Each octave's crest value weights the next, so fine detail gathers along the stronger ridges
    // and fades in the valleys.
    weight = Clamp01(n * 1.5f);
    sum += amp * n;
    norm += amp;
    amp *= gain;
    period *= 2;
  }
  return Clamp01(sum / norm);
}

Cellular CellNoise(float u, float v, int cells, uint32_t seed) {
  float x = u * cells, y = v * cells;
  int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  Cellular best{1e9f, 1e9f, 0, 0.0f, 0.0f};
  for (int oy = -1; oy <= 1; ++oy) {
    for (int ox = -1; ox <= 1; ++ox) {
      int cx = ix + ox, cy = iy + oy;
      int wx = Wrap(cx, cells), wy = Wrap(cy, cells);
      // Points are jittered to 0.1..0.9 within their cell and placed at unwrapped cell coordinates
      // but hashed with wrapped indices, so a neighbour across the tile edge sits at the right
      // distance.
      float px = cx + 0.1f + 0.8f * HashUnit(wx, wy, seed);
      float py = cy + 0.1f + 0.8f * HashUnit(wx, wy, seed + 7u);
      float d = std::sqrt((px - x) * (px - x) + (py - y) * (py - y));
      // A new nearest point demotes the old nearest to second place; a tie with f1 counts only as
      // a second-nearest candidate.
      if (d < best.f1) {
        best.f2 = best.f1;
        best.f1 = d;
        best.id = Hash3(wx, wy, seed + 13u);
        best.dx = px - x;
        best.dy = py - y;
      } else if (d < best.f2) {
        best.f2 = d;
      }
    }
  }
  return best;
}

// Stops must be ascending and the list non-empty. Before the first stop or after the last, the end
// colour is held. For t = 0.5 between stops 0.4 and 0.75 the mix weight is 0.1 / 0.35 ≈ 0.29.
Rgb Ramp(std::initializer_list<RampStop> stops, float t) {
  const RampStop* s = stops.begin();
  size_t n = stops.size();
  if (t <= s[0].at) return s[0].colour;
  for (size_t i = 1; i < n; ++i) {
    if (t <= s[i].at) {
      float span = s[i].at - s[i - 1].at;
      return Mix(s[i - 1].colour, s[i].colour, span > 0 ? (t - s[i - 1].at) / span : 1.0f);
    }
  }
  return s[n - 1].colour;
}

Rgb Mix(Rgb a, Rgb b, float t) { return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t)}; }
Rgb Scale(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }
Rgb Add(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
float Clamp01(float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); }

float SmoothStep(float e0, float e1, float x) {
  // e0 may exceed e1, which reverses the ramp: SmoothStep(1.0, 0.7, 0.85) gives t = 0.5 and
  // returns 0.5, and x below 0.7 gives 1.
  float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3.0f - 2.0f * t);
}

float WrapDelta(float a, float b) {
  float d = std::fabs(a - b);
  // Only the fractional distance counts, and the shorter way round the ring wins: a = 0.9, b = 0.1
  // gives d = 0.8 and returns 0.2.
  d -= std::floor(d);
  return std::min(d, 1.0f - d);
}
