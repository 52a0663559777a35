// The island stage: the island (a closed, lit shell: hilltop, slopes, beach with its underwater
// skirt and bottom), the flower closed and open (petals, leaves, pollen centre, stem), and the
// world (a sea floor under the water plane and a sky sphere around everything, wound inward).
#include <cmath>

#include "model_generators.h"
#include "model_island.h"
#include "model_noise.h"
#include "model_q3d.h"
#include "model_shapes.h"

namespace {

constexpr double kWaterLine = 0.5;
constexpr double kFlowerX = 0.3, kFlowerZ = 0.0;
constexpr double kFlowerCentreY = 1.75;  // where the bee lands

// Distance of the shore from the island's middle in the direction `angle`.
double ShoreRadius(double angle) {
  return 12.0 + 1.3 * ValueNoise2(std::cos(angle) * 1.6 + 5.0, std::sin(angle) * 1.6 + 5.0, 11) +
         0.5 * std::sin(3 * angle + 0.7);
}

// Height at `reach` (distance / shore radius) and (x, z).
double GroundAt(double reach, double x, double z) {
  const double beach = kWaterLine + 0.16 * Smoothstep(1.0, 0.82, reach);
  const double inland = 0.3 * Smoothstep(0.86, 0.5, reach);
  // The hill rises west of the flower, where the flight paths leave room.
  const double hx = x + 3.0, hz = z + 3.0;
  const double hill = 0.78 * std::exp(-(hx * hx + hz * hz) / 10.0);
  const double bumps = 0.3 * FractalNoise2(x * 0.28, z * 0.28, 3, 21) * Smoothstep(0.95, 0.6, reach);
  // Keep the flower's spot smooth.
  const double fx = x - kFlowerX, fz = z - kFlowerZ;
  const double calm = Smoothstep(0.4, 2.0, std::sqrt(fx * fx + fz * fz));
  const double under = 2.1 * Smoothstep(1.0, 1.28, reach);
  return beach + inland + hill + bumps * calm - under;
}

}  // namespace

double IslandGroundHeight(double x, double z) {
  const double angle = std::atan2(z, x);
  return GroundAt(std::sqrt(x * x + z * z) / ShoreRadius(angle), x, z);
}

namespace {

Mesh BuildIsland() {
  Mesh mesh = MakeMesh({"land", "shore", "bottom"});
  constexpr int kRings = 24;      // the top: 20 bands out to 1.35 shore radii, then the bottom
  constexpr int kTopRings = 20;
  // Land inside the beach line, the beach with its underwater slope, the flat bottom.
  auto band = [](int b) -> uint16_t { return b < 13 ? 0 : (b < kTopRings ? 1 : 2); };
  AddClosedShape(mesh, band, 40, kRings, [](double s, double t) {
    const double angle = kTwoPi * s;
    const double shore = ShoreRadius(angle);
    const double top = static_cast<double>(kTopRings) / kRings;
    if (t <= top) {
      const double reach = 1.35 * std::pow(t / top, 0.8);
      const double x = std::cos(angle) * reach * shore, z = std::sin(angle) * reach * shore;
      return MVec{x, GroundAt(reach, x, z), z};
    }
    const double inward = 1.35 * (1.0 - (t - top) / (1.0 - top));
    return MVec{std::cos(angle) * inward * shore, -2.2, std::sin(angle) * inward * shore};
  });
  return mesh;
}

enum FlowerSurface : uint16_t { kPetals = 0, kLeaves = 1, kPollen = 2, kStem = 3 };

// A petal (or leaf) along a circular arc in the vertical plane at `azimuth`: it leaves the
// point `base` at elevation `start` (radians), turns by `bend` over its length, is `width`
// wide and `thickness` thick.
ShapeFn ArcBlade(MVec base, double azimuth, double start, double bend, double length, double width,
                 double thickness) {
  auto centre = [=](double t) {
    const double along = length * t;
    double r, y;
    if (std::fabs(bend) < 1e-6) {
      r = along * std::cos(start);
      y = along * std::sin(start);
    } else {
      const double k = length / bend;
      r = k * (std::sin(start + bend * t) - std::sin(start));
      y = -k * (std::cos(start + bend * t) - std::cos(start));
    }
    return MVec{base.x + r * std::cos(azimuth), base.y + y, base.z + r * std::sin(azimuth)};
  };
  auto across = [=](double t) { return width * 0.5 * std::pow(std::sin(kPi * std::min(1.0, 0.1 + 0.95 * t)), 0.8) * RoundedEnds(t, 0.05); };
  auto thick = [=](double t) { return thickness * 0.5 * RoundedEnds(t, 0.12) * (1.0 - 0.5 * t); };
  // Thickness points along the blade's normal in its vertical plane (perpendicular to the
  // middle of the arc), width across that plane.
  const double e = start + bend * 0.5 + kPi * 0.5;
  const MVec up{std::cos(e) * std::cos(azimuth), std::sin(e), std::cos(e) * std::sin(azimuth)};
  return SweptTube(centre, across, thick, up);
}

// The flower: `open` 0 is the bud, 1 the blossom (one topology).
Mesh BuildFlower(double open) {
  Mesh mesh = MakeMesh({"petals", "leaves", "pollen", "stem"});
  const double ground = IslandGroundHeight(kFlowerX, kFlowerZ) - 0.04;
  const double headY = kFlowerCentreY - 0.05;
  auto mix = [open](double closed, double opened) { return closed + (opened - closed) * open; };
  // Petals: six, every other one a little lower and later.
  for (int k = 0; k < 6; ++k) {
    const double azimuth = kTwoPi * k / 6.0 + 0.3;
    const double lower = (k % 2) * 0.012;
    const MVec base{kFlowerX + 0.045 * std::cos(azimuth), headY - lower, kFlowerZ + 0.045 * std::sin(azimuth)};
    const double start = mix(1.0, -0.12 - (k % 2) * 0.1);
    const double bend = mix(0.62, 0.7);
    AddClosedShape(mesh, kPetals, 8, 6, ArcBlade(base, azimuth, start, bend, 0.23, 0.13, 0.014));
  }
  // Two leaves on the stem, drooping a little more once the flower is open.
  for (int k = 0; k < 2; ++k) {
    const double azimuth = k == 0 ? 0.9 : 0.9 + kPi;
    const double y = ground + 0.12 + 0.1 * k;
    const MVec base{kFlowerX + 0.008 * std::cos(azimuth), y, kFlowerZ + 0.008 * std::sin(azimuth)};
    AddClosedShape(mesh, kLeaves, 8, 6, ArcBlade(base, azimuth, mix(0.75, 0.6), mix(-0.9, -1.1), 0.2, 0.08, 0.012));
  }
  // Pollen centre: a low dome whose top is just under the landing point.
  AddClosedShape(mesh, kPollen, 12, 6, Ellipsoid({kFlowerX, kFlowerCentreY - 0.035, kFlowerZ}, {0.06, 0.03, 0.06}, 1));
  // Stem with a slight lean, and the cup under the head.
  const std::vector<MVec> stem = {{kFlowerX - 0.01, ground - 0.05, kFlowerZ},
                                  {kFlowerX + 0.02, (ground + headY) * 0.5, kFlowerZ + 0.01},
                                  {kFlowerX, headY - 0.02, kFlowerZ}};
  auto stemRadius = [](double t) { return 0.014 * RoundedEnds(t, 0.04); };
  AddClosedShape(mesh, kStem, 6, 10, SweptTube([stem](double t) { return CurvePoint(stem, t); }, stemRadius, stemRadius, {1, 0, 0}));
  AddClosedShape(mesh, kStem, 10, 6, Ellipsoid({kFlowerX, headY - 0.012, kFlowerZ}, {0.055, 0.032, 0.055}, 1));
  return mesh;
}

constexpr double kSkyRadius = 120.0;
constexpr double kFloorRadius = 72.0;

Mesh BuildWorld() {
  Mesh mesh = MakeMesh({"sea floor", "sky"});
  // Sea floor: a disc below the water, deepest around the island, rising toward its rim.
  const FaceRange floor = AddSheet(mesh, 0, 32, 10, true, [](double u, double v) {
    const double angle = kTwoPi * u;
    const double r = 8.0 + (kFloorRadius - 8.0) * v;
    const double x = r * std::cos(angle), z = r * std::sin(angle);
    const double depth = -2.4 + 2.6 * Smoothstep(30.0, kFloorRadius, r);
    return MVec{x, depth + 0.35 * FractalNoise2(x * 0.08, z * 0.08, 2, 31), z};
  });
  OrientToward(mesh, floor, {0, 1, 0});
  const FaceRange sky = AddClosedShape(mesh, 1, 24, 12, Ellipsoid({0, 0, 0}, {kSkyRadius, kSkyRadius, kSkyRadius}, 1));
  OrientClosed(mesh, sky, true);
  return mesh;
}

}  // namespace

ModelBytes ForgeOstrvo() { return WriteQ3d(BuildIsland()); }
ModelBytes ForgeCvet() { return WriteQ3d(BuildFlower(0.0)); }
ModelBytes ForgeCvet2() { return WriteQ3d(BuildFlower(1.0)); }
ModelBytes ForgeWorld() { return WriteQ3d(BuildWorld()); }
