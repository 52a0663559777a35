// The layout of a .q3d model file, read by data/model.cpp and written by tools/forge (one
// description for both, header-only). All integers and floats are little-endian
// (data/byte_order.h).
//
// Header (34 bytes): "QX3D"; the vertex count u16 at 26, the surface count u16 at 28, the face
// count u16 at 30. Then chunks, each an 8-byte header (a 4-byte tag, the payload's size u32)
// and its payload:
//   "SRFS"  36-byte surface records: the name in the first 12 bytes, the first face u16 at 12,
//           the face count u16 at 14;
//   "VREX"  12-byte vertices: x, y, z as 32-bit floats;
//   "FACE"  6-byte faces: three u16 vertex indices.
// A reader skips chunks of any other tag.
#pragma once
#include <cstdint>

constexpr char kModelMagic[4] = {'Q', 'X', '3', 'D'};
constexpr uint32_t kModelHeaderSize = 34;
constexpr uint32_t kModelVertexCountAt = 26;
constexpr uint32_t kModelSurfaceCountAt = 28;
constexpr uint32_t kModelFaceCountAt = 30;

constexpr uint32_t kModelChunkHeaderSize = 8;
constexpr char kModelSurfacesTag[4] = {'S', 'R', 'F', 'S'};
constexpr char kModelVerticesTag[4] = {'V', 'R', 'E', 'X'};
constexpr char kModelFacesTag[4] = {'F', 'A', 'C', 'E'};

constexpr uint32_t kModelSurfaceRecordSize = 36;
constexpr uint32_t kModelSurfaceNameSize = 12;
constexpr uint32_t kModelSurfaceFirstFaceAt = 12;
constexpr uint32_t kModelSurfaceFaceCountAt = 14;
constexpr uint32_t kModelVertexSize = 12;
constexpr uint32_t kModelFaceSize = 6;
