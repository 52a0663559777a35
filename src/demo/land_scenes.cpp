// The fog landscape scenes over sceneLand: a morphing, texture-scrolling landscape in brown fog
// under a camera that rolls with path2. LandBeeScene adds the bee flying low over it and the
// point grid; LandScene is the landscape alone. No state of their own beyond the shared one.
#include <GL/gl.h>
#include <GL/glu.h>

#include <initializer_list>

#include "core/path.h"
#include "core/transform.h"
#include "demo/assets.h"
#include "demo/demo_state.h"
#include "demo/scenes.h"
#include "fx/effects.h"
#include "render/camera.h"
#include "render/scene_draw.h"
#include "render/view.h"

namespace {

constexpr float kLandFogColour[4] = {0.470588f, 0.196078f, 0.0f, 1.0f};
// The bee flies 1/12 of the path's x and z in front of the camera.
constexpr float kBeePathScale = 0.083333336f;

// The set-up both scenes share; the bee scene also clears depth once (clearDepth 1).
void LandSetUp(int clearDepth) {
  CameraInit(&mainCamera, 256.0f, 319.0f, 239.0f, 1.0f, 1.0f, 0, 640, 0, 480);
  CameraReset(&mainCamera);
  SetReadyFlag(kReadyLand);
  glFogfv(GL_FOG_COLOR, kLandFogColour);
  glFogf(GL_FOG_DENSITY, 0.75f);
  glHint(GL_FOG_HINT, GL_DONT_CARE);
  glFogf(GL_FOG_START, 0.1f);
  glFogf(GL_FOG_END, 1.5f);
  ViewPerspective(45.0);
  CameraSetPosition(&mainCamera, 0.0f, 0.0f, 0.1f);
  for (int c = 0; c < kPointColumns; ++c)
    for (int r = 0; r < kPointRows; ++r) {
      effects.pointFalling[c * kPointRows + r] = 0;
      effects.pointSizes[c * kPointRows + r] = static_cast<float>(c + 1 + r);
    }
  for (SceneObject* bee : {assets.objPcela, assets.objKrila, assets.objPipci}) ObjectLookAt(bee, 0.0f, 0.0f, 6.0f);
  if (clearDepth) SceneBeginFrame(&assets.sceneLand, 1);
}

// Camera roll, texture scroll, morph and the fogged draw of the landscape. Returns this
// frame's path point (null when the path is empty).
// NOTE: the roll accumulates; only the set-up's CameraReset straightens the camera again.
const Vec3* LandDraw() {
  CameraSetPosition(&mainCamera, 0.0f, 0.0f, 0.1f);
  const Vec3* p = PathNext(assets.path2);
  if (p) CameraRotate(&mainCamera, 0, 0, static_cast<int16_t>(static_cast<int32_t>(2.0f * p->z)));
  ObjectScrollTexture(assets.objLand, 0.001f, -0.01f);
  ObjectMorph(assets.objLand, assets.objLandA, assets.objLandB, demo.morphPercent);
  demo.morphPercent = PingPong(demo.morphPercent, 0.1f, &demo.morphFalling, 0.0f, 100.0f);
  ObjectShow(assets.objLand);
  glEnable(GL_FOG);
  SceneDraw(&assets.sceneLand, &mainCamera);
  glDisable(GL_FOG);
  return p;
}

}  // namespace

void LandBeeScene(uint32_t, uint32_t) {
  if (demo.readyFlags[kReadyLand] == 0) LandSetUp(1);
  glClearColor(kLandFogColour[0], kLandFogColour[1], kLandFogColour[2], kLandFogColour[3]);
  // NOTE: colour only: the land is depth-tested against the depth the last frame left.
  SceneBeginFrame(&assets.sceneLand, 2);
  const Vec3* p = LandDraw();

  SceneBeginFrame(&assets.scenePcela, 1);
  ObjectMorph(assets.objKrila, assets.objKrilaA, assets.objKrilaB, demo.wingPercent);
  demo.wingPercent = PingPong(demo.wingPercent, 10.0f, &demo.wingFalling, 0.0f, 100.0f);
  for (SceneObject* bee : {assets.objPcela, assets.objKrila, assets.objPipci}) {
    if (p) ObjectSetPosition(bee, p->x * kBeePathScale, p->z * kBeePathScale, 0.8f);
    ObjectLookAt(bee, 0.0f, (demo.morphPercent - 50.0f) * 0.04f, 6.0f);
    ObjectShow(bee);
  }
  SceneDraw(&assets.scenePcela, &mainCamera);
  PointGridDraw();
}

void LandScene(uint32_t, uint32_t) {
  if (demo.readyFlags[kReadyLand] == 0) LandSetUp(0);
  glClearColor(kLandFogColour[0], kLandFogColour[1], kLandFogColour[2], kLandFogColour[3]);
  SceneBeginFrame(&assets.sceneLand, 3);
  LandDraw();
}
