// The records of a drawable scene: a Scene holds a fixed array of SceneObjects (meshes split
// into Surfaces by material) and eight LightSlots. Plain data, no GL: the loaders in data/ fill
// them, the transforms in core/ move them, the renderer draws them.
#pragma once
#include <cstdint>
#include "core/math.h"

// Surface flag bits.
constexpr uint32_t kSurfaceLit = 2;
constexpr uint32_t kSurfaceBlended = 4;
constexpr uint32_t kSurfaceTextured = 8;
constexpr uint32_t kSurfaceEnvMapped = 16;
constexpr uint32_t kSurfaceWireframe = 32;

constexpr int kSceneLights = 8;

struct Face {
  uint32_t a, b, c;  // vertex indices in drawing order
  Vec3 normal;       // unit face normal
  float uv[3][2];    // texture coordinates of corners a, b, c
};

// One material and texture group: faces firstFace .. firstFace + faceCount - 1.
struct Surface {
  uint16_t firstFace;
  uint16_t faceCount;
  uint32_t flags;
  uint16_t texture;   // slot of the texture table
  float colour[4];    // also ambient and diffuse material when lit
  float specular[4];
  float emission[4];
  float shininess;    // 0..128
};

struct SceneObject {
  Vec3* vertices;      // object space, load scale applied
  Vec3* normals;       // per vertex
  Face* faces;
  uint16_t vertexCount;
  uint16_t faceCount;
  uint16_t surfaceCount;  // at least 1
  Surface* surfaces;
  Matrix matrix;       // placement; identity after loading
  Vec3 position;       // kept equal to matrix elements 12..14
  uint32_t hidden;     // non-zero: not drawn this frame
  int16_t normalMode;  // 0 flat (face normals drawn), 1 smooth, other: unnormalised sums
  float texOffsetU;    // added to every stored u when drawn, kept within 0..1
  float texOffsetV;
  uint32_t normalsStale;  // non-zero: the vertices moved while normals were deferred
};

struct LightSlot {
  Vec3 direction;      // spot direction; the direction of a directional light
  float position[4];   // w 0 for a directional light, else 1
  uint16_t type;       // 1 directional, 2 point, 3 spot
  float diffuse[4];
  float ambient[4];
  float specular[4];
  float spotExponent;
  float spotCutoff;    // degrees, 0..90 or 180
  float constantAttenuation;
  float linearAttenuation;
  float quadraticAttenuation;
  uint32_t enabled;    // exactly 1: uploaded and lit
  uint32_t space;      // 0 placed in the world, 1 fixed to the viewer
  uint32_t glLight;    // GL_LIGHT0 + slot index
};

struct Scene {
  SceneObject* objects;  // capacity records, owned by the scene
  LightSlot lights[kSceneLights];
  uint16_t capacity;
  uint16_t objectCount;  // the first objectCount records are in use
};
