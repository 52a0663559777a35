// The corridor scenes: the bee inside a corridor whose segments slide past it while the camera
// changes its stand-point by row, and the gun turning at rest in the corridor. Both share the
// black-fog set-up. Owns the segments' sliding positions.
#include "demo/pec_scenes.h"

#include <GL/gl.h>

#include "core/path.h"
#include "core/transform.h"
#include "demo/assets.h"
#include "demo/demo_state.h"
#include "demo/scenes.h"
#include "demo/view_presets.h"
#include "fx/effects.h"
#include "render/camera.h"
#include "render/scene_draw.h"

PecState pec;

namespace {

SceneObject* PecSegment(int k) {
  SceneObject* const segments[4] = {assets.objPec0, assets.objPec1, assets.objPec2, assets.objPec3};
  return segments[k];
}

void PlaceBee(float x, float y, float z) {
  ObjectSetPosition(assets.objPcela, x, y, z);
  ObjectSetPosition(assets.objKrila, x, y, z);
  ObjectSetPosition(assets.objPipci, x, y, z);
}

void PecSetUp() {
  ViewPresetBlackFog();
  PlaceBee(0.0f, 0.0f, -2.0f);
  ObjectLookAt(assets.objPcela, 0.0f, 0.0f, 6.0f);
  ObjectLookAt(assets.objKrila, 0.0f, 0.0f, 6.0f);
  ObjectLookAt(assets.objPipci, 0.0f, 0.0f, 6.0f);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_LIGHT1);
}

// Starts the bee scene for the frame (hides its objects) and beats the wings.
void BeatWings() {
  SceneBeginFrame(&assets.scenePcela, 0);
  ObjectMorph(assets.objKrila, assets.objKrilaA, assets.objKrilaB, demo.morphPercent);
  demo.morphPercent = PingPong(demo.morphPercent, 10.0f, &demo.morphFalling, 0.0f, 100.0f);
}

Vec3 PositionOf(const SceneObject* object) {
  return object ? object->position : Vec3{0.0f, 0.0f, 0.0f};
}

}  // namespace

void PecStateReset() { pec = PecState{}; }

void PecSlideSegments() {
  for (int k = 0; k < 4; ++k) {
    pec.pecZ[k] -= 0.05f;
    if (pec.pecZ[k] < -8.0f) pec.pecZ[k] = 8.0f;
    ObjectSetPosition(PecSegment(k), 0.0f, 0.0f, pec.pecZ[k]);
    ObjectShow(PecSegment(k));
  }
}

void PecBeeScene(uint32_t, uint32_t row) {
  if (demo.readyFlags[kReadyBlackFog] == 0) PecSetUp();

  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glEnable(GL_FOG);
  SceneBeginFrame(&assets.scenePec, 3);

  if (row > 32) {
    PlaceBee(0.0f, 0.0f, 4.0f);
    CameraSetPosition(&mainCamera, -0.091f, 0.0f, 4.646f);
  } else if (row >= 28) {
    const Vec3* point = PathNext(assets.path1);
    const Vec3 p = point ? *point : Vec3{0.0f, 0.0f, 0.0f};
    CameraSetPosition(&mainCamera, p.x / 3.0f, p.z / 3.0f, -4.64f - p.z);
    for (int k = 0; k < 4; ++k) ObjectRotate(PecSegment(k), 0, 0, 1);
  } else {
    CameraSetPosition(&mainCamera, -1.347f, 0.58f, -5.64f);
  }

  // NOTE: objPec4 stays hidden here; the other four, 4 apart, loop over 16 units.
  PecSlideSegments();

  BeatWings();
  ObjectShow(assets.objPcela);
  ObjectShow(assets.objKrila);
  ObjectShow(assets.objPipci);

  const Vec3 bee = PositionOf(assets.objPcela);
  CameraLookAt(&mainCamera, bee.x, bee.y, bee.z);
  SceneDraw(&assets.scenePec, &mainCamera);
  SceneDraw(&assets.scenePcela, &mainCamera);
}

// NOTE: the bee is neither moved nor drawn here, but its wings still beat, so the shared
// percentage keeps advancing; the bee objects stay where the last corridor frame put them.
void PecPucaScene(uint32_t, uint32_t) {
  if (demo.readyFlags[kReadyBlackFog] == 0) PecSetUp();

  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glEnable(GL_FOG);
  SceneBeginFrame(&assets.scenePec, 3);
  CameraSetPosition(&mainCamera, 1.0f, 0.45f, 0.08f);

  ObjectSetPosition(assets.objPec0, 0.0f, 0.0f, -8.0f);
  ObjectSetPosition(assets.objPec1, 0.0f, 0.0f, -4.0f);
  ObjectSetPosition(assets.objPec4, 0.0f, 0.0f, 0.0f);
  ObjectSetPosition(assets.objPec2, 0.0f, 0.0f, 4.0f);
  ObjectSetPosition(assets.objPec3, 0.0f, 0.0f, 8.0f);
  ObjectSetPosition(assets.objPuca, 0.0f, -0.3f, 2.0f);
  ObjectRotate(assets.objPuca, 0, 1, 0);

  ObjectShow(assets.objPec0);
  ObjectShow(assets.objPec1);
  ObjectShow(assets.objPec2);
  ObjectShow(assets.objPec3);
  ObjectShow(assets.objPec4);
  ObjectShow(assets.objPuca);

  BeatWings();

  const Vec3 gun = PositionOf(assets.objPuca);
  CameraLookAt(&mainCamera, gun.x, gun.y, gun.z);
  SceneDraw(&assets.scenePec, &mainCamera);
}
