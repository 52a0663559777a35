// Deterministic noise for the model generators: hashed lattice values smoothly interpolated
// (value noise) in two and three dimensions, and sums of octaves. No global state.
#pragma once
#include <cstdint>

// A value in -1..1 that varies smoothly with the point; `seed` picks an unrelated field.
double ValueNoise2(double x, double y, uint32_t seed);
double ValueNoise3(double x, double y, double z, uint32_t seed);
// Octaves of value noise, each twice the frequency and half the amplitude of the one before,
// normalised back to about -1..1.
double FractalNoise2(double x, double y, int octaves, uint32_t seed);
double FractalNoise3(double x, double y, double z, int octaves, uint32_t seed);
