// Object transforms: vertex morphing, scaling and copying, face and vertex normals, the
// placement matrix, the texture scroll and the per-frame show mark. Works in place, no allocation.
#include "core/transform.h"

#include <cmath>
#include <cstring>

// The one switch RecomputeNormalsIfLit reads; ObjectNormalsDefer is the only function here that
// writes it.
TransformState transformState;

namespace {

// Normals follow the geometry only for an object whose first surface is lit: at once, or when
// they are next read while they are deferred.
void RecomputeNormalsIfLit(SceneObject* object) {
  // An object without surfaces never has its normals recomputed by a vertex change.
  if (object->surfaceCount == 0 || !object->surfaces) return;
  // Only the first surface decides, so an object whose later surfaces are lit but whose first is
  // not keeps its old normals.
  if (!((object->surfaces[0].flags & 0xFF) & kSurfaceLit)) return;
  // While deferred, the normals keep their last computed values until ObjectNormalsUpdate or
  // ObjectCornerNormal works them out from the current vertices.
  if (transformState.deferNormals) object->normalsStale = 1;
  else ObjectComputeNormals(object, object->normalMode);
}

// The unit normal of a face (a degenerate face's is zero).
Vec3 FaceNormal(const Vec3* v, const Face& face) {
  const Vec3& p0 = v[face.a];
  const Vec3& p1 = v[face.b];
  const Vec3& p2 = v[face.c];
  Vec3 n;
  TriangleNormal(p0.x, p0.y, p0.z, p1.x, p1.y, p1.z, p2.x, p2.y, p2.z, &n.x, &n.y, &n.z);
  // NOTE: a zero length becomes -1, so a degenerate face keeps the zero normal.
  float len = static_cast<float>(std::sqrt(static_cast<double>(n.x) * n.x +
                                           static_cast<double>(n.y) * n.y +
                                           static_cast<double>(n.z) * n.z));
  if (len == 0.0f) len = -1.0f;
  n.x /= len;
  n.y /= len;
  n.z /= len;
  return n;
}

// A vertex normal of mode 1 from its sum of face normals.
void NormaliseSum(Vec3& n) {
  // A vertex whose face normals cancel, such as (0,0,1) plus (0,0,-1), keeps a zero normal by the
  // same -1 divisor rule as FaceNormal.
  float len = static_cast<float>(std::sqrt(std::pow(n.x, 2.0) + std::pow(n.y, 2.0) + std::pow(n.z, 2.0)));
  if (len == 0.0f) len = -1.0f;
  n.x /= len;
  n.y /= len;
  n.z /= len;
}

void CopyTranslationToPosition(SceneObject* object) {
  // Called after every matrix change so that position never drifts from the translation elements.
  object->position = Vec3{object->matrix.m[12], object->matrix.m[13], object->matrix.m[14]};
}

float WrapOffset(float offset, float delta) {
  // Clamping the step keeps offset + delta within -1..2, so one wrap is enough: 0.9 + 0.3 gives
  // 1.2, then 0.2; 0.5 with a delta of -5 gives -0.5, then 0.5.
  if (delta > 1.0f) delta = 1.0f;
  if (delta < -1.0f) delta = -1.0f;
  offset += delta;
  if (offset > 1.0f) offset -= 1.0f;
  if (offset < 0.0f) offset += 1.0f;
  return offset;
}

}  // namespace

void ObjectMorph(SceneObject* target, const SceneObject* a, const SceneObject* b, float percent) {
  if (!target || !a || !b) return;
  // Mismatched counts leave the target's vertices and normals untouched.
  if (target->vertexCount != a->vertexCount || target->vertexCount != b->vertexCount) return;
  // Percent 25 from x = 0 to x = 8 gives 2; values outside 0..100 extrapolate past a or b.
  const float t = percent * 0.01f;
  for (uint16_t i = 0; i < target->vertexCount; ++i) {
    const Vec3& va = a->vertices[i];
    const Vec3& vb = b->vertices[i];
    target->vertices[i] = Vec3{va.x + (vb.x - va.x) * t, va.y + (vb.y - va.y) * t, va.z + (vb.z - va.z) * t};
  }
  // Normals are handled once, after all vertices have moved.
  RecomputeNormalsIfLit(target);
}

void ObjectScale(SceneObject* object, float sx, float sy, float sz) {
  if (!object) return;
  for (uint16_t i = 0; i < object->vertexCount; ++i) {
    object->vertices[i].x *= sx;
    object->vertices[i].y *= sy;
    object->vertices[i].z *= sz;
  }
  RecomputeNormalsIfLit(object);
}

void ObjectCopyVertices(SceneObject* target, const SceneObject* source) {
  if (!target || !source || target->vertexCount != source->vertexCount) return;
  if (target->vertexCount == 0) return;
  // memmove allows target and source to share one vertex array.
  std::memmove(target->vertices, source->vertices, sizeof(Vec3) * target->vertexCount);
}

void ObjectComputeNormals(SceneObject* object, int16_t normalMode) {
  if (!object) return;
  // Sums start at zero; each face then adds its unit normal to each corner it lists.
  if (object->vertexCount) std::memset(object->normals, 0, sizeof(Vec3) * object->vertexCount);
  for (uint16_t f = 0; f < object->faceCount; ++f) {
    Face& face = object->faces[f];
    const Vec3 n = FaceNormal(object->vertices, face);
    face.normal = n;
    const uint32_t corners[3] = {face.a, face.b, face.c};
    // A face that names one vertex twice adds its normal to that vertex twice.
    for (uint32_t corner : corners) {
      object->normals[corner].x += n.x;
      object->normals[corner].y += n.y;
      object->normals[corner].z += n.z;
    }
  }
  // Any mode other than 1 keeps the raw sums; mode 0 is drawn with face normals instead (see
  // ObjectCornerNormal).
  if (normalMode == 1) {
    for (uint16_t i = 0; i < object->vertexCount; ++i) NormaliseSum(object->normals[i]);
  }
  object->normalMode = normalMode;
  // Cleared because the normals now match the vertices.
  object->normalsStale = 0;
}

void ObjectNormalsDefer(bool defer) { transformState.deferNormals = defer; }

void ObjectNormalsUpdate(SceneObject* object) {
  // A fresh object is skipped, and a stale one keeps its stored mode.
  if (object && object->normalsStale) ObjectComputeNormals(object, object->normalMode);
}

Vec3 ObjectCornerNormal(const SceneObject* object, uint32_t face, int corner) {
  const Face& f = object->faces[face];
  const uint32_t vertex = corner == 0 ? f.a : corner == 1 ? f.b : f.c;
  if (!object->normalsStale) return object->normalMode != 0 ? object->normals[vertex] : f.normal;
  // The object is const, so a face normal rebuilt from the moved vertices is returned but not
  // stored.
  if (object->normalMode == 0) return FaceNormal(object->vertices, f);
  // The sum ObjectComputeNormals builds for this vertex, face by face in the same order.
  Vec3 sum{0.0f, 0.0f, 0.0f};
  for (uint16_t k = 0; k < object->faceCount; ++k) {
    const Face& other = object->faces[k];
    const uint32_t corners[3] = {other.a, other.b, other.c};
    // Faces not touching the vertex add nothing and cost no normal computation.
    if (corners[0] != vertex && corners[1] != vertex && corners[2] != vertex) continue;
    const Vec3 n = FaceNormal(object->vertices, other);
    for (uint32_t c : corners) {
      if (c != vertex) continue;
      sum.x += n.x;
      sum.y += n.y;
      sum.z += n.z;
    }
  }
  if (object->normalMode == 1) NormaliseSum(sum);
  return sum;
}

void SceneObjectPrepare(Scene* scene, uint16_t index, int16_t normalMode) {
  // The index is checked against objectCount, not capacity, so unused records are never prepared.
  if (!scene || !scene->objects || index >= scene->objectCount) return;
  ObjectComputeNormals(&scene->objects[index], normalMode);
}

void ObjectScrollTexture(SceneObject* object, float du, float dv) {
  if (!object) return;
  object->texOffsetU = WrapOffset(object->texOffsetU, du);
  object->texOffsetV = WrapOffset(object->texOffsetV, dv);
}

void ObjectRotateTranslate(SceneObject* object, int16_t ax, int16_t ay, int16_t az, float tx,
                           float ty, float tz) {
  if (!object) return;
  Matrix r, t, tr;
  MatrixRotationDegrees(&r, ax, ay, az);
  MatrixIdentity(&t);
  t.m[12] = tx;
  t.m[13] = ty;
  t.m[14] = tz;
  // Rotation and offset are combined first so the object's matrix is multiplied only once.
  MatrixMultiply(&tr, &t, &r);
  MatrixPreMultiply(&object->matrix, &object->matrix, &tr);
  CopyTranslationToPosition(object);
}

void ObjectRotate(SceneObject* object, int16_t ax, int16_t ay, int16_t az) {
  if (!object) return;
  Matrix r;
  MatrixRotationDegrees(&r, ax, ay, az);
  MatrixPreMultiply(&object->matrix, &object->matrix, &r);
  CopyTranslationToPosition(object);
}

void ObjectSetPosition(SceneObject* object, float x, float y, float z) {
  if (!object) return;
  object->matrix.m[12] = x;
  object->matrix.m[13] = y;
  object->matrix.m[14] = z;
  object->position = Vec3{x, y, z};
}

void ObjectLookAt(SceneObject* object, float tx, float ty, float tz) {
  if (!object) return;
  const Vec3 p = object->position;
  // dx runs from position to target, while dy and dz run from target to position. Position (0,0,0)
  // and target (3,-4,0) give dx 3, dy 4, dz 0, so len 5 and h 3.
  const float dx = tx - p.x, dy = p.y - ty, dz = p.z - tz;
  const float len = static_cast<float>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy +
                                                 static_cast<double>(dz) * dz));
  const float h = static_cast<float>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dz) * dz));
  // Written as !(len > 0) so that a NaN length also returns, leaving the matrix unchanged.
  if (!(len > 0.0f)) return;  // zero or not a number
  // NOTE: a target straight above or below (h = 0) has no heading; the old matrix is kept.
  if (h == 0.0f) return;
  Matrix m, r;
  MatrixIdentity(&m);
  // In that example the arguments are dx/h = 1 and dz/h = 0.
  MatrixRotation(&r, 0.0f, dx / h, 0.0f, 1.0f, dz / h, 1.0f);
  MatrixPreMultiply(&m, &m, &r);
  // In that example the arguments are dy/len = 0.8 and h/len = 0.6.
  MatrixRotation(&r, dy / len, 0.0f, 0.0f, h / len, 1.0f, 1.0f);
  MatrixPreMultiply(&m, &m, &r);
  m.m[12] = p.x;
  m.m[13] = p.y;
  m.m[14] = p.z;
  // The previous rotation is discarded entirely; position already equals elements 12..14.
  object->matrix = m;
}

void ObjectShow(SceneObject* object) {
  // Only clears the mark; nothing in this file sets hidden.
  if (object) object->hidden = 0;
}
