// Scene records: creating scenes, adding model objects with their default looks, hiding and
// freeing them, and the eight light slots of a scene with their set-up operations.
#include "data/scene.h"

#include <GL/gl.h>
#include <cstdlib>
#include <cstring>

#include "core/transform.h"
#include "data/model.h"
#include "data/surface.h"

namespace {

// Scaling 255 by this gives 1.0, so the 0..255 colours of the set-up calls become the 0..1 floats
// that the light fields hold.
constexpr double kByteScale = 0.00392156862745098;  // 1/255

// The output must hold four floats. For example, (255, 128, 0, 255) becomes (1.0, about 0.502,
// 0.0, 1.0).
void SetColour(float* out, float r, float g, float b, float a) {
  out[0] = static_cast<float>(r * kByteScale);
  out[1] = static_cast<float>(g * kByteScale);
  out[2] = static_cast<float>(b * kByteScale);
  out[3] = static_cast<float>(a * kByteScale);
}

void SetFour(float* out, float a, float b, float c, float d) {
  out[0] = a;
  out[1] = b;
  out[2] = c;
  out[3] = d;
}

void FreeObjectArrays(SceneObject* object) {
  std::free(object->vertices);
  std::free(object->faces);
  std::free(object->normals);
  std::free(object->surfaces);
  // The record is zeroed after the frees, so its pointers become null and its counts become 0; a
  // second call on the same record then frees nothing.
  std::memset(object, 0, sizeof(*object));
}

}  // namespace

void CreateScene(Scene* scene, uint16_t capacity) {
  if (!scene) return;
  scene->objectCount = 0;
  // A zero capacity still allocates one record but leaves capacity at 0, so every add is refused.
  // A failed allocation also leaves capacity at 0.
  scene->objects = static_cast<SceneObject*>(std::calloc(capacity ? capacity : 1, sizeof(SceneObject)));
  scene->capacity = scene->objects ? capacity : 0;
  ClearSceneLights(scene);
}

void ClearSceneLights(Scene* scene) {
  if (!scene) return;
  std::memset(scene->lights, 0, sizeof(scene->lights));
}

SceneObject* AddSceneObject(Scene* scene, const char* name, float sx, float sy, float sz, int16_t normalMode) {
  // NOTE: an add beyond the array's capacity is refused rather than written past its end.
  if (!scene || !scene->objects || !name || scene->objectCount >= scene->capacity) return nullptr;
  // The test finds ".q3d" anywhere in the name, not only at its end.
  if (!std::strstr(name, ".q3d")) return nullptr;
  const uint16_t index = scene->objectCount;
  SceneObject* object = &scene->objects[index];
  // LoadModel can leave arrays attached when it fails, so the record must start with null
  // pointers; FreeObjectArrays then frees exactly what this load allocated.
  std::memset(object, 0, sizeof(*object));
  // The count is raised before loading so that index names the new record. The failure path lowers
  // it back.
  scene->objectCount = static_cast<uint16_t>(index + 1);
  if (!LoadModel(name, object, sx, sy, sz)) {
    // A failed load gives its record (and whatever it allocated) back to the next add.
    FreeObjectArrays(object);
    scene->objectCount = index;
    return nullptr;
  }
  // The model is prepared before the surface loop because SetupSurface's face-planar mapping reads
  // each face's normal.
  SceneObjectPrepare(scene, index, normalMode);
  for (uint16_t s = 0; s < object->surfaceCount; ++s) {
    // Each surface gets opaque white, since every 255 becomes 1.0, and texture 0. The next three
    // calls make specular and emission black and shininess 0.
    SetupSurface(object, s, kSurfaceTextured, 0, 255, 255, 255, 255, 0, 2, 1, 1);
    SetSurfaceMaterial(object, s, GL_SPECULAR, 0, 0, 0, 255);
    SetSurfaceMaterial(object, s, GL_EMISSION, 0, 0, 0, 255);
    SetSurfaceMaterial(object, s, GL_SHININESS, 0, 0, 0, 0);
  }
  MatrixIdentity(&object->matrix);
  object->position = Vec3{0.0f, 0.0f, 0.0f};
  object->texOffsetU = 0.0f;
  object->texOffsetV = 0.0f;
  return object;
}

void HideSceneObjects(Scene* scene) {
  if (!scene || !scene->objects) return;
  for (uint16_t i = 0; i < scene->objectCount; ++i) scene->objects[i].hidden = 1;
}

void FreeSceneObjects(Scene* scene) {
  // Records are freed only up to objectCount; a scene with none loaded returns at once.
  if (!scene || !scene->objects || scene->capacity == 0 || scene->objectCount == 0) return;
  for (uint16_t i = 0; i < scene->objectCount; ++i) FreeObjectArrays(&scene->objects[i]);
  scene->objectCount = 0;
}

// Only the record array is freed here. The objects' own arrays are freed by FreeSceneObjects,
// which has to run first while objects is still set.
void FreeSceneArray(Scene* scene) {
  if (!scene) return;
  std::free(scene->objects);
  scene->objects = nullptr;
}

LightSlot* SetSceneLight(Scene* scene, uint32_t glLight, int32_t enable) {
  if (!scene) return nullptr;
  // In OpenGL, GL_LIGHT0 + i names GL_LIGHTi, so slot i drives GL_LIGHTi. For example, GL_LIGHT3
  // finds slot 3, and any name outside the eight returns null.
  for (int i = 0; i < kSceneLights; ++i) {
    if (glLight != static_cast<uint32_t>(GL_LIGHT0 + i)) continue;
    LightSlot* slot = &scene->lights[i];
    // Disabling keeps every other field of the slot as it was.
    if (!enable) {
      slot->enabled = 0;
      return slot;
    }
    slot->direction = Vec3{0.0f, 0.0f, -1.0f};
    // A w of 1 in the position matches the default type 2, a point light.
    SetFour(slot->position, 0.0f, 0.0f, 0.0f, 1.0f);
    slot->type = 2;
    SetFour(slot->diffuse, 1.0f, 1.0f, 1.0f, 1.0f);
    SetFour(slot->ambient, 0.0f, 0.0f, 1.0f, 1.0f);
    SetFour(slot->specular, 1.0f, 1.0f, 1.0f, 1.0f);
    slot->spotExponent = 0.0f;
    slot->spotCutoff = 180.0f;
    slot->constantAttenuation = 1.0f;
    slot->linearAttenuation = 0.0f;
    slot->quadraticAttenuation = 0.0f;
    slot->enabled = 1;
    slot->space = 0;
    slot->glLight = GL_LIGHT0 + i;
    return slot;
  }
  return nullptr;
}

void SetLightType(LightSlot* slot, uint16_t type) {
  if (!slot || type < 1 || type > 3) return;
  slot->type = type;
  // Type 1 sets the position's w to 0, which OpenGL reads as a directional light. Types 2 and 3
  // set it to 1.
  slot->position[3] = type == 1 ? 0.0f : 1.0f;
}

void SetLightSpace(LightSlot* slot, int32_t viewer) {
  if (slot) slot->space = viewer ? 1 : 0;
}

void SetLightColour(LightSlot* slot, uint32_t which, float r, float g, float b, float a) {
  if (!slot) return;
  if (which == GL_AMBIENT) SetColour(slot->ambient, r, g, b, a);
  else if (which == GL_DIFFUSE) SetColour(slot->diffuse, r, g, b, a);
  else if (which == GL_SPECULAR) SetColour(slot->specular, r, g, b, a);
}

void SetLightSpot(LightSlot* slot, float exponent, float cutoff) {
  if (!slot) return;
  slot->spotExponent = exponent;
  // OpenGL accepts a spot cutoff of 180 or one within 0..90. For example, 120 becomes 90, while 45
  // and any other value below 90 pass unchanged.
  if (cutoff == 180.0f) slot->spotCutoff = 180.0f;
  else if (cutoff > 90.0f) slot->spotCutoff = 90.0f;
  else slot->spotCutoff = cutoff;
}
