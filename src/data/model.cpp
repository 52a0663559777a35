// The .q3d model loader. Three walks over the chunks of one file: count the surfaces, read
// their face ranges, read vertices and faces. Every read is checked against the file's end.
#include "data/model.h"

#include <cstdlib>
#include <cstring>

#include "data/archive.h"
#include "data/byte_order.h"
#include "data/model_format.h"

namespace {

// One file being parsed: its bytes and the read position.
struct ModelReader {
  const uint8_t* data;
  uint64_t size;
  uint64_t pos;
};

bool Fits(const ModelReader& r, uint64_t bytes) { return r.pos + bytes <= r.size; }

// Reads the next chunk header. Returns false when it does not fit in the file.
bool NextChunk(ModelReader* r, char tag[4], uint32_t* payload) {
  if (!Fits(*r, kModelChunkHeaderSize)) return false;
  std::memcpy(tag, r->data + r->pos, 4);
  *payload = ReadLe32(r->data + r->pos + 4);
  r->pos += kModelChunkHeaderSize;
  return true;
}

// Skips a payload the walk does not read. Returns false when it runs past the file's end.
bool SkipPayload(ModelReader* r, uint32_t payload) {
  if (!Fits(*r, payload)) return false;
  r->pos += payload;
  return true;
}

bool IsTag(const char tag[4], const char name[4]) { return std::memcmp(tag, name, 4) == 0; }

// Pass 1: the last "SRFS" chunk decides the surface count.
bool CountSurfaces(ModelReader* r, uint16_t* count) {
  r->pos = kModelHeaderSize;
  while (r->pos < r->size) {
    char tag[4];
    uint32_t payload;
    if (!NextChunk(r, tag, &payload)) return false;
    if (IsTag(tag, kModelSurfacesTag)) *count = static_cast<uint16_t>(payload / kModelSurfaceRecordSize);
    if (!SkipPayload(r, payload)) return false;
  }
  return true;
}

// Pass 2: face ranges from every "SRFS" chunk, each read from surface 0 on.
bool ReadSurfaceRanges(ModelReader* r, SceneObject* object) {
  r->pos = kModelHeaderSize;
  while (r->pos < r->size) {
    char tag[4];
    uint32_t payload;
    if (!NextChunk(r, tag, &payload)) return false;
    if (!IsTag(tag, kModelSurfacesTag)) {
      if (!SkipPayload(r, payload)) return false;
      continue;
    }
    const uint64_t bytes = static_cast<uint64_t>(object->surfaceCount) * kModelSurfaceRecordSize;
    if (!Fits(*r, bytes)) return false;
    for (uint16_t s = 0; s < object->surfaceCount; ++s) {
      const uint8_t* record = r->data + r->pos + static_cast<uint64_t>(s) * kModelSurfaceRecordSize;
      object->surfaces[s].firstFace = ReadLe16(record + kModelSurfaceFirstFaceAt);
      object->surfaces[s].faceCount = ReadLe16(record + kModelSurfaceFaceCountAt);
    }
    r->pos += bytes;
  }
  return true;
}

// Pass 3: vertices and faces, read by the header's counts. Counts the chunks read.
bool ReadGeometry(ModelReader* r, SceneObject* object, float sx, float sy, float sz, int* chunks) {
  r->pos = kModelHeaderSize;
  while (r->pos < r->size) {
    char tag[4];
    uint32_t payload;
    if (!NextChunk(r, tag, &payload)) return false;
    if (IsTag(tag, kModelVerticesTag)) {
      const uint64_t bytes = static_cast<uint64_t>(object->vertexCount) * kModelVertexSize;
      if (!Fits(*r, bytes)) return false;
      for (uint16_t v = 0; v < object->vertexCount; ++v) {
        const uint8_t* p = r->data + r->pos + static_cast<uint64_t>(v) * kModelVertexSize;
        object->vertices[v] = Vec3{ReadLeF32(p) * sx, ReadLeF32(p + 4) * sy, ReadLeF32(p + 8) * sz};
      }
      r->pos += bytes;
      ++*chunks;
    } else if (IsTag(tag, kModelFacesTag)) {
      const uint64_t bytes = static_cast<uint64_t>(object->faceCount) * kModelFaceSize;
      if (!Fits(*r, bytes)) return false;
      for (uint16_t f = 0; f < object->faceCount; ++f) {
        const uint8_t* p = r->data + r->pos + static_cast<uint64_t>(f) * kModelFaceSize;
        object->faces[f].a = ReadLe16(p);
        object->faces[f].b = ReadLe16(p + 2);
        object->faces[f].c = ReadLe16(p + 4);
      }
      r->pos += bytes;
      ++*chunks;
    } else if (!SkipPayload(r, payload)) {
      return false;
    }
  }
  return true;
}

// Face indices below the vertex count, surface ranges within the faces.
bool GeometryConsistent(const SceneObject* object) {
  for (uint16_t f = 0; f < object->faceCount; ++f) {
    const Face& face = object->faces[f];
    if (face.a >= object->vertexCount || face.b >= object->vertexCount || face.c >= object->vertexCount)
      return false;
  }
  for (uint16_t s = 0; s < object->surfaceCount; ++s) {
    const Surface& surface = object->surfaces[s];
    if (static_cast<uint32_t>(surface.firstFace) + surface.faceCount > object->faceCount) return false;
  }
  return true;
}

bool ParseModel(ModelReader* r, SceneObject* object, float sx, float sy, float sz) {
  if (r->size < kModelHeaderSize || std::memcmp(r->data, kModelMagic, 4) != 0) return false;
  object->vertexCount = ReadLe16(r->data + kModelVertexCountAt);
  object->faceCount = ReadLe16(r->data + kModelFaceCountAt);
  uint16_t surfaceCount = 0;
  if (!CountSurfaces(r, &surfaceCount)) return false;
  if (surfaceCount == 0) surfaceCount = 1;

  object->vertices = static_cast<Vec3*>(std::calloc(object->vertexCount ? object->vertexCount : 1, sizeof(Vec3)));
  if (!object->vertices) return false;
  object->faces = static_cast<Face*>(std::calloc(object->faceCount ? object->faceCount : 1, sizeof(Face)));
  if (!object->faces) return false;
  object->normals = static_cast<Vec3*>(std::calloc(object->vertexCount ? object->vertexCount : 1, sizeof(Vec3)));
  if (!object->normals) return false;
  object->surfaces = static_cast<Surface*>(std::calloc(surfaceCount, sizeof(Surface)));
  if (!object->surfaces) return false;
  object->surfaceCount = surfaceCount;

  if (surfaceCount > 1) {
    if (!ReadSurfaceRanges(r, object)) return false;
  } else {
    object->surfaces[0].firstFace = 0;
    object->surfaces[0].faceCount = object->faceCount;
  }

  int chunks = 0;
  if (!ReadGeometry(r, object, sx, sy, sz, &chunks)) return false;
  return chunks >= 2 && GeometryConsistent(object);
}

}  // namespace

int32_t LoadModel(const char* name, SceneObject* object, float sx, float sy, float sz) {
  if (!name || !object) return 0;
  uint32_t size = 0;
  uint8_t* data = LoadMemberSized(name, &size);
  if (!data) return 0;
  ModelReader reader{data, size, 0};
  const bool ok = ParseModel(&reader, object, sx, sy, sz);
  std::free(data);
  return ok ? 1 : 0;
}
