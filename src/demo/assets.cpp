// Asset loading and release: the order in which the show's assets are built and freed, the
// table of the 27 texture pictures and the control points of the five camera paths. The
// scenes' own tables and loaders live in scene_loaders.cpp.
#include "demo/assets.h"

#include <cstdlib>

#include "core/math.h"
#include "data/texture.h"
#include "data/texture_slots.h"
#include "fx/font.h"
#include "fx/particles.h"

AssetState assets;

namespace {

struct TextureFile {
  const char* file;
  uint16_t width, height;
};

// Slot i of the texture table, in the order of TextureSlot; every picture is RGB (format 0).
constexpr TextureFile kTextureFiles[kTextureSlots] = {
    {"t_shar01.raw", 256, 256}, {"t_water.raw", 256, 256},  {"t_askin.raw", 256, 256},
    {"t_live.raw", 256, 256},   {"t_shar05.raw", 256, 256}, {"t_lava.raw", 256, 256},
    {"font.raw", 256, 256},     {"b_kl.raw", 128, 64},      {"particle.raw", 32, 32},
    {"qxlogo2.raw", 256, 128},  {"b_all.raw", 128, 256},    {"t_tun.raw", 256, 256},
    {"t_tun2.raw", 256, 256},   {"t_tun3.raw", 256, 256},   {"t_shar06.raw", 256, 256},
    {"envmap.raw", 256, 256},   {"t_land.raw", 256, 256},   {"b_end.raw", 128, 64},
    {"pglava.raw", 128, 128},   {"ptelo1.raw", 64, 64},     {"ptelo2.raw", 128, 128},
    {"t_sky.raw", 256, 256},    {"t_uwater.raw", 256, 256}, {"t_polen.raw", 64, 64},
    {"t_white.raw", 64, 64},    {"t_green.raw", 64, 64},    {"t_matrix.raw", 256, 256},
};

static_assert(kSlotCount == kTextureSlots, "one TextureSlot name per slot of the table");

constexpr uint32_t kPathSteps = 60;

// NOTE: the last three control points of every path repeat its first three, so each curve
// closes on itself; runs of equal points make the camera linger there.
constexpr Vec3 kPath1[] = {{0, 0.3f, 1.5f},  {0, 0.3f, 1.5f},  {-1.5f, 0.3f, 0}, {-1.5f, 0.3f, 0},
                           {-1.5f, 0.3f, 0}, {0, 0.3f, -1.5f}, {0, 0.3f, -1.5f}, {0, 0.3f, -1.5f},
                           {1.5f, 0.3f, 0},  {1.5f, 0.3f, 0},  {1.5f, 0.3f, 0},  {0, 0.3f, 1.5f},
                           {0, 0.3f, 1.5f},  {0, 0.3f, 1.5f},  {-1.5f, 0.3f, 0}};
constexpr Vec3 kPath2[] = {{0, 0.3f, 1.3f},    {-0.3f, 0.3f, 1},   {-1, 0.3f, 0.3f}, {-1.3f, 0.3f, 0},
                           {-1, 0.3f, -0.3f},  {-0.3f, 0.3f, -1},  {0, 0.3f, -1.3f}, {0.3f, 0.3f, -1},
                           {1, 0.3f, -0.3f},   {1.3f, 0.3f, 0},    {1, 0.3f, 0.3f},  {0.3f, 0.3f, 1},
                           {0, 0.3f, 1.3f},    {-0.3f, 0.3f, 1},   {-1, 0.3f, 0.3f}};
constexpr Vec3 kPath3[] = {
    {20.3f, 4.82f, -9.56f},     {12.295f, 3.943f, -3.528f}, {9.014f, 2.998f, 10.069f},
    {2.396f, 4.372f, 10.653f},  {-7.994f, 3.095f, 5.776f},  {-13.236f, 2.86f, -0.103f},
    {-12.843f, 3.821f, -7.533f}, {-9.843f, 3.877f, -13.277f}, {-5.583f, 3.585f, -4.7f},
    {-3.146f, 3.479f, -2.538f}, {0.186f, 3.483f, -6.293f},  {3.419f, 6.298f, -16.696f},
    {12.515f, 6.298f, -14.429f}, {20.3f, 4.82f, -9.56f},     {12.295f, 3.943f, -3.528f},
    {9.014f, 2.998f, 10.069f}};
constexpr Vec3 kPath4[] = {{4.974f, 2.16f, 4.948f}, {2.857f, 3.14f, 4.049f}, {1.071f, 4, 3.291f},
                           {0.3f, 1.75f, 0},        {0.3f, 1.75f, 0},        {0.3f, 1.75f, 0},
                           {0.3f, 1.75f, 0},        {4.974f, 2.16f, 4.948f}, {2.857f, 3.14f, 4.049f},
                           {1.071f, 4, 3.291f}};
constexpr Vec3 kPath5[] = {{0, 2.42f, -2.8f},         {3.76f, 3.94f, -1.92f},   {1.06f, 3.11f, 1.112f},
                           {0.106f, 2.821f, 0.794f},  {-0.727f, 3.758f, -0.954f}, {0, 2.42f, -2.8f},
                           {3.76f, 3.94f, -1.92f},    {1.06f, 3.11f, 1.112f}};

struct PathTable {
  Path* AssetState::*path;
  const Vec3* points;
  uint32_t count;
};

template <size_t N>
constexpr PathTable MakePathTable(Path* AssetState::*path, const Vec3 (&points)[N]) {
  return {path, points, static_cast<uint32_t>(N)};
}

const PathTable kPaths[] = {
    MakePathTable(&AssetState::path1, kPath1), MakePathTable(&AssetState::path2, kPath2),
    MakePathTable(&AssetState::path3, kPath3), MakePathTable(&AssetState::path4, kPath4),
    MakePathTable(&AssetState::path5, kPath5),
};

// Scenes in the order FreeAllAssets releases them.
Scene AssetState::* const kFreeOrder[] = {&AssetState::sceneTun,    &AssetState::sceneLand,
                                          &AssetState::sceneTn,     &AssetState::scenePcela,
                                          &AssetState::sceneOstrvo, &AssetState::sceneZbrl,
                                          &AssetState::scenePec,    &AssetState::sceneLand0};

void LoadTextures() {
  InitTextures(kTextureSlots);
  for (uint16_t slot = 0; slot < kTextureSlots; ++slot) {
    const TextureFile& t = kTextureFiles[slot];
    LoadTexture(t.file, slot, 0, t.width, t.height);
  }
  FreeTexturePixels();
}

// Each path: its control points copied into a fresh array, sampled, and the array freed.
void BuildPaths() {
  for (const PathTable& table : kPaths) {
    Vec3* points = PathAllocPoints(table.count);
    for (uint32_t i = 0; i < table.count; ++i) {
      const Vec3& p = table.points[i];
      PathSetPoint(points, i, p.x, p.y, p.z);
    }
    assets.*table.path = PathBuildSpline(points, table.count, kPathSteps);
    std::free(points);
  }
}

}  // namespace

int32_t LoadAllAssets() {
  BuildTrigTables();
  assets.screenWidth = 640;
  assets.screenHeight = 480;
  assets.screenCentreX = 319.0f;
  assets.screenCentreY = 239.0f;

  LoadTextures();
  FontBuild(kSlotFont);
  assets.fontBuilt = 1;
  ParticleStreamInit(kSlotParticle);

  LoadSceneTn();
  LoadSceneLand();
  LoadSceneTun();
  LoadScenePcela();
  LoadSceneOstrvo();
  LoadSceneZbrl();
  LoadScenePec();
  LoadSceneLand0();

  BuildPaths();
  return 1;
}

void FreeAllAssets() {
  for (Scene AssetState::*field : kFreeOrder) {
    Scene* scene = &(assets.*field);
    FreeSceneObjects(scene);
    FreeSceneArray(scene);
  }
  for (const PathTable& table : kPaths) {
    PathFree(assets.*table.path);
    assets.*table.path = nullptr;
  }
  FreeTextures();
  // NOTE: the font's lists are deleted only once per FontBuild, so a second FreeAllAssets never
  // deletes lists that something else has been given since.
  if (assets.fontBuilt) FontFree();

  // The object pointers pointed into the freed scene arrays: every record goes back to zero.
  assets = AssetState{};
}

void AssetStateReset() { assets = AssetState{}; }
