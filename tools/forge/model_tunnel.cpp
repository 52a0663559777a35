// The tunnels: the flight tunnel's three shapes (one topology: a tube along z around the
// camera, loaded at scale 0.05) and the greetings tunnel with its two spiral overlays and the
// gate in front of the eye. Tunnels are seen from inside, so their faces turn toward the axis.
#include <cmath>

#include "model_generators.h"
#include "model_noise.h"
#include "model_q3d.h"
#include "model_shapes.h"

namespace {

// Flips the range when its faces, on the whole, face away from the z axis.
void OrientTowardAxis(Mesh& mesh, FaceRange range) {
  double facing = 0;
  for (size_t f = range.begin; f < range.end; ++f) {
    const auto& face = mesh.faces[f];
    const MVec p0 = mesh.vertices[face[0]];
    const MVec n = Cross(mesh.vertices[face[1]] - p0, mesh.vertices[face[2]] - p0);
    facing -= n.x * p0.x + n.y * p0.y;
  }
  if (facing < 0) FlipFaces(mesh, range);
}

// Flight tunnel, model units: from z -8 (behind the camera) to 72 (well past the fog), radius
// about 9 (0.45 after scaling). `shape` 0 gently lobed, 1 fluted and twisting, 2 chambered.
Mesh BuildFlightTunnel(int shape) {
  Mesh mesh = MakeMesh({"tunnel"});
  const FaceRange range = AddSheet(mesh, 0, 24, 36, true, [shape](double u, double v) {
    const double angle = kTwoPi * u;
    const double z = -8.0 + 80.0 * std::pow(v, 1.25);
    const double c = std::cos(angle), s = std::sin(angle);
    const double organic = FractalNoise3(c * 1.5, s * 1.5, z * 0.12, 3, 40 + shape);
    double r;
    MVec offset{0, 0, 0};
    switch (shape) {
      case 0: r = 9.0 * (1.0 + 0.10 * std::sin(3 * angle + 0.12 * z) + 0.07 * organic); break;
      case 1:
        r = 9.0 * (1.0 + 0.2 * std::sin(5 * angle - 0.2 * z)) * (1.0 + 0.07 * std::sin(0.35 * z)) + 0.5 * organic;
        offset = MVec{1.2 * std::sin(0.09 * z), 1.0 * std::cos(0.11 * z) - 1.0, 0} * Smoothstep(5, 30, z);
        break;
      default:
        r = 9.0 * (1.0 + 0.27 * std::sin(0.42 * z + 0.8 * std::sin(2 * angle)) + 0.1 * organic);
        break;
    }
    return MVec{offset.x + r * c, offset.y + r * s, z};
  });
  OrientTowardAxis(mesh, range);
  return mesh;
}

// Greetings tunnel: radius 10 (0.5 after scaling), from just behind the eye to z 1600 (80),
// rings ever further apart with depth, its wall swirling.
Mesh BuildGreetingsTunnel() {
  Mesh mesh = MakeMesh({"tunnel"});
  const FaceRange range = AddSheet(mesh, 0, 24, 40, true, [](double u, double v) {
    const double angle = kTwoPi * u;
    const double z = -20.0 + 1620.0 * (std::pow(1.12, 40.0 * v) - 1.0) / (std::pow(1.12, 40.0) - 1.0);
    const double swirl = 0.22 * std::sin(4 * angle + 0.1 * z) * (1.0 - Smoothstep(40, 300, z));
    const double r = 10.0 * (1.0 + swirl);
    return MVec{r * std::cos(angle), r * std::sin(angle), z};
  });
  OrientTowardAxis(mesh, range);
  return mesh;
}

// `starts` helical ribbons at `radius`, turning `turnsPerUnit` times per model unit of depth
// (negative: the other way).
Mesh BuildSpirals(int starts, double radius, double turnsPerUnit, double width) {
  Mesh mesh = MakeMesh({"spirals"});
  for (int k = 0; k < starts; ++k) {
    const double phase = kTwoPi * k / starts;
    const FaceRange range = AddSheet(mesh, 0, 48, 1, false, [=](double u, double v) {
      const double z = 4.0 + 600.0 * std::pow(u, 1.6);
      const double angle = phase + kTwoPi * turnsPerUnit * z;
      const double zz = z + (v - 0.5) * width;
      return MVec{radius * std::cos(angle), radius * std::sin(angle), zz};
    });
    OrientTowardAxis(mesh, range);
  }
  return mesh;
}

// The gate: a lobed ring in the plane of its origin, facing the eye (-z), a shallow cone.
Mesh BuildGate() {
  Mesh mesh = MakeMesh({"gate"});
  const FaceRange range = AddSheet(mesh, 0, 32, 3, true, [](double u, double v) {
    const double angle = kTwoPi * u;
    const double outer = 11.0 * (1.0 + 0.12 * std::cos(8 * angle));
    const double r = 3.6 + (outer - 3.6) * v;
    return MVec{r * std::cos(angle), r * std::sin(angle), 1.5 - 3.0 * v};
  });
  OrientToward(mesh, range, {0, 0, -1});
  return mesh;
}

}  // namespace

ModelBytes ForgeFtun0() { return WriteQ3d(BuildFlightTunnel(0)); }
ModelBytes ForgeFtun1() { return WriteQ3d(BuildFlightTunnel(1)); }
ModelBytes ForgeFtun2() { return WriteQ3d(BuildFlightTunnel(2)); }
ModelBytes ForgeTna() { return WriteQ3d(BuildGreetingsTunnel()); }
ModelBytes ForgeTn1() { return WriteQ3d(BuildSpirals(4, 8.6, 1.0 / 60.0, 1.6)); }
ModelBytes ForgeTn2() { return WriteQ3d(BuildSpirals(3, 7.6, -1.0 / 45.0, 1.2)); }
ModelBytes ForgeTns() { return WriteQ3d(BuildGate()); }
