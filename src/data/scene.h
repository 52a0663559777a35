// Scenes: creating, filling, hiding and freeing them, and setting up their lights. The records
// themselves are plain data in core/scene_records.h.
#pragma once
#include <cstdint>
#include "core/scene_records.h"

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
