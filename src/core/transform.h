// Object transforms: morphing, scaling and copying vertices, face and vertex normals, the
// placement matrix (rotate, translate, set position, look at), texture scrolling and ObjectShow.
// Every operation does nothing for a null object and none of them allocates.
#pragma once
#include <cstdint>
#include "core/scene_records.h"

// target = a + (b - a) * percent / 100 per vertex, when all three have the same vertex count.
void ObjectMorph(SceneObject* target, const SceneObject* a, const SceneObject* b, float percent);
void ObjectScale(SceneObject* object, float sx, float sy, float sz);
void ObjectCopyVertices(SceneObject* target, const SceneObject* source);
// Unit face normals and per-vertex sums of them; mode 1 normalises the sums.
void ObjectComputeNormals(SceneObject* object, int16_t normalMode);
// Only drawing reads the normals. While they are deferred (frames nobody sees), a lit object
// that moves its vertices is only marked stale; ObjectNormalsUpdate computes the normals of a
// stale object from its vertices as they are then, exactly as they would have been computed.
struct TransformState {
  bool deferNormals = false;
};
extern TransformState transformState;
void ObjectNormalsDefer(bool defer);
void ObjectNormalsUpdate(SceneObject* object);
// The normal a corner (0-2) of a face is drawn with: the vertex normal, or the face normal in
// flat mode; for a stale object worked out for that corner alone.
Vec3 ObjectCornerNormal(const SceneObject* object, uint32_t face, int corner);
void SceneObjectPrepare(Scene* scene, uint16_t index, int16_t normalMode);
// Moves the texture offset by (du, dv), each clamped to -1..1, wrapping into 0..1.
void ObjectScrollTexture(SceneObject* object, float du, float dv);
// Rotation then offset in the object's own coordinates: v ends at M * R * (v + t).
void ObjectRotateTranslate(SceneObject* object, int16_t ax, int16_t ay, int16_t az, float tx,
                           float ty, float tz);
void ObjectRotate(SceneObject* object, int16_t ax, int16_t ay, int16_t az);
void ObjectSetPosition(SceneObject* object, float x, float y, float z);
// Restarts the orientation from identity, aimed at the target, keeping the position.
void ObjectLookAt(SceneObject* object, float tx, float ty, float tz);
void ObjectShow(SceneObject* object);
