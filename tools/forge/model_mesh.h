// The forge's mesh kit: an indexed triangle mesh whose faces belong to named surfaces, the
// shapes the model generators are built from (closed pole-to-pole shapes, rings, sheets), and
// the winding fixes. Meshes are built in double precision and written as floats.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct MVec {
  double x, y, z;
};

inline MVec operator+(MVec a, MVec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline MVec operator-(MVec a, MVec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline MVec operator*(MVec a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline MVec operator*(double s, MVec a) { return a * s; }
double Dot(MVec a, MVec b);
MVec Cross(MVec a, MVec b);
double Length(MVec a);
MVec Normalised(MVec a);
MVec Lerp(MVec a, MVec b, double t);
// Rotations about the axes by an angle in radians (right-handed).
MVec RotateX(MVec p, double angle);
MVec RotateY(MVec p, double angle);
MVec RotateZ(MVec p, double angle);
double Smoothstep(double edge0, double edge1, double x);

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

// A half-open range of face indices.
struct FaceRange {
  size_t begin, end;
};

struct Mesh {
  std::vector<std::string> surfaceNames;  // fixes the number and order of the surfaces
  std::vector<MVec> vertices;
  std::vector<std::array<uint32_t, 3>> faces;
  std::vector<uint16_t> faceSurface;      // surface of each face, parallel to faces
};

// A mesh with the given surfaces, in order.
Mesh MakeMesh(std::vector<std::string> surfaceNames);
uint32_t AddVertex(Mesh& mesh, MVec p);
void AddTriangle(Mesh& mesh, uint16_t surface, uint32_t a, uint32_t b, uint32_t c);
// Two triangles a-b-c and a-c-d.
void AddQuad(Mesh& mesh, uint16_t surface, uint32_t a, uint32_t b, uint32_t c, uint32_t d);

// s runs around (0..1, wrapping), t from the first pole (0) to the second (1).
using ShapeFn = std::function<MVec(double s, double t)>;
// Surface of the band of faces between ring `band` and the next (band 0 touches the first pole).
using BandSurfaceFn = std::function<uint16_t(int band)>;

// A closed shape of sphere topology: one vertex at each pole (shape(0, 0) and shape(0, 1)),
// rings - 1 rings of `segments` vertices between them. Oriented outward (positive volume).
FaceRange AddClosedShape(Mesh& mesh, uint16_t surface, int segments, int rings, const ShapeFn& shape);
FaceRange AddClosedShape(Mesh& mesh, const BandSurfaceFn& surface, int segments, int rings,
                         const ShapeFn& shape);
// A closed shape of torus topology: a grid wrapping in both directions (u around, v along the
// profile loop). Oriented outward.
FaceRange AddClosedRing(Mesh& mesh, const BandSurfaceFn& surface, int segments, int profile,
                        const std::function<MVec(double u, double v)>& shape);
// An open grid of (nu + 1) x (nv + 1) vertices (nu x (nv + 1) when wrapping in u), u and v in
// 0..1. The caller orients it (OrientToward).
FaceRange AddSheet(Mesh& mesh, uint16_t surface, int nu, int nv, bool wrapU,
                   const std::function<MVec(double u, double v)>& shape);

void FlipFaces(Mesh& mesh, FaceRange range);
// Six times the signed volume enclosed by the faces (positive when wound outward).
double SignedVolume(const Mesh& mesh, FaceRange range);
// Sum of the (area-weighted) face normals of the range.
MVec NormalSum(const Mesh& mesh, FaceRange range);
// Flips the range when its faces, on the whole, face away from `direction`.
void OrientToward(Mesh& mesh, FaceRange range, MVec direction);
// Flips a closed range so that it is wound outward (inward = true: toward its inside).
void OrientClosed(Mesh& mesh, FaceRange range, bool inward = false);

// The vertex positions of `mesh` replaced by shape(position) for every vertex.
void TransformVertices(Mesh& mesh, const std::function<MVec(MVec)>& shape);
