// The bee: body (head, thorax and abdomen with its stripes, face and eyes), two wing poses of
// one topology, and legs with antennae. About 0.2 long, head toward -z, back up (+y).
#include <cmath>

#include "model_generators.h"
#include "model_q3d.h"
#include "model_shapes.h"

namespace {

enum BodySurface : uint16_t { kHead = 0, kThorax = 1, kStripes = 2, kFace = 3 };

// Abdomen from just behind the thorax to the sting: a drooping teardrop along z whose ring
// bands alternate body colour and stripes.
ShapeFn AbdomenShape() {
  return [](double s, double t) {
    const double u = (1.0 - std::cos(kPi * t)) * 0.5;  // rings gather at both ends
    const double z = -0.006 + 0.126 * u;
    const double profile = std::pow(std::sin(kPi * std::pow(u, 1.25)), 0.7) * (1.0 - 0.2 * u);
    const double segments = 1.0 + 0.045 * std::cos(kTwoPi * 4.5 * u);
    const double r = 0.043 * profile * segments;
    const double angle = kTwoPi * s;
    return MVec{r * std::cos(angle), -0.004 - 0.022 * u * u + 0.92 * r * std::sin(angle), z};
  };
}

uint16_t AbdomenBand(int band) {
  // 16 rings: front in body colour, then three dark stripes, the tail dark.
  static const uint16_t bands[16] = {kThorax, kThorax, kThorax,  kThorax,  kStripes, kStripes, kThorax,  kThorax,
                                     kStripes, kStripes, kThorax, kThorax, kStripes, kStripes, kStripes, kStripes};
  return bands[band];
}

Mesh BuildBody() {
  Mesh mesh = MakeMesh({"head", "thorax", "stripes", "face"});
  // Head: the front cap is the face.
  AddClosedShape(mesh, [](int band) { return static_cast<uint16_t>(band < 3 ? kFace : kHead); }, 12, 8,
                 Ellipsoid({0, 0.006, -0.074}, {0.030, 0.028, 0.025}, 2));
  // Compound eyes on the sides of the head.
  for (double side : {-1.0, 1.0})
    AddClosedShape(mesh, kFace, 8, 6, Ellipsoid({side * 0.022, 0.010, -0.080}, {0.011, 0.018, 0.013}, 1));
  AddClosedShape(mesh, kThorax, 12, 8, Ellipsoid({0, 0.004, -0.030}, {0.033, 0.031, 0.034}, 2));
  AddClosedShape(mesh, AbdomenBand, 12, 16, AbdomenShape());
  return mesh;
}

// One wing plate in its own frame: span along +x from the root, chord along z, swept back.
MVec WingPoint(double u, double v, double length, double chord) {
  const double width = chord * 0.5 * std::max(0.18, std::sqrt(std::sin(kPi * (0.08 + 0.9 * u))));
  return {length * u, 0.0, (v - 0.5) * 2.0 * width + 0.3 * length * u * u};
}

// Fore and hind wings on both sides, raised by `lift` radians (negative: lowered).
Mesh BuildWings(double lift) {
  Mesh mesh = MakeMesh({"wings"});
  struct Wing {
    double length, chord, rootZ, sweep, liftScale;
  };
  const Wing wings[2] = {{0.115, 0.042, -0.038, 0.35, 1.0}, {0.075, 0.030, -0.020, 0.75, 0.85}};
  for (const Wing& wing : wings) {
    for (double side : {1.0, -1.0}) {
      AddSheet(mesh, 0, 6, 2, false, [=](double u, double v) {
        MVec p = WingPoint(u, v, wing.length, wing.chord);
        p = RotateY(p, -wing.sweep);          // tips swept back toward +z
        p = RotateZ(p, lift * wing.liftScale);  // flap about the body's axis
        return MVec{side * p.x + side * 0.010, p.y + 0.030, p.z + wing.rootZ};
      });
    }
  }
  return mesh;
}

Mesh BuildLegs() {
  Mesh mesh = MakeMesh({"legs"});
  const double rootZ[3] = {-0.044, -0.030, -0.016};
  const double kneeZ[3] = {-0.020, -0.004, 0.016};
  const double ankleZ[3] = {-0.032, -0.002, 0.040};
  const double footZ[3] = {-0.040, 0.002, 0.056};
  for (double side : {-1.0, 1.0}) {
    for (int k = 0; k < 3; ++k) {
      const std::vector<MVec> points = {{side * 0.016, -0.018, rootZ[k]},
                                        {side * 0.044, -0.010, rootZ[k] + kneeZ[k]},
                                        {side * 0.058, -0.048, rootZ[k] + ankleZ[k]},
                                        {side * 0.062, -0.064, rootZ[k] + footZ[k]}};
      auto radius = [](double t) { return (0.0036 - 0.0016 * t) * RoundedEnds(t, 0.06); };
      AddClosedShape(mesh, 0, 4, 7, SweptTube([points](double t) { return CurvePoint(points, t); }, radius,
                                              radius, {0, 0, 1}));
    }
    // Antenna: up from the brow, elbowed forward, with a thicker tip.
    const std::vector<MVec> points = {{side * 0.009, 0.028, -0.088},
                                      {side * 0.016, 0.058, -0.098},
                                      {side * 0.026, 0.066, -0.128}};
    auto radius = [](double t) { return (0.0020 + 0.0012 * t * t) * RoundedEnds(t, 0.08); };
    AddClosedShape(mesh, 0, 4, 6, SweptTube([points](double t) { return CurvePoint(points, t); }, radius,
                                            radius, {1, 0, 0}));
  }
  return mesh;
}

}  // namespace

ModelBytes ForgePcela0() { return WriteQ3d(BuildBody()); }
ModelBytes ForgePkrila0() { return WriteQ3d(BuildWings(0.95)); }
ModelBytes ForgePkrila1() { return WriteQ3d(BuildWings(-0.35)); }
ModelBytes ForgePpipci0() { return WriteQ3d(BuildLegs()); }
