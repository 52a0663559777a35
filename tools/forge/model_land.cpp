// The landscapes: the fog landscape (two height sets of one grid below the camera, loaded at
// scale 0.1, split into ground and ridges), the crash landscape (two height sets and their 70 %
// blend, a fan-shaped grid that widens with depth up to mountains on the horizon) and its sky.
#include <cmath>

#include "model_generators.h"
#include "model_noise.h"
#include "model_q3d.h"
#include "model_shapes.h"

namespace {

// --- Fog landscape, model units: x -16..16, z -3..17, below the camera at y 0. ---

constexpr int kFogColumns = 32;
constexpr int kFogRows = 26;

double FogLandHeight(int set, double x, double z) {
  const double ox = set == 0 ? 0.0 : 3.7, oz = set == 0 ? 0.0 : -2.9;
  const double hills = 0.5 + 0.5 * FractalNoise2(x * 0.2 + ox, z * 0.2 + oz, 3, 51 + set);
  const double ridge = FractalNoise2(x * 0.09 - oz, z * 0.09 + ox, 2, 61 + set);
  const double crest = 1.0 - 2.0 * ridge * ridge;
  // A valley along x = 0 keeps the bee's lane clear; the hills beside it rise to about the
  // camera's height.
  const double valley = 0.22 + 0.78 * Smoothstep(1.6, 4.5, std::fabs(x));
  return -2.8 + 2.2 * (0.6 * hills + 0.5 * crest * crest) * valley;
}

MVec FogLandPoint(int set, double u, double v) {
  const double x = -16.0 + 32.0 * u;
  const double z = -3.0 + 20.0 * std::pow(v, 1.3);
  return {x, FogLandHeight(set, x, z), z};
}

Mesh BuildFogLand(int set) {
  Mesh mesh = MakeMesh({"ground", "ridges"});
  Mesh other = MakeMesh({"ground", "ridges"});
  const FaceRange range = AddSheet(mesh, 0, kFogColumns, kFogRows, false,
                                   [set](double u, double v) { return FogLandPoint(set, u, v); });
  AddSheet(other, 0, kFogColumns, kFogRows, false, [set](double u, double v) { return FogLandPoint(1 - set, u, v); });
  // Ridges: faces whose corners stand high in both height sets on average, so both sets
  // share one face list.
  for (size_t f = range.begin; f < range.end; ++f) {
    double mean = 0;
    for (uint32_t index : mesh.faces[f]) mean += mesh.vertices[index].y + other.vertices[index].y;
    mesh.faceSurface[f] = mean / 6.0 > -1.6 ? 1 : 0;
  }
  OrientToward(mesh, range, {0, 1, 0});
  return mesh;
}

// --- Crash landscape: seen from (0, 3, -40) with a 55 degree view. ---

constexpr int kCrashColumns = 40;
constexpr int kCrashRows = 30;

double CrashHeight(int set, double x, double z, double across) {
  const double near = Smoothstep(-38.0, -8.0, z);
  const double hills = 2.6 * FractalNoise2(x * 0.035 + set * 4.1, z * 0.035 - set * 2.3, 4, 71 + set) * (0.3 + 0.7 * near);
  const double crest = 1.0 - std::fabs(FractalNoise2(x * 0.018, z * 0.02 + set * 0.4, 3, 81));
  const double far = Smoothstep(35.0, 95.0, z);
  const double mountains = far * (14.0 + (30.0 + 6.0 * set) * crest * crest);
  const double flanks = Smoothstep(0.62, 1.0, std::fabs(across)) * Smoothstep(-30.0, 20.0, z) * 16.0 * (0.6 + 0.4 * crest);
  return -0.8 + hills + mountains + flanks;
}

MVec CrashPoint(int set, double u, double v) {
  const double z = -38.0 + 138.0 * std::pow(v, 1.45);
  const double across = 2.0 * u - 1.0;
  const double halfWidth = 14.0 + 0.85 * (z + 40.0);
  const double x = across * halfWidth;
  return {x, CrashHeight(set, x, z, across), z};
}

// Set 0 and 1 are the morph sources; `blend` mixes them (the drawn copy is their 70 % mix).
Mesh BuildCrashLand(double blend) {
  Mesh mesh = MakeMesh({"land"});
  const FaceRange range = AddSheet(mesh, 0, kCrashColumns, kCrashRows, false, [blend](double u, double v) {
    return Lerp(CrashPoint(0, u, v), CrashPoint(1, u, v), blend);
  });
  OrientToward(mesh, range, {0, 1, 0});
  return mesh;
}

Mesh BuildCrashSky() {
  Mesh mesh = MakeMesh({"sky"});
  const FaceRange range = AddClosedShape(mesh, 0, 24, 12, Ellipsoid({0, 0, 0}, {210, 210, 210}, 1));
  OrientClosed(mesh, range, true);
  return mesh;
}

}  // namespace

ModelBytes ForgeFLand1() { return WriteQ3d(BuildFogLand(0)); }
ModelBytes ForgeFLand2() { return WriteQ3d(BuildFogLand(1)); }
ModelBytes ForgeLand0() { return WriteQ3d(BuildCrashLand(0.7)); }
ModelBytes ForgeLand1() { return WriteQ3d(BuildCrashLand(0.0)); }
ModelBytes ForgeLand2() { return WriteQ3d(BuildCrashLand(1.0)); }
ModelBytes ForgeNebo() { return WriteQ3d(BuildCrashSky()); }
