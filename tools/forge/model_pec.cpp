// The corridor: five segments 2 long in z (loaded stretched to 4), each a tube whose wall
// (radius about 2.5, ribbed at both joints) faces the axis, in five patterns;
// and the gun: a rounded body with grip and sight, and a barrel along -x with a hollow muzzle.
#include <cmath>

#include "model_generators.h"
#include "model_noise.h"
#include "model_q3d.h"
#include "model_shapes.h"

namespace {

constexpr int kAround = 24;
constexpr int kInnerSteps = 14;    // profile points along the inner wall, z -1..1

// Inner radius of segment `pattern` at angle `a` and z in -1..1.
double InnerRadius(int pattern, double a, double z) {
  const double joint = std::exp(-std::pow((1.0 - std::fabs(z)) / 0.12, 2.0));
  double r = 2.5 - 0.42 * joint;
  switch (pattern) {
    case 0: r -= 0.07 * std::pow(std::cos(4 * a), 8.0) * (1 - joint); break;
    case 1: r += 0.16 * std::cos(6 * a) * (1 - joint); break;
    case 2: r += 0.16 * std::cos(6 * a + 2.2 * z) * (1 - joint); break;
    case 3: r -= 0.16 * std::pow(std::cos(1.5 * kPi * z), 8.0); break;
    default: r += 0.25 * (1 - z * z) + 0.1 * std::cos(8 * a) * (1 - joint); break;
  }
  return r + 0.04 * FractalNoise3(std::cos(a) * 2, std::sin(a) * 2, z * 2, 2, 90 + pattern);
}

// The inner wall alone, an open tube wound toward the axis: every camera stands inside the
// corridor, so an outer wall would only be rasterised behind the inner one, doubling the
// corridor's cost on a software renderer for nothing seen.
Mesh BuildSegment(int pattern) {
  Mesh mesh = MakeMesh({"segment"});
  const FaceRange wall = AddSheet(mesh, 0, kAround, kInnerSteps - 1, true, [=](double u, double v) {
    const double a = kTwoPi * u;
    const double z = -std::cos(kPi * v);  // steps gather at the joints, where the ribs are
    const double r = InnerRadius(pattern, a, z);
    return MVec{r * std::cos(a), r * std::sin(a), z};
  });
  OrientClosed(mesh, wall, true);
  return mesh;
}

enum GunSurface : uint16_t { kBody = 0, kBarrel = 1 };

// The barrel as a lathe about the x axis: from its back end (inside the body) out to the muzzle
// ring, in at the muzzle face and back down the bore.
MVec BarrelPoint(double s, double t) {
  struct Station {
    double x, r;
  };
  static const Station stations[] = {
      {-0.06, 0.0},   {-0.06, 0.030}, {-0.10, 0.032}, {-0.14, 0.026}, {-0.20, 0.026}, {-0.21, 0.033},
      {-0.23, 0.033}, {-0.24, 0.026}, {-0.33, 0.024}, {-0.36, 0.038}, {-0.42, 0.040}, {-0.425, 0.030},
      {-0.425, 0.016}, {-0.38, 0.014}, {-0.38, 0.0}};
  constexpr int kStations = sizeof(stations) / sizeof(stations[0]);
  const double x = t * (kStations - 1);
  const int i = std::min(kStations - 2, static_cast<int>(x));
  const double f = x - i;
  const double px = stations[i].x + (stations[i + 1].x - stations[i].x) * f;
  const double pr = stations[i].r + (stations[i + 1].r - stations[i].r) * f;
  const double a = kTwoPi * s;
  return {px, 0.012 + pr * std::cos(a), pr * std::sin(a)};
}

Mesh BuildGun() {
  Mesh mesh = MakeMesh({"body", "barrel"});
  // Main housing, from the barrel's root back to the stock.
  AddClosedShape(mesh, kBody, 16, 10, RoundedBox({0.04, 0.0, 0.0}, {0.15, 0.055, 0.045}, 4.0, 0));
  // Grip, raked back, below the housing.
  AddClosedShape(mesh, kBody, 12, 8, [](double s, double t) {
    MVec p = RoundedBox({0, 0, 0}, {0.032, 0.085, 0.034}, 4.0, 1)(s, t);
    p = RotateZ(p, -0.32);
    return p + MVec{0.10, -0.105, 0.0};
  });
  // Sight rail on top and two power cells on the sides.
  AddClosedShape(mesh, kBody, 12, 6, RoundedBox({0.02, 0.066, 0.0}, {0.10, 0.014, 0.016}, 4.0, 0));
  for (double side : {-1.0, 1.0})
    AddClosedShape(mesh, kBody, 10, 6, Ellipsoid({0.0, 0.0, side * 0.048}, {0.06, 0.026, 0.014}, 0));
  AddClosedShape(mesh, kBarrel, 16, 14, BarrelPoint);
  return mesh;
}

}  // namespace

ModelBytes ForgePec0() { return WriteQ3d(BuildSegment(0)); }
ModelBytes ForgePec1() { return WriteQ3d(BuildSegment(1)); }
ModelBytes ForgePec2() { return WriteQ3d(BuildSegment(2)); }
ModelBytes ForgePec3() { return WriteQ3d(BuildSegment(3)); }
ModelBytes ForgePec4() { return WriteQ3d(BuildSegment(4)); }
ModelBytes ForgePuca() { return WriteQ3d(BuildGun()); }
