// Scene records: a Scene holds a fixed array of SceneObjects (meshes split into Surfaces) and
// eight LightSlots. Creating, filling, hiding and freeing scenes, and setting up their lights.
#pragma once
#include <cstdint>
#include "render/math.h"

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

// Allocates `capacity` object records and clears the lights. NOTE: the records start zeroed.
void CreateScene(Scene* scene, uint16_t capacity);
// Every byte of the eight light slots to zero: all disabled, type 0.
void ClearSceneLights(Scene* scene);
// Loads a .q3d model into the next free record, computes its normals, gives every surface the
// default look and material and an identity placement. Returns the object, or null when the
// name has no ".q3d", the model does not load or the scene is full.
SceneObject* AddSceneObject(Scene* scene, const char* name, float sx, float sy, float sz, int16_t normalMode);
void HideSceneObjects(Scene* scene);
// Frees every object's arrays and clears the records; the object array itself stays.
void FreeSceneObjects(Scene* scene);
void FreeSceneArray(Scene* scene);

// The slot driving `glLight` (GL_LIGHT0..GL_LIGHT7), or null for another name. enable 0 only
// disables the slot; any other value resets every field to the defaults.
LightSlot* SetSceneLight(Scene* scene, uint32_t glLight, int32_t enable);
// 1 directional, 2 point, 3 spot; any other value changes nothing.
void SetLightType(LightSlot* slot, uint16_t type);
void SetLightSpace(LightSlot* slot, int32_t viewer);
// Colour on the 0..255 scale into GL_AMBIENT, GL_DIFFUSE or GL_SPECULAR.
void SetLightColour(LightSlot* slot, uint32_t which, float r, float g, float b, float a);
// Cutoff 180 stays 180, above 90 becomes 90, else kept.
void SetLightSpot(LightSlot* slot, float exponent, float cutoff);
