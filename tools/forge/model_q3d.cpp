// The model file writer. Surface records carry the surface's name in their first 12 bytes and
// the face range at offset 12; the header carries the surface count at offset 28.
#include "model_q3d.h"

#include <algorithm>
#include <cstring>

namespace {

void PutU16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 0; s < 32; s += 8) out.push_back(static_cast<uint8_t>(v >> s));
}

void PutF32(std::vector<uint8_t>& out, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof(bits));
  PutU32(out, bits);
}

void PutChunkHeader(std::vector<uint8_t>& out, const char* tag, size_t size) {
  out.insert(out.end(), tag, tag + 4);
  PutU32(out, static_cast<uint32_t>(size));
}

}  // namespace

std::vector<uint8_t> WriteQ3d(const Mesh& mesh) {
  const size_t surfaces = mesh.surfaceNames.size();
  if (surfaces == 0 || surfaces > 0xFFFF || mesh.vertices.size() > 0xFFFF || mesh.faces.size() > 0xFFFF ||
      mesh.faceSurface.size() != mesh.faces.size())
    return {};
  // Faces grouped by surface, each group in building order.
  std::vector<std::vector<size_t>> groups(surfaces);
  for (size_t f = 0; f < mesh.faces.size(); ++f) {
    if (mesh.faceSurface[f] >= surfaces) return {};
    for (uint32_t index : mesh.faces[f])
      if (index >= mesh.vertices.size()) return {};
    groups[mesh.faceSurface[f]].push_back(f);
  }

  std::vector<uint8_t> out;
  out.insert(out.end(), {'Q', 'X', '3', 'D'});
  out.resize(26, 0);
  PutU16(out, static_cast<uint32_t>(mesh.vertices.size()));
  PutU16(out, static_cast<uint32_t>(surfaces));
  PutU16(out, static_cast<uint32_t>(mesh.faces.size()));
  PutU16(out, 0);

  PutChunkHeader(out, "SRFS", 36 * surfaces);
  size_t first = 0;
  for (size_t s = 0; s < surfaces; ++s) {
    char name[12] = {};
    std::memcpy(name, mesh.surfaceNames[s].data(), std::min(sizeof(name), mesh.surfaceNames[s].size()));
    out.insert(out.end(), name, name + sizeof(name));
    PutU16(out, static_cast<uint32_t>(first));
    PutU16(out, static_cast<uint32_t>(groups[s].size()));
    out.resize(out.size() + 20, 0);
    first += groups[s].size();
  }

  PutChunkHeader(out, "VREX", 12 * mesh.vertices.size());
  for (const MVec& v : mesh.vertices) {
    PutF32(out, static_cast<float>(v.x));
    PutF32(out, static_cast<float>(v.y));
    PutF32(out, static_cast<float>(v.z));
  }

  PutChunkHeader(out, "FACE", 6 * mesh.faces.size());
  for (const auto& group : groups)
    for (size_t f : group)
      for (uint32_t index : mesh.faces[f]) PutU16(out, index);
  return out;
}
