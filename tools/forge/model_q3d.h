// The model file writer: a Mesh as the bytes of a .q3d file ("QX3D" header, then "SRFS",
// "VREX" and "FACE" chunks), with its faces grouped by surface into contiguous ranges.
#pragma once
#include <cstdint>
#include <vector>

#include "model_mesh.h"

// The file's bytes, or an empty vector when the mesh does not fit the format (more than 65,535
// vertices or faces, an index out of range, no surfaces, a face of an unknown surface).
// Faces keep their order within a surface; surfaces come in the mesh's order.
std::vector<uint8_t> WriteQ3d(const Mesh& mesh);
