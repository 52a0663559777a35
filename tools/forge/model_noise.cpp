// Value noise from an integer hash of the lattice points, with quintic fades.
#include "model_noise.h"

#include <cmath>

namespace {

// Folds each coordinate into h in turn, multiplying it in and rotating, then mixes the result with
// shifts and multiplies. The output depends only on the four arguments, so the same lattice point
// and seed always give the same value.
uint32_t Hash(int32_t x, int32_t y, int32_t z, uint32_t seed) {
  uint32_t h = seed * 0x9E3779B9u;
  h ^= static_cast<uint32_t>(x) * 0x85EBCA6Bu;
  h = (h << 13) | (h >> 19);
  h ^= static_cast<uint32_t>(y) * 0xC2B2AE35u;
  h = (h << 17) | (h >> 15);
  h ^= static_cast<uint32_t>(z) * 0x27D4EB2Fu;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

double Lattice(int32_t x, int32_t y, int32_t z, uint32_t seed) {
  // Maps the whole unsigned 32-bit range linearly onto -1..1: a hash of 0 gives -1, and 4294967295
  // gives 1.
  return Hash(x, y, z, seed) * (2.0 / 4294967295.0) - 1.0;
}

// This is 6t^5 - 15t^4 + 10t^3. Fade(0) = 0, Fade(0.5) = 0.5 and Fade(1) = 1, and its slope is
// zero at both ends, so values blend without creases at cell boundaries.
double Fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

double Mix(double a, double b, double t) { return a + (b - a) * t; }

}  // namespace

double ValueNoise3(double x, double y, double z, uint32_t seed) {
  // floor rather than truncation keeps negative coordinates in the right cell: x = -0.25 gives fx
  // = -1 and a fraction of 0.75.
  const double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
  const int32_t ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy), iz = static_cast<int32_t>(fz);
  const double tx = Fade(x - fx), ty = Fade(y - fy), tz = Fade(z - fz);
  double plane[2];
  // Blends the cell's eight corners: each of the two z planes is mixed in x and then y, and the
  // two results are mixed in z below.
  for (int k = 0; k < 2; ++k) {
    const double a = Mix(Lattice(ix, iy, iz + k, seed), Lattice(ix + 1, iy, iz + k, seed), tx);
    const double b = Mix(Lattice(ix, iy + 1, iz + k, seed), Lattice(ix + 1, iy + 1, iz + k, seed), tx);
    plane[k] = Mix(a, b, ty);
  }
  return Mix(plane[0], plane[1], tz);
}

// With z = 0, tz is Fade(0) = 0, so only the plane at lattice z 0 contributes.
double ValueNoise2(double x, double y, uint32_t seed) { return ValueNoise3(x, y, 0.0, seed); }

double FractalNoise3(double x, double y, double z, int octaves, uint32_t seed) {
  double sum = 0, amplitude = 1, total = 0, frequency = 1;
  for (int o = 0; o < octaves; ++o) {
    // Each octave uses seed + 101 * o, giving it its own field. With three octaves the amplitudes
    // are 1, 0.5 and 0.25 and the frequencies are 1, 2 and 4.
    sum += amplitude * ValueNoise3(x * frequency, y * frequency, z * frequency, seed + 101u * o);
    total += amplitude;
    amplitude *= 0.5;
    frequency *= 2.0;
  }
  // Dividing by the sum of amplitudes (1.75 for three octaves) brings the weighted sum back into
  // -1..1.
  return sum / total;
}

double FractalNoise2(double x, double y, int octaves, uint32_t seed) {
  return FractalNoise3(x, y, 0.0, octaves, seed);
}
