// Fuzz target: a model file through AddSceneObject (the .q3d loader, the normals and the default
// look), then the normals in every mode and SetupSurface on every surface with one of the
// mappings on one axis, chosen from the surface's index and the input's size. The input is
// the model file, written as a loose member of the scratch folder (packed "QXPD" files are
// unpacked on the way, as in the show).
// Check: a loaded object's faces index its vertices and its surfaces lie within its faces,
// since everything after the loader relies on that.
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "core/math.h"
#include "core/transform.h"
#include "data/archive.h"
#include "data/scene.h"
#include "data/surface.h"
#include "fuzz_support.h"

namespace {

constexpr const char* kModelName = "fuzz.q3d";
constexpr uint8_t kMappingWays = 6 * 3;  // mappings 0-5 (5 is past the last) on each axis

uint32_t ReadU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void CheckLoaded(const SceneObject& object) {
  FuzzCheck(object.surfaceCount >= 1 && object.surfaces, "a loaded object has a surface");
  for (uint32_t f = 0; f < object.faceCount; ++f) {
    const Face& face = object.faces[f];
    FuzzCheck(face.a < object.vertexCount && face.b < object.vertexCount && face.c < object.vertexCount,
              "a loaded face indexes the object's vertices");
  }
  for (uint32_t s = 0; s < object.surfaceCount; ++s) {
    const Surface& surface = object.surfaces[s];
    FuzzCheck(uint32_t(surface.firstFace) + surface.faceCount <= object.faceCount,
              "a loaded surface lies within the faces");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzEnterScratchDir();
  BuildTrigTables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzEnterScratchDir();
  // A packed file declares its unpacked size; keep it within what a run can clear.
  // NOTE: a limit of the fuzzer, not of the loader.
  if (size >= 8 && std::memcmp(data, "QXPD", 4) == 0 && ReadU32(data + 4) > (4u << 20)) return 0;
  FuzzCheck(FuzzWriteFile(kModelName, data, size), "cannot write the model file");
  ArchiveDecoderReset();

  Scene scene{};
  CreateScene(&scene, 2);
  const int16_t normalMode = int16_t(size % 3);
  if (SceneObject* object = AddSceneObject(&scene, kModelName, 1.0f, 1.0f, 1.0f, normalMode)) {
    CheckLoaded(*object);
    for (int16_t mode = 0; mode < 3; ++mode) ObjectComputeNormals(object, mode);
    // Each surface is mapped in one of the ways, chosen by its index and the input's size, as the
    // normal mode is; mapping every surface every way made the mapping of large models (a packed
    // input unpacks to up to 4 MiB) four fifths of the time per input.
    for (uint16_t s = 0; s < object->surfaceCount; ++s) {
      const uint32_t way = uint32_t((size + s) % kMappingWays);
      SetupSurface(object, s, kSurfaceLit | kSurfaceTextured, 1, 255, 255, 255, 255,
                   uint8_t(way / 3), uint8_t(way % 3), 2, 1);
    }
    // A lit first surface makes a rescale recompute the normals.
    ObjectScale(object, 2.0f, -0.5f, 1.0f);
  }
  FreeSceneObjects(&scene);
  FreeSceneArray(&scene);
  return 0;
}
