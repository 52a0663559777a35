// Test fixture for the object operations: a small object built in code over arrays of its own,
// as the transform and surface tests make them.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "core/math.h"
#include "core/scene_records.h"

// An object over its own arrays: the vertices given, one face per three corner indices, and
// `surfaceCount` surfaces of which the first covers every face with `flags`. The placement is
// the identity, as after loading; the normals stay zero until the test computes them.
// NOTE: the object points into the vectors, so a mesh is never copied or moved once built.
struct Mesh {
  std::vector<Vec3> vertices, normals;
  std::vector<Face> faces;
  std::vector<Surface> surfaces;
  SceneObject object{};

  Mesh(std::vector<Vec3> v, const std::vector<uint32_t>& abc, uint32_t flags = 0, uint16_t surfaceCount = 1)
      : vertices(std::move(v)), normals(vertices.size()), surfaces(surfaceCount) {
    for (size_t i = 0; i + 2 < abc.size(); i += 3) {
      Face f{};
      f.a = abc[i];
      f.b = abc[i + 1];
      f.c = abc[i + 2];
      faces.push_back(f);
    }
    object.vertices = vertices.data();
    object.normals = normals.data();
    object.faces = faces.data();
    object.surfaces = surfaces.data();
    object.vertexCount = static_cast<uint16_t>(vertices.size());
    object.faceCount = static_cast<uint16_t>(faces.size());
    object.surfaceCount = surfaceCount;
    surfaces[0].firstFace = 0;
    surfaces[0].faceCount = object.faceCount;
    surfaces[0].flags = flags;
    MatrixIdentity(&object.matrix);
  }
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  // Texture coordinates of a face's corner.
  float U(int face, int corner) const { return faces[face].uv[corner][0]; }
  float V(int face, int corner) const { return faces[face].uv[corner][1]; }
};
