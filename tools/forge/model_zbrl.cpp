// The morph stage: five blobs of one topology about 0.25 across, centred at the origin with
// their poles on z (toward the camera and away): a sphere, a ring-like cell with dimpled
// middle, a rounded cube, a spiky ball and a twisted star fruit. Also the 12-pointed star drawn
// as wireframe, and the glyph room (a box of half-size 1 that the loader stretches).
#include <cmath>

#include "model_generators.h"
#include "model_q3d.h"
#include "model_shapes.h"

namespace {

constexpr int kSegments = 32;
constexpr int kRings = 16;  // with 32 segments: a vertex every 11.25 degrees both ways
constexpr double kRadius = 0.12;

// The twelve directions of an icosahedron's corners (the star's points).
std::vector<MVec> IcosahedronCorners() {
  const double g = (1.0 + std::sqrt(5.0)) * 0.5;
  std::vector<MVec> corners;
  for (double a : {-1.0, 1.0})
    for (double b : {-g, g}) {
      corners.push_back(Normalised({0, a, b}));
      corners.push_back(Normalised({a, b, 0}));
      corners.push_back(Normalised({b, 0, a}));
    }
  return corners;
}

// Spike directions on grid vertices: the poles, eight around the middle, four around each
// 45-degree latitude (between the middle ones).
std::vector<MVec> SpikeDirections() {
  std::vector<MVec> spikes = {SpherePoint(0, 0, 2), SpherePoint(0, 1, 2)};
  for (int k = 0; k < 8; ++k) spikes.push_back(SpherePoint(k / 8.0, 0.5, 2));
  for (int k = 0; k < 4; ++k) {
    spikes.push_back(SpherePoint(k / 4.0 + 1.0 / 16.0, 0.25, 2));
    spikes.push_back(SpherePoint(k / 4.0 + 1.0 / 16.0 + 1.0 / 8.0, 0.75, 2));
  }
  return spikes;
}

// Tilted so that spinning about z shows its shape.
MVec Tilt(MVec p) { return RotateY(RotateX(p, 0.6), 0.35); }

MVec BlobPoint(int shape, double s, double t) {
  const MVec d = SpherePoint(s, t, 2);
  const double angle = kTwoPi * s, phi = kPi * t;
  switch (shape) {
    case 0: return d * kRadius;
    case 1: {
      // A ring of tube radius 0.042 around the z axis; near the poles the profile is drawn in
      // to the axis, leaving a thin dimpled membrane across the hole.
      const double psi = 2.0 * phi;
      const double pull = std::min(1.0, std::min(phi, kPi - phi) / (kPi / kRings));
      const double rho = (0.085 - 0.042 * std::cos(psi)) * pull;
      const double z = -0.046 * std::sin(psi);
      return Tilt({rho * std::cos(angle), rho * std::sin(angle), z});
    }
    case 2: {
      const double k = std::pow(std::pow(std::fabs(d.x), 6) + std::pow(std::fabs(d.y), 6) + std::pow(std::fabs(d.z), 6),
                                -1.0 / 6.0);
      return Tilt(d * (0.092 * k));
    }
    case 3: {
      double spike = 0;
      for (const MVec& direction : SpikeDirections()) spike = std::max(spike, std::pow(std::max(0.0, Dot(d, direction)), 60.0));
      return d * (0.08 * (1.0 + 0.75 * spike));
    }
    default: {
      const double twist = angle + 1.3 * (t - 0.5);
      const double r = kRadius * (1.0 + 0.2 * std::cos(5 * twist)) * (1.0 - 0.12 * std::cos(2 * phi));
      return {r * std::sin(phi) * std::cos(angle), r * std::sin(phi) * std::sin(angle), -r * std::cos(phi) * 1.05};
    }
  }
}

Mesh BuildBlob(int shape) {
  Mesh mesh = MakeMesh({"blob"});
  AddClosedShape(mesh, 0, kSegments, kRings, [shape](double s, double t) { return BlobPoint(shape, s, t); });
  return mesh;
}

// An icosahedron split once (42 corners, 80 faces) with its 12 original corners pulled out.
Mesh BuildStar() {
  Mesh mesh = MakeMesh({"star"});
  const std::vector<MVec> corners = IcosahedronCorners();
  for (const MVec& c : corners) AddVertex(mesh, c * 0.2);
  // The 20 faces: corner triples that are mutual neighbours.
  std::vector<std::array<uint32_t, 3>> faces;
  const uint32_t n = static_cast<uint32_t>(corners.size());
  // Neighbouring corners of the unit icosahedron are 1.05 apart, the next nearest 1.70.
  auto near = [&](uint32_t a, uint32_t b) { return Length(corners[a] - corners[b]) < 1.2; };
  for (uint32_t a = 0; a < n; ++a)
    for (uint32_t b = a + 1; b < n; ++b)
      for (uint32_t c = b + 1; c < n; ++c)
        if (near(a, b) && near(b, c) && near(a, c)) faces.push_back({a, b, c});
  // Midpoints of the edges, shared between the two faces of each edge.
  std::vector<std::array<uint32_t, 3>> midpoints(faces.size());
  auto midpoint = [&](uint32_t a, uint32_t b) {
    const MVec m = Normalised(corners[a] + corners[b]) * 0.08;
    for (uint32_t v = n; v < mesh.vertices.size(); ++v)
      if (Length(mesh.vertices[v] - m) < 1e-9) return v;
    return AddVertex(mesh, m);
  };
  for (const auto& f : faces) {
    const uint32_t ab = midpoint(f[0], f[1]), bc = midpoint(f[1], f[2]), ca = midpoint(f[2], f[0]);
    const FaceRange one{mesh.faces.size(), mesh.faces.size()};
    AddTriangle(mesh, 0, f[0], ab, ca);
    AddTriangle(mesh, 0, ab, f[1], bc);
    AddTriangle(mesh, 0, ca, bc, f[2]);
    AddTriangle(mesh, 0, ab, bc, ca);
    // Each group of four turns outward on its own (the star is not convex).
    const FaceRange group{one.begin, mesh.faces.size()};
    const MVec centre = (corners[f[0]] + corners[f[1]] + corners[f[2]]) * (1.0 / 3.0);
    OrientToward(mesh, group, centre);
  }
  return mesh;
}

// A box of half-size 1, its six walls split in 2 x 2, facing inward.
Mesh BuildRoom() {
  Mesh mesh = MakeMesh({"room"});
  for (int axis = 0; axis < 3; ++axis)
    for (double side : {-1.0, 1.0}) {
      const FaceRange wall = AddSheet(mesh, 0, 2, 2, false, [=](double u, double v) {
        const double a = 2 * u - 1, b = 2 * v - 1;
        switch (axis) {
          case 0: return MVec{side, a, b};
          case 1: return MVec{b, side, a};
          default: return MVec{a, b, side};
        }
      });
      const MVec inward{axis == 0 ? -side : 0, axis == 1 ? -side : 0, axis == 2 ? -side : 0};
      OrientToward(mesh, wall, inward);
    }
  return mesh;
}

}  // namespace

ModelBytes ForgeZbrl0() { return WriteQ3d(BuildBlob(0)); }
ModelBytes ForgeZbrl1() { return WriteQ3d(BuildBlob(1)); }
ModelBytes ForgeZbrl2() { return WriteQ3d(BuildBlob(2)); }
ModelBytes ForgeZbrl3() { return WriteQ3d(BuildBlob(3)); }
ModelBytes ForgeZbrl4() { return WriteQ3d(BuildBlob(4)); }
ModelBytes ForgeZvezd() { return WriteQ3d(BuildStar()); }
ModelBytes ForgeMatrix() { return WriteQ3d(BuildRoom()); }
