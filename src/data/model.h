// The .q3d model loader: a "QX3D" header, then "SRFS" (surface ranges), "VREX" (vertices) and
// "FACE" (triangles) chunks, read into one SceneObject.
#pragma once
#include <cstdint>
#include "data/scene.h"

// Fills vertices (scaled), zeroed normals, faces (indices only), surface face ranges and the
// three counts of `object`. Returns 1 when at least two geometry chunks were read, else 0; a
// header, chunk or record past the end of the file, a face index not below the vertex count or
// a surface range outside the faces also give 0.
// NOTE: on failure, arrays allocated so far stay attached to the object for the caller to free.
int32_t LoadModel(const char* name, SceneObject* object, float sx, float sy, float sz);
