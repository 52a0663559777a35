// The forge's mesh kit: vector helpers, the shape builders and the winding fixes.
#include "model_mesh.h"

#include <cmath>

double Dot(MVec a, MVec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

MVec Cross(MVec a, MVec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

double Length(MVec a) { return std::sqrt(Dot(a, a)); }

// A zero-length vector comes back as zero instead of dividing by zero.
MVec Normalised(MVec a) {
  const double len = Length(a);
  return len > 0 ? a * (1.0 / len) : MVec{0, 0, 0};
}

MVec Lerp(MVec a, MVec b, double t) { return a + (b - a) * t; }

MVec RotateX(MVec p, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return {p.x, p.y * c - p.z * s, p.y * s + p.z * c};
}

MVec RotateY(MVec p, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  // Right-handed about +y: a quarter turn takes (1, 0, 0) to (0, 0, -1).
  return {p.x * c + p.z * s, p.y, -p.x * s + p.z * c};
}

MVec RotateZ(MVec p, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
}

// Clamped cubic ease from 0 at edge0 to 1 at edge1. The edges may be given in falling order, so
// Smoothstep(1.0, 0.82, x) is 1 for x at or below 0.82 and 0 from 1.0 up. Halfway between the
// edges it gives 0.5.
double Smoothstep(double edge0, double edge1, double x) {
  double t = (x - edge0) / (edge1 - edge0);
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return t * t * (3 - 2 * t);
}

Mesh MakeMesh(std::vector<std::string> surfaceNames) {
  Mesh mesh;
  mesh.surfaceNames = std::move(surfaceNames);
  return mesh;
}

// Returns the index of the new vertex, which faces refer to.
uint32_t AddVertex(Mesh& mesh, MVec p) {
  mesh.vertices.push_back(p);
  return static_cast<uint32_t>(mesh.vertices.size() - 1);
}

void AddTriangle(Mesh& mesh, uint16_t surface, uint32_t a, uint32_t b, uint32_t c) {
  mesh.faces.push_back({a, b, c});
  mesh.faceSurface.push_back(surface);
}

void AddQuad(Mesh& mesh, uint16_t surface, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  AddTriangle(mesh, surface, a, b, c);
  AddTriangle(mesh, surface, a, c, d);
}

FaceRange AddClosedShape(Mesh& mesh, uint16_t surface, int segments, int rings, const ShapeFn& shape) {
  return AddClosedShape(mesh, [surface](int) { return surface; }, segments, rings, shape);
}

// Lays out the first pole, then rings - 1 rings of segments vertices, then the second pole; at()
// wraps i back to 0 so each ring closes without a seam vertex. With 12 segments and 8 rings that
// is 86 vertices and 168 triangles: 12 per cap and 144 in the six middle bands. The index order
// fixes no winding, because OrientClosed flips the whole range afterward, so the shape may run
// either way.
FaceRange AddClosedShape(Mesh& mesh, const BandSurfaceFn& surface, int segments, int rings,
                         const ShapeFn& shape) {
  const size_t first = mesh.faces.size();
  const uint32_t pole0 = AddVertex(mesh, shape(0, 0));
  const uint32_t ring0 = static_cast<uint32_t>(mesh.vertices.size());
  for (int r = 1; r < rings; ++r)
    for (int i = 0; i < segments; ++i)
      AddVertex(mesh, shape(static_cast<double>(i) / segments, static_cast<double>(r) / rings));
  const uint32_t pole1 = AddVertex(mesh, shape(0, 1));
  auto at = [&](int r, int i) { return ring0 + static_cast<uint32_t>((r - 1) * segments + (i % segments)); };
  for (int i = 0; i < segments; ++i) AddTriangle(mesh, surface(0), pole0, at(1, i), at(1, i + 1));
  for (int r = 1; r < rings - 1; ++r)
    for (int i = 0; i < segments; ++i) AddQuad(mesh, surface(r), at(r, i), at(r + 1, i), at(r + 1, i + 1), at(r, i + 1));
  for (int i = 0; i < segments; ++i) AddTriangle(mesh, surface(rings - 1), pole1, at(rings - 1, i + 1), at(rings - 1, i));
  const FaceRange range{first, mesh.faces.size()};
  OrientClosed(mesh, range);
  return range;
}

// Builds profile x segments vertices with no repeated seam in either direction. at() wraps both j
// and i, so the last row of quads joins back to row 0 and the shape closes into a torus.
FaceRange AddClosedRing(Mesh& mesh, const BandSurfaceFn& surface, int segments, int profile,
                        const std::function<MVec(double u, double v)>& shape) {
  const size_t first = mesh.faces.size();
  const uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
  for (int j = 0; j < profile; ++j)
    for (int i = 0; i < segments; ++i)
      AddVertex(mesh, shape(static_cast<double>(i) / segments, static_cast<double>(j) / profile));
  auto at = [&](int j, int i) { return base + static_cast<uint32_t>((j % profile) * segments + (i % segments)); };
  for (int j = 0; j < profile; ++j)
    for (int i = 0; i < segments; ++i) AddQuad(mesh, surface(j), at(j, i), at(j + 1, i), at(j + 1, i + 1), at(j, i + 1));
  const FaceRange range{first, mesh.faces.size()};
  OrientClosed(mesh, range);
  return range;
}

// Samples the grid row by row. When wrapping, the last column of quads reuses column 0 through i %
// columns, so shape is never asked for u = 1. For example, nu 32 and nv 10 with wrapping give 32 x
// 11 = 352 vertices and 640 triangles.
FaceRange AddSheet(Mesh& mesh, uint16_t surface, int nu, int nv, bool wrapU,
                   const std::function<MVec(double u, double v)>& shape) {
  const size_t first = mesh.faces.size();
  const uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
  const int columns = wrapU ? nu : nu + 1;
  for (int j = 0; j <= nv; ++j)
    for (int i = 0; i < columns; ++i)
      AddVertex(mesh, shape(static_cast<double>(i) / nu, static_cast<double>(j) / nv));
  auto at = [&](int j, int i) { return base + static_cast<uint32_t>(j * columns + (i % columns)); };
  for (int j = 0; j < nv; ++j)
    for (int i = 0; i < nu; ++i) AddQuad(mesh, surface, at(j, i), at(j + 1, i), at(j + 1, i + 1), at(j, i + 1));
  return {first, mesh.faces.size()};
}

void FlipFaces(Mesh& mesh, FaceRange range) {
  // Swapping the second and third index reverses a face's winding and so its normal.
  for (size_t f = range.begin; f < range.end; ++f) std::swap(mesh.faces[f][1], mesh.faces[f][2]);
}

// Each triple product is six times the signed volume of the tetrahedron from the origin to the
// face. Over a closed surface the origin's part cancels, so the shape need not surround it.
double SignedVolume(const Mesh& mesh, FaceRange range) {
  double volume = 0;
  for (size_t f = range.begin; f < range.end; ++f) {
    const auto& face = mesh.faces[f];
    volume += Dot(mesh.vertices[face[0]], Cross(mesh.vertices[face[1]], mesh.vertices[face[2]]));
  }
  return volume;
}

// Each edge cross product is the face normal scaled by twice the face's area, so large faces weigh
// more.
MVec NormalSum(const Mesh& mesh, FaceRange range) {
  MVec sum{0, 0, 0};
  for (size_t f = range.begin; f < range.end; ++f) {
    const auto& face = mesh.faces[f];
    const MVec p0 = mesh.vertices[face[0]];
    sum = sum + Cross(mesh.vertices[face[1]] - p0, mesh.vertices[face[2]] - p0);
  }
  return sum;
}

void OrientToward(Mesh& mesh, FaceRange range, MVec direction) {
  if (Dot(NormalSum(mesh, range), direction) < 0) FlipFaces(mesh, range);
}

void OrientClosed(Mesh& mesh, FaceRange range, bool inward) {
  const double volume = SignedVolume(mesh, range);
  // A volume of exactly zero is never flipped.
  if (inward ? volume > 0 : volume < 0) FlipFaces(mesh, range);
}

// Affects every vertex of the mesh, not a face range.
void TransformVertices(Mesh& mesh, const std::function<MVec(MVec)>& shape) {
  for (MVec& v : mesh.vertices) v = shape(v);
}
