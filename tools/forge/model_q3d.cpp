// The model file writer, to the layout of data/model_format.h.
#include "model_q3d.h"

#include <algorithm>
#include <cstring>

#include "data/byte_order.h"
#include "data/model_format.h"

namespace {

// The size is the payload's byte count, which callers compute as record size times count. It is
// written after the four tag bytes as a little-endian 32-bit value.
void PutChunkHeader(std::vector<uint8_t>& out, const char tag[4], size_t size) {
  out.insert(out.end(), tag, tag + 4);
  AppendLe32(out, static_cast<uint32_t>(size));
}

}  // namespace

std::vector<uint8_t> WriteQ3d(const Mesh& mesh) {
  const size_t surfaces = mesh.surfaceNames.size();
  // Every check runs before any byte is written, so a mesh that does not fit yields an empty
  // vector rather than a partial file.
  if (surfaces == 0 || surfaces > 0xFFFF || mesh.vertices.size() > 0xFFFF || mesh.faces.size() > 0xFFFF ||
      mesh.faceSurface.size() != mesh.faces.size())
    return {};
  // Faces grouped by surface, each group in building order.
  std::vector<std::vector<size_t>> groups(surfaces);
  // This grouping pass also checks each face's surface id and each vertex index.
  for (size_t f = 0; f < mesh.faces.size(); ++f) {
    if (mesh.faceSurface[f] >= surfaces) return {};
    for (uint32_t index : mesh.faces[f])
      if (index >= mesh.vertices.size()) return {};
    groups[mesh.faceSurface[f]].push_back(f);
  }

  std::vector<uint8_t> out;
  out.insert(out.end(), kModelMagic, kModelMagic + 4);
  // The header bytes between the magic and the counts are zero-filled.
  out.resize(kModelVertexCountAt, 0);
  AppendLe16(out, static_cast<uint32_t>(mesh.vertices.size()));
  AppendLe16(out, static_cast<uint32_t>(surfaces));
  AppendLe16(out, static_cast<uint32_t>(mesh.faces.size()));
  AppendLe16(out, 0);

  PutChunkHeader(out, kModelSurfacesTag, kModelSurfaceRecordSize * surfaces);
  // first is the running face index: with groups of 3 and 5 faces, surface 0 starts at 0 and
  // surface 1 starts at 3.
  size_t first = 0;
  for (size_t s = 0; s < surfaces; ++s) {
    char name[kModelSurfaceNameSize] = {};
    // Names longer than the field are cut to its size. Shorter names are zero-padded, because name
    // starts zeroed.
    std::memcpy(name, mesh.surfaceNames[s].data(), std::min(sizeof(name), mesh.surfaceNames[s].size()));
    out.insert(out.end(), name, name + sizeof(name));
    AppendLe16(out, static_cast<uint32_t>(first));
    AppendLe16(out, static_cast<uint32_t>(groups[s].size()));
    // The rest of the record, after the name and its two 16-bit fields, is zero-filled.
    out.resize(out.size() + kModelSurfaceRecordSize - kModelSurfaceNameSize - 4, 0);
    first += groups[s].size();
  }

  PutChunkHeader(out, kModelVerticesTag, kModelVertexSize * mesh.vertices.size());
  for (const MVec& v : mesh.vertices) {
    // Coordinates are narrowed from double to float.
    AppendLeF32(out, static_cast<float>(v.x));
    AppendLeF32(out, static_cast<float>(v.y));
    AppendLeF32(out, static_cast<float>(v.z));
  }

  PutChunkHeader(out, kModelFacesTag, kModelFaceSize * mesh.faces.size());
  // Faces are written group by group, so the first/count ranges in the surface records index this
  // order.
  for (const auto& group : groups)
    for (size_t f : group)
      for (uint32_t index : mesh.faces[f]) AppendLe16(out, index);
  return out;
}
