// The island flight: the camera circles the island on path 3 (path 5 in order 7) looking at
// the bee, which flies its own way and in order 7 lands on the flower; the sea is drawn over
// both scenes. Owns the zoom pulse and the flower's opening.
#include "demo/ostrvo_scene.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "core/path.h"
#include "core/transform.h"
#include "data/texture_slots.h"
#include "demo/assets.h"
#include "demo/demo_state.h"
#include "demo/scenes.h"
#include "demo/view_presets.h"
#include "fx/effects.h"
#include "render/camera.h"
#include "render/scene_draw.h"
#include "render/view.h"

OstrvoState ostrvo;

namespace {


// A path point, or the origin when the path is missing or empty.
Vec3 PointOrOrigin(const Vec3* p) { return p ? *p : Vec3{0.0f, 0.0f, 0.0f}; }

// The bee's position, or the origin when its model did not load.
Vec3 BeePosition() { return assets.objPcela ? assets.objPcela->position : Vec3{0.0f, 0.0f, 0.0f}; }

void PlaceBee(float x, float y, float z) {
  ObjectSetPosition(assets.objPcela, x, y, z);
  ObjectSetPosition(assets.objKrila, x, y, z);
  ObjectSetPosition(assets.objPipci, x, y, z);
}

void AimBee(float x, float y, float z) {
  ObjectLookAt(assets.objPcela, x, y, z);
  ObjectLookAt(assets.objKrila, x, y, z);
  ObjectLookAt(assets.objPipci, x, y, z);
}

void OstrvoSetUp() {
  ViewPresetBlueFog();
  PlaceBee(0.3f, 1.75f, 0.0f);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_LIGHT1);
  ObjectMorph(assets.objCvet, assets.objCvetA, assets.objCvetB, 0.0f);
}

}  // namespace

void OstrvoStateReset() { ostrvo = OstrvoState{}; }

bool OstrvoBeeLanded() {
  const SceneObject* bee = assets.objPcela;
  return bee && (bee->position.y == 1.75f || bee->position.z == 0.0f);
}

void OstrvoMoveBee(uint32_t order, uint32_t row) {
  if (order != 7) {
    const Vec3 q = PointOrOrigin(PathPrev(assets.path3));
    PlaceBee(q.x * 0.5f, q.y * 0.5f + 0.5f, q.z * 0.5f);
    const Vec3 r = PointOrOrigin(PathPeekBack(assets.path3, 1));
    AimBee(r.x * 0.5f, r.y * 0.5f + 0.5f, r.z * 0.5f);
    return;
  }
  if (!OstrvoBeeLanded()) {
    const Vec3 q = PointOrOrigin(PathPrev(assets.path4));
    PlaceBee(q.x, q.y, q.z);
    const Vec3 r = PointOrOrigin(PathPeekBack(assets.path4, 1));
    AimBee(r.x, r.y, r.z);
    return;
  }
  if (row > 55) {
    ostrvo.flowerPercent += 4.0f;
    if (ostrvo.flowerPercent > 100.0f) ostrvo.flowerPercent = 100.0f;
    ObjectMorph(assets.objCvet, assets.objCvetA, assets.objCvetB, ostrvo.flowerPercent);
  }
}

// NOTE: only the set-up closes the flower; flowerPercent itself is never reset, so the flower
// opens once. In the third song the set-up does not run (the crash scene shares its flag), and
// the projection and fog the crash scene left stay in force.
void OstrvoScene(uint32_t order, uint32_t row) {
  if (demo.readyFlags[kReadyBlueFog] == 0) OstrvoSetUp();

  // Zoom pulse; outside these rows the last angle stays in force.
  if ((order == 3 || order == 5) && row < 32) {
    ostrvo.fovPulse = PingPong(ostrvo.fovPulse, 2.0f, &ostrvo.fovFalling, 45.0f, 95.0f);
    ViewPerspective(ostrvo.fovPulse);
  }
  glBlendFunc(GL_SRC_ALPHA, GL_SRC_COLOR);
  glClearColor(0.0f, 0.36f, 0.92f, 0.0f);

  Vec3 p;
  if (order == 7) {
    p = PointOrOrigin(PathNext(assets.path5));
    ViewPerspective(45.0f);
  } else {
    p = PointOrOrigin(PathNext(assets.path3));
  }

  SceneBeginFrame(&assets.sceneOstrvo, 3);
  CameraSetPosition(&mainCamera, p.x, p.y, p.z);
  ObjectShow(assets.objOstrvo);
  ObjectShow(assets.objCvet);
  ObjectShow(assets.objWorld);

  SceneBeginFrame(&assets.scenePcela, 0);
  ObjectMorph(assets.objKrila, assets.objKrilaA, assets.objKrilaB, demo.morphPercent);
  demo.morphPercent = PingPong(demo.morphPercent, 8.0f, &demo.morphFalling, 0.0f, 100.0f);

  OstrvoMoveBee(order, row);

  ObjectShow(assets.objPcela);
  ObjectShow(assets.objKrila);
  ObjectShow(assets.objPipci);
  const Vec3 bee = BeePosition();
  CameraLookAt(&mainCamera, bee.x, bee.y, bee.z);

  SceneDraw(&assets.sceneOstrvo, &mainCamera);
  SceneDraw(&assets.scenePcela, &mainCamera);
  WaterSurfaceDraw(&mainCamera, kSlotShar06);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
}
