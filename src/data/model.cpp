// The .q3d model loader. Three walks over the chunks of one file: count the surfaces, read
// their face ranges, read vertices and faces. Every read is checked against the file's end.
#include "data/model.h"

#include <cstdlib>
#include <cstring>

#include "data/archive.h"

namespace {

constexpr uint32_t kHeaderSize = 34;
constexpr uint32_t kChunkHeaderSize = 8;
constexpr uint32_t kSurfaceRecordSize = 36;

// One file being parsed: its bytes and the read position.
struct ModelReader {
  const uint8_t* data;
  uint64_t size;
  uint64_t pos;
};

uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

float ReadF32(const uint8_t* p) {
  uint32_t bits = ReadU32(p);
  float f;
  std::memcpy(&f, &bits, sizeof(f));
  return f;
}

bool Fits(const ModelReader& r, uint64_t bytes) { return r.pos + bytes <= r.size; }

// Reads the next chunk header. Returns false when it does not fit in the file.
bool NextChunk(ModelReader* r, char tag[4], uint32_t* payload) {
  if (!Fits(*r, kChunkHeaderSize)) return false;
  std::memcpy(tag, r->data + r->pos, 4);
  *payload = ReadU32(r->data + r->pos + 4);
  r->pos += kChunkHeaderSize;
  return true;
}

// Skips a payload the walk does not read. Returns false when it runs past the file's end.
bool SkipPayload(ModelReader* r, uint32_t payload) {
  if (!Fits(*r, payload)) return false;
  r->pos += payload;
  return true;
}

bool IsTag(const char tag[4], const char* name) { return std::memcmp(tag, name, 4) == 0; }

// Pass 1: the last "SRFS" chunk decides the surface count.
bool CountSurfaces(ModelReader* r, uint16_t* count) {
  r->pos = kHeaderSize;
  while (r->pos < r->size) {
    char tag[4];
    uint32_t payload;
    if (!NextChunk(r, tag, &payload)) return false;
    if (IsTag(tag, "SRFS")) *count = static_cast<uint16_t>(payload / kSurfaceRecordSize);
    if (!SkipPayload(r, payload)) return false;
  }
  return true;
}

// Pass 2: face ranges from every "SRFS" chunk, each read from surface 0 on.
bool ReadSurfaceRanges(ModelReader* r, SceneObject* object) {
  r->pos = kHeaderSize;
  while (r->pos < r->size) {
    char tag[4];
    uint32_t payload;
    if (!NextChunk(r, tag, &payload)) return false;
    if (!IsTag(tag, "SRFS")) {
      if (!SkipPayload(r, payload)) return false;
      continue;
    }
    const uint64_t bytes = static_cast<uint64_t>(object->surfaceCount) * kSurfaceRecordSize;
    if (!Fits(*r, bytes)) return false;
    for (uint16_t s = 0; s < object->surfaceCount; ++s) {
      const uint8_t* record = r->data + r->pos + static_cast<uint64_t>(s) * kSurfaceRecordSize;
      object->surfaces[s].firstFace = ReadU16(record + 12);
      object->surfaces[s].faceCount = ReadU16(record + 14);
    }
    r->pos += bytes;
  }
  return true;
}

// Pass 3: vertices and faces, read by the header's counts. Counts the chunks read.
bool ReadGeometry(ModelReader* r, SceneObject* object, float sx, float sy, float sz, int* chunks) {
  r->pos = kHeaderSize;
  while (r->pos < r->size) {
    char tag[4];
    uint32_t payload;
    if (!NextChunk(r, tag, &payload)) return false;
    if (IsTag(tag, "VREX")) {
      const uint64_t bytes = static_cast<uint64_t>(object->vertexCount) * 12;
      if (!Fits(*r, bytes)) return false;
      for (uint16_t v = 0; v < object->vertexCount; ++v) {
        const uint8_t* p = r->data + r->pos + static_cast<uint64_t>(v) * 12;
        object->vertices[v] = Vec3{ReadF32(p) * sx, ReadF32(p + 4) * sy, ReadF32(p + 8) * sz};
      }
      r->pos += bytes;
      ++*chunks;
    } else if (IsTag(tag, "FACE")) {
      const uint64_t bytes = static_cast<uint64_t>(object->faceCount) * 6;
      if (!Fits(*r, bytes)) return false;
      for (uint16_t f = 0; f < object->faceCount; ++f) {
        const uint8_t* p = r->data + r->pos + static_cast<uint64_t>(f) * 6;
        object->faces[f].a = ReadU16(p);
        object->faces[f].b = ReadU16(p + 2);
        object->faces[f].c = ReadU16(p + 4);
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
  if (r->size < kHeaderSize || std::memcmp(r->data, "QX3D", 4) != 0) return false;
  object->vertexCount = ReadU16(r->data + 26);
  object->faceCount = ReadU16(r->data + 30);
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
  uint8_t* data = LoadMember(name);
  if (!data) return 0;
  ModelReader reader{data, GetMemberSize(name), 0};
  const bool ok = ParseModel(&reader, object, sx, sy, sz);
  std::free(data);
  return ok ? 1 : 0;
}
