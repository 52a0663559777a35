// Loading and releasing every asset of the show: the trig tables, the screen constants, the 27
// textures, the font, the particle stream, the eight scenes with their objects, looks and
// lights, and the five camera paths. Owns the global scene, object and path records.
#pragma once
#include <cstdint>

#include "core/path.h"
#include "data/scene.h"

// Every record LoadAllAssets builds, under the names the scenes use: `assets.sceneZbrl`,
// `assets.objZbrl0`, `assets.path3`, ...
// NOTE: an object pointer points into its scene's object array and is null when its model did
// not load; every scene operation skips a null object. A failed add gives its record to the
// next object of the scene, so a pointer is not always &scene.objects[i] of its table row.
struct AssetState {
  // Screen constants of the 640 x 480 screen the camera set-ups describe.
  int32_t screenWidth = 0;
  int32_t screenHeight = 0;
  float screenCentreX = 0.0f;
  float screenCentreY = 0.0f;

  Scene sceneTn{}, sceneLand{}, sceneTun{}, scenePcela{}, sceneOstrvo{}, sceneZbrl{}, scenePec{},
      sceneLand0{};

  // sceneTn
  SceneObject *objTna = nullptr, *objTn1 = nullptr, *objTn2 = nullptr, *objTns = nullptr;
  // sceneLand
  SceneObject *objLand = nullptr, *objLandA = nullptr, *objLandB = nullptr;
  // sceneTun
  SceneObject *objTun = nullptr, *objTunA = nullptr, *objTunB = nullptr;
  // scenePcela
  SceneObject *objPcela = nullptr, *objKrila = nullptr, *objKrilaA = nullptr, *objKrilaB = nullptr,
              *objPipci = nullptr;
  // sceneOstrvo
  SceneObject *objOstrvo = nullptr, *objCvet = nullptr, *objCvetA = nullptr, *objCvetB = nullptr,
              *objWorld = nullptr;
  // sceneZbrl
  SceneObject *objZbrl = nullptr, *objZbrl0 = nullptr, *objZbrl1 = nullptr, *objZbrl2 = nullptr,
              *objZbrl3 = nullptr, *objZbrl4 = nullptr, *objZvezd = nullptr, *objZvezdCopy = nullptr,
              *objMatrix = nullptr;
  // scenePec
  SceneObject *objPec0 = nullptr, *objPec1 = nullptr, *objPec2 = nullptr, *objPec3 = nullptr,
              *objPec4 = nullptr, *objPuca = nullptr;
  // sceneLand0
  SceneObject *objLand0 = nullptr, *objLand1 = nullptr, *objLand2 = nullptr, *objNebo = nullptr;

  Path *path1 = nullptr, *path2 = nullptr, *path3 = nullptr, *path4 = nullptr, *path5 = nullptr;

  int32_t fontBuilt = 0;  // 1 from FontBuild until FontFree: the lists are released once
};

extern AssetState assets;

// Builds every asset the timeline's scenes use, in the show's fixed order. Returns 1, always:
// a missing picture leaves its texture slot empty, a missing model its object pointer null.
// Needs a current GL context.
// NOTE: call it once per FreeAllAssets; a second call without freeing first loses the first
// build's memory.
int32_t LoadAllAssets();
// Frees everything LoadAllAssets built, while the GL context is still current, and clears the
// records. Harmless after a partial load, before any load and when called twice.
void FreeAllAssets();

// The per-scene loaders; LoadAllAssets calls them in this order (Land and Tun between Tn and
// Pcela). Each creates its scene, adds its objects with their surface looks, hides them, then
// sets the materials and light 0.
void LoadSceneTn();
void LoadSceneLand();
void LoadSceneTun();
void LoadScenePcela();
void LoadSceneOstrvo();
void LoadSceneZbrl();
void LoadScenePec();
void LoadSceneLand0();

// Back to the state at process start (for tests); frees nothing.
void AssetStateReset();
