// The eight scenes of the show as tables: each scene's capacity, its objects with their model
// files and load scales, the surface looks and materials set on them, and its light 0. The
// per-scene loaders build the global records of `assets` from these tables.
#include <GL/gl.h>

#include <cstddef>

#include "core/transform.h"
#include "data/surface.h"
#include "data/texture_slots.h"
#include "demo/assets.h"

namespace {

using ObjectField = SceneObject* AssetState::*;
using SceneField = Scene AssetState::*;

// One object of a scene: the AssetState member that receives the loaded pointer, the model file
// and the x, y, z load scales. Each entry makes its own AddSceneObject call, so a file listed
// twice (f_land1.q3d for objLand and objLandA) is loaded once per entry.
struct ObjectEntry {
  ObjectField object;
  const char* file;
  float sx, sy, sz;
};

// One surface look, always with colour (255, 255, 255, 255).
struct LookEntry {
  // Matched against ObjectEntry::object by member-pointer comparison; a look whose object has no
  // entry in the same recipe is never applied.
  ObjectField object;
  // Surface index handed to SetupSurface; one object may take several looks, one per surface.
  uint16_t surface;
  uint32_t flags;
  TextureSlot texture;
  SurfaceMapping mapping;
  // Passed to SetupSurface as given; the tables use axis 0 to 2 and repeats of 1 to 8.
  uint8_t axis, repeatU, repeatV;
};

// Light 0 after SetSceneLight: an optional spot (exponent 24, cutoff 55), the space, and an
// ambient grey on the 0-255 scale (0: the slot's default ambient stays).
struct LightEntry {
  // True: FinishRecipe sets light type 3 and SetLightSpot(24, 55).
  bool spot;
  // True: FinishRecipe calls SetLightSpace(light, 1).
  bool viewer;
  // Exactly 0 skips SetLightColour, so the slot keeps whatever ambient SetSceneLight gave it.
  float ambient;
};

// All it takes to build one scene; each table pointer is paired with its element count by
// ASSET_TABLE.
struct SceneRecipe {
  SceneField scene;
  // Passed to CreateScene; every recipe lists fewer objects than this, e.g. sceneZbrl's 9 of 11
  // and scenePec's 6 of 8.
  uint16_t capacity;
  const ObjectEntry* objects;
  size_t objectCount;
  const LookEntry* looks;
  size_t lookCount;
  const ObjectField* shiny;  // objects given specular white and shininess 100
  size_t shinyCount;
  LightEntry light;
};

// Takes a reference to an array, so the count is the array's true length and a plain pointer fails
// to compile.
template <typename T, size_t N>
constexpr size_t CountOf(const T (&)[N]) { return N; }

// Textured (8), textured and lit (10), textured and blended (12), textured wireframe (40).
constexpr uint32_t kTex = kSurfaceTextured;
constexpr uint32_t kTexLit = kSurfaceTextured | kSurfaceLit;
constexpr uint32_t kTexBlend = kSurfaceTextured | kSurfaceBlended;
constexpr uint32_t kTexWire = kSurfaceTextured | kSurfaceWireframe;

// [SECTION] sceneTn
constexpr ObjectEntry kTnObjects[] = {
    {&AssetState::objTna, "tna.q3d", 0.05f, 0.05f, 0.05f},
    {&AssetState::objTn1, "tn1.q3d", 0.05f, 0.05f, 0.05f},
    {&AssetState::objTn2, "tn2.q3d", 0.05f, 0.05f, 0.05f},
    {&AssetState::objTns, "tns.q3d", 0.05f, 0.05f, 0.05f},
};
// Each tube object takes surface 0 only; objTna's texture repeats 8 x 8 around axis 1.
constexpr LookEntry kTnLooks[] = {
    {&AssetState::objTna, 0, kTex, kSlotTun2, kMapCylindrical, 1, 8, 8},
    {&AssetState::objTn1, 0, kTexBlend, kSlotTun2, kMapDirection, 2, 1, 1},
    {&AssetState::objTn2, 0, kTexBlend, kSlotTun3, kMapDirection, 2, 1, 1},
    {&AssetState::objTns, 0, kTexBlend, kSlotTun2, kMapDirection, 2, 1, 1},
};

// [SECTION] sceneLand and sceneTun
constexpr ObjectEntry kLandObjects[] = {
    {&AssetState::objLand, "f_land1.q3d", 0.1f, 0.1f, 0.1f},
    {&AssetState::objLandA, "f_land1.q3d", 0.1f, 0.1f, 0.1f},
    {&AssetState::objLandB, "f_land2.q3d", 0.1f, 0.1f, 0.1f},
};
// Only objLand gets looks (surfaces 0 and 1); objLandA and objLandB are the endpoints ObjectMorph
// blends between in the land scenes.
constexpr LookEntry kLandLooks[] = {
    {&AssetState::objLand, 0, kTex, kSlotShar01, kMapPlanar, 2, 1, 1},
    {&AssetState::objLand, 1, kTex, kSlotShar05, kMapPlanar, 2, 1, 1},
};
constexpr ObjectEntry kTunObjects[] = {
    {&AssetState::objTun, "ftun0.q3d", 0.05f, 0.05f, 0.05f},
    {&AssetState::objTunA, "ftun1.q3d", 0.05f, 0.05f, 0.05f},
    {&AssetState::objTunB, "ftun2.q3d", 0.05f, 0.05f, 0.05f},
};
// objTunA and objTunB, like the land pair, carry no looks and serve as morph endpoints for objTun.
constexpr LookEntry kTunLooks[] = {
    {&AssetState::objTun, 0, kTex, kSlotAskin, kMapCylindrical, 1, 2, 8},
};

// [SECTION] scenePcela
constexpr ObjectEntry kPcelaObjects[] = {
    {&AssetState::objPcela, "pcela0.q3d", 1, 1, 1},
    {&AssetState::objKrila, "pkrila0.q3d", 1, 1, 1},
    {&AssetState::objKrilaA, "pkrila0.q3d", 1, 1, 1},
    {&AssetState::objKrilaB, "pkrila1.q3d", 1, 1, 1},
    {&AssetState::objPipci, "ppipci0.q3d", 1, 1, 1},
};
// objKrilaA and objKrilaB get no looks; they are the wing-beat endpoints morphed into objKrila.
constexpr LookEntry kPcelaLooks[] = {
    {&AssetState::objPcela, 0, kTexLit, kSlotBeeBody1, kMapSpherical, 2, 1, 1},
    {&AssetState::objPcela, 1, kTexLit, kSlotBeeBody2, kMapCylindrical, 1, 2, 2},
    {&AssetState::objPcela, 2, kTexLit, kSlotBeeBody1, kMapCylindrical, 1, 2, 2},
    {&AssetState::objPcela, 3, kTexLit, kSlotBeeHead, kMapPlanar, 2, 1, 1},
    {&AssetState::objKrila, 0, kTexBlend, kSlotBeeBody1, kMapSpherical, 1, 1, 1},
    {&AssetState::objPipci, 0, kTexLit, kSlotBeeBody1, kMapSpherical, 1, 1, 1},
};

// [SECTION] sceneOstrvo
constexpr ObjectEntry kOstrvoObjects[] = {
    {&AssetState::objOstrvo, "ostrvo.q3d", 1, 1, 1},
    {&AssetState::objCvet, "cvet.q3d", 1, 1, 1},
    {&AssetState::objCvetA, "cvet.q3d", 1, 1, 1},
    {&AssetState::objCvetB, "cvet2.q3d", 1, 1, 1},
    {&AssetState::objWorld, "world.q3d", 1, 1, 1},
};
// objCvetA and objCvetB get no looks; the island scene morphs objCvet between them as the flower
// opens.
constexpr LookEntry kOstrvoLooks[] = {
    {&AssetState::objOstrvo, 0, kTexLit, kSlotLive, kMapFacePlanar, 2, 1, 1},
    {&AssetState::objOstrvo, 1, kTexLit, kSlotLive, kMapFacePlanar, 2, 1, 1},
    {&AssetState::objOstrvo, 2, kTexLit, kSlotLive, kMapFacePlanar, 2, 1, 1},
    {&AssetState::objCvet, 0, kTexLit, kSlotWhite, kMapFacePlanar, 2, 1, 1},
    {&AssetState::objCvet, 1, kTexLit, kSlotGreen, kMapFacePlanar, 2, 1, 1},
    {&AssetState::objCvet, 2, kTexLit, kSlotPollen, kMapDirection, 1, 2, 2},
    {&AssetState::objCvet, 3, kTexLit, kSlotGreen, kMapSpherical, 2, 2, 2},
    {&AssetState::objWorld, 0, kTexLit, kSlotUnderwater, kMapFacePlanar, 2, 2, 2},
    {&AssetState::objWorld, 1, kTexLit, kSlotSky, kMapSpherical, 0, 4, 4},
};

// [SECTION] sceneZbrl
constexpr ObjectEntry kZbrlObjects[] = {
    {&AssetState::objZbrl, "zbrl_0.q3d", 1, 1, 1},
    {&AssetState::objZbrl0, "zbrl_0.q3d", 1, 1, 1},
    {&AssetState::objZbrl1, "zbrl_1.q3d", 1, 1, 1},
    {&AssetState::objZbrl2, "zbrl_2.q3d", 1, 1, 1},
    {&AssetState::objZbrl3, "zbrl_3.q3d", 1, 1, 1},
    {&AssetState::objZbrl4, "zbrl_4.q3d", 1, 1, 1},
    {&AssetState::objZvezd, "zvezd.q3d", 0.2f, 0.2f, 0.2f},
    {&AssetState::objZvezdCopy, "zvezd.q3d", 0.2f, 0.2f, 0.2f},
    {&AssetState::objMatrix, "matrix.q3d", 0.7f, 4.0f, 10.0f},
};
// objZvezdCopy has no look, so it loads without any SetupSurface call.
constexpr LookEntry kZbrlLooks[] = {
    {&AssetState::objZbrl, 0, kTexLit, kSlotShar05, kMapFacePlanar, 1, 1, 1},
    {&AssetState::objZbrl0, 0, kTexBlend, kSlotMatrix, kMapFacePlanar, 1, 2, 2},
    {&AssetState::objZbrl1, 0, kTexBlend, kSlotShar05, kMapFacePlanar, 1, 2, 2},
    {&AssetState::objZbrl2, 0, kTexBlend, kSlotAskin, kMapFacePlanar, 1, 2, 2},
    {&AssetState::objZbrl3, 0, kTexBlend, kSlotMatrix, kMapFacePlanar, 1, 2, 2},
    {&AssetState::objZbrl4, 0, kTexBlend, kSlotMatrix, kMapFacePlanar, 1, 2, 2},
    {&AssetState::objZvezd, 0, kTexWire, kSlotLava, kMapFacePlanar, 1, 1, 1},
    {&AssetState::objMatrix, 0, kTexBlend, kSlotMatrix, kMapFacePlanar, 1, 2, 2},
};
// Only objZbrl gets the specular material in this scene.
constexpr ObjectField kZbrlShiny[] = {&AssetState::objZbrl};

// [SECTION] scenePec
constexpr ObjectEntry kPecObjects[] = {
    {&AssetState::objPec0, "pec0.q3d", 1, 1, 2},
    {&AssetState::objPec1, "pec1.q3d", 1, 1, 2},
    {&AssetState::objPec2, "pec2.q3d", 1, 1, 2},
    {&AssetState::objPec3, "pec3.q3d", 1, 1, 2},
    {&AssetState::objPec4, "pec4.q3d", 1, 1, 2},
    {&AssetState::objPuca, "puca.q3d", 1, 1, 1},
};
constexpr LookEntry kPecLooks[] = {
    {&AssetState::objPec0, 0, kTexLit, kSlotAskin, kMapFacePlanar, 1, 1, 1},
    {&AssetState::objPec1, 0, kTexLit, kSlotAskin, kMapFacePlanar, 1, 2, 2},
    {&AssetState::objPec2, 0, kTexLit, kSlotAskin, kMapFacePlanar, 1, 2, 2},
    {&AssetState::objPec3, 0, kTexLit, kSlotAskin, kMapFacePlanar, 1, 2, 2},
    {&AssetState::objPec4, 0, kTexLit, kSlotAskin, kMapFacePlanar, 1, 2, 2},
    {&AssetState::objPuca, 0, kTexLit, kSlotEnvmap, kMapFacePlanar, 1, 2, 2},
    {&AssetState::objPuca, 1, kTexLit, kSlotEnvmap, kMapFacePlanar, 1, 2, 2},
};
// Every corridor segment and the gun get the specular material, matching the spot light of
// kLightViewerSpotDim.
constexpr ObjectField kPecShiny[] = {&AssetState::objPec0, &AssetState::objPec1, &AssetState::objPec2,
                                     &AssetState::objPec3, &AssetState::objPec4, &AssetState::objPuca};

// [SECTION] sceneLand0
constexpr ObjectEntry kLand0Objects[] = {
    {&AssetState::objLand0, "land0.q3d", 1, 1, 1},
    {&AssetState::objLand1, "land1.q3d", 1, 1, 1},
    {&AssetState::objLand2, "land2.q3d", 1, 1, 1},
    {&AssetState::objNebo, "nebo.q3d", 1, 1, 1},
};
// objLand1 and objLand2 load without looks.
constexpr LookEntry kLand0Looks[] = {
    {&AssetState::objLand0, 0, kTex, kSlotLand, kMapFacePlanar, 2, 2, 2},
    {&AssetState::objNebo, 0, kTex, kSlotSky, kMapSpherical, 0, 4, 4},
};

// NOTE: the ambient greys 0.6 and 0.8 are on the 0-255 scale, so the ambient is nearly black
// (0.6/255), not 60 % grey; that is the show's look and kept as it is.
constexpr LightEntry kLightDefault{false, false, 0.0f};
constexpr LightEntry kLightViewerDim{false, true, 0.6f};
constexpr LightEntry kLightViewerDimmer{false, true, 0.8f};
// Spot with ambient 0, so the slot's default ambient stays.
constexpr LightEntry kLightViewerSpot{true, true, 0.0f};
constexpr LightEntry kLightViewerSpotDim{true, true, 0.6f};

// Expands to the (pointer, count) pair SceneRecipe expects, keeping each count tied to its table.
#define ASSET_TABLE(t) t, CountOf(t)

// Used by LoadSceneTn rather than BuildScene, so objTns can be placed between the two building
// steps.
const SceneRecipe kSceneTn{&AssetState::sceneTn, 11, ASSET_TABLE(kTnObjects), ASSET_TABLE(kTnLooks),
                           nullptr, 0, kLightDefault};
const SceneRecipe kSceneLand{&AssetState::sceneLand, 10, ASSET_TABLE(kLandObjects),
                             ASSET_TABLE(kLandLooks), nullptr, 0, kLightDefault};
const SceneRecipe kSceneTun{&AssetState::sceneTun, 10, ASSET_TABLE(kTunObjects), ASSET_TABLE(kTunLooks),
                            nullptr, 0, kLightDefault};
const SceneRecipe kScenePcela{&AssetState::scenePcela, 10, ASSET_TABLE(kPcelaObjects),
                              ASSET_TABLE(kPcelaLooks), nullptr, 0, kLightViewerDim};
const SceneRecipe kSceneOstrvo{&AssetState::sceneOstrvo, 10, ASSET_TABLE(kOstrvoObjects),
                               ASSET_TABLE(kOstrvoLooks), nullptr, 0, kLightViewerDimmer};
const SceneRecipe kSceneZbrl{&AssetState::sceneZbrl, 11, ASSET_TABLE(kZbrlObjects),
                             ASSET_TABLE(kZbrlLooks), ASSET_TABLE(kZbrlShiny), kLightViewerSpot};
const SceneRecipe kScenePec{&AssetState::scenePec, 8, ASSET_TABLE(kPecObjects), ASSET_TABLE(kPecLooks),
                            ASSET_TABLE(kPecShiny), kLightViewerSpotDim};
const SceneRecipe kSceneLand0{&AssetState::sceneLand0, 10, ASSET_TABLE(kLand0Objects),
                              ASSET_TABLE(kLand0Looks), nullptr, 0, kLightViewerDimmer};

#undef ASSET_TABLE

// Creates the scene and adds its objects in table order, each followed at once by its surface
// looks in surface order. A model that does not load leaves its pointer null and gets no looks.
void AddRecipeObjects(const SceneRecipe& recipe) {
  // Member-pointer access: the recipe names which Scene in the global assets to fill.
  Scene* scene = &(assets.*recipe.scene);
  // The scene must exist before any AddSceneObject call below adds to it.
  CreateScene(scene, recipe.capacity);
  for (size_t i = 0; i < recipe.objectCount; ++i) {
    const ObjectEntry& entry = recipe.objects[i];
    SceneObject* object = AddSceneObject(scene, entry.file, entry.sx, entry.sy, entry.sz, 1);
    // Stored before the null check, so a failed load leaves null in assets; the scenes test for
    // that, as BeePosition does.
    assets.*entry.object = object;
    if (!object) continue;
    // The whole look table is scanned for each object, so looks apply in table order; sceneZbrl
    // makes 9 x 8 = 72 comparisons.
    for (size_t k = 0; k < recipe.lookCount; ++k) {
      const LookEntry& look = recipe.looks[k];
      if (look.object != entry.object) continue;
      SetupSurface(object, look.surface, look.flags, look.texture, 255, 255, 255, 255, look.mapping,
                   look.axis, look.repeatU, look.repeatV);
    }
  }
}

// Hides every object, then sets the materials and light 0 of the scene.
void FinishRecipe(const SceneRecipe& recipe) {
  Scene* scene = &(assets.*recipe.scene);
  // Hidden first, so every object starts hidden and the scenes ObjectShow what they draw each
  // frame.
  HideSceneObjects(scene);
  for (size_t i = 0; i < recipe.shinyCount; ++i) {
    SceneObject* object = assets.*recipe.shiny[i];
    // A model that did not load is skipped here too, as in AddRecipeObjects.
    if (!object) continue;
    // Material values are on the 0-255 scale, like the looks' colour.
    SetAllSurfacesMaterial(object, GL_SPECULAR, 255, 255, 255, 255);
    SetAllSurfacesMaterial(object, GL_SHININESS, 100, 0, 0, 0);
  }
  // Light 0 is configured after the hide and materials, whatever the recipe's flags.
  LightSlot* light = SetSceneLight(scene, GL_LIGHT0, 1);
  if (recipe.light.spot) {
    SetLightType(light, 3);
    SetLightSpot(light, 24.0f, 55.0f);
  }
  // Spot and space are independent: sceneOstrvo uses the viewer space without a spot.
  if (recipe.light.viewer) SetLightSpace(light, 1);
  // Exact comparison is enough: the ambients are the constants 0, 0.6 and 0.8 from the LightEntry
  // tables.
  if (recipe.light.ambient != 0.0f) {
    const float grey = recipe.light.ambient;
    SetLightColour(light, GL_AMBIENT, grey, grey, grey, 1.0f);
  }
}

// The plain path for seven of the eight scenes: objects and looks, then hide, materials and light.
void BuildScene(const SceneRecipe& recipe) {
  AddRecipeObjects(recipe);
  FinishRecipe(recipe);
}

}  // namespace

// Split into the two steps so objTns is positioned after its looks are set and before the scene is
// hidden and lit.
void LoadSceneTn() {
  AddRecipeObjects(kSceneTn);
  // Guarded because a failed load leaves objTns null.
  if (assets.objTns) ObjectSetPosition(assets.objTns, 0.0f, 0.0f, 1.24f);
  FinishRecipe(kSceneTn);
}

// Each loader fills only its own recipe's Scene and object members of assets.
void LoadSceneLand() { BuildScene(kSceneLand); }
void LoadSceneTun() { BuildScene(kSceneTun); }
void LoadScenePcela() { BuildScene(kScenePcela); }
void LoadSceneOstrvo() { BuildScene(kSceneOstrvo); }
void LoadSceneZbrl() { BuildScene(kSceneZbrl); }
void LoadScenePec() { BuildScene(kScenePec); }
void LoadSceneLand0() { BuildScene(kSceneLand0); }
