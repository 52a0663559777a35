// The tunnel flight: the bee flies in front of the camera through the morphing tunnel, whose
// shape drifts with the height of a path point and which stretches along its length from row
// 56 of each pattern. Owns no state of its own (the shared percentages and stretch are
// demo-wide).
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

namespace {

constexpr float kOneThird = 0.33333334f;
constexpr float kOneTwelfth = 0.083333336f;

// NOTE: the only clear of the scene: later frames draw the tunnel over the last picture and
// never hide or re-show the tunnel's objects.
void TunBeeSetUp() {
  ViewPresetBrownFog();
  CameraSetPosition(&mainCamera, 0.0f, 0.0f, -0.1f);
  glClearColor(0.470588f, 0.196078f, 0.0f, 1.0f);
  SceneBeginFrame(&assets.sceneTun, 3);
}

}  // namespace

void TunBeeScene(uint32_t, uint32_t row) {
  if (demo.readyFlags[kReadyBrownFog] == 0) TunBeeSetUp();

  ObjectScrollTexture(assets.objTun, 0.0f, 0.01f);
  ObjectMorph(assets.objTun, assets.objTunA, assets.objTunB, demo.morphPercent);

  // The shape drifts with the path's height instead of bouncing.
  const Vec3* p = PathNext(assets.path2);
  if (p) demo.morphPercent += p->z * kOneThird;
  if (demo.morphPercent > 100.0f) {
    demo.morphPercent = 100.0f;
  } else if (demo.morphPercent < 0.0f) {
    demo.morphPercent = 0.0f;
  }

  // The stretch scales the shape just morphed, so it never compounds.
  if (row > 55) {
    ObjectScale(assets.objTun, 1.0f, 1.0f, demo.scaleGrowth);
    demo.scaleGrowth += 0.1f;
  } else {
    demo.scaleGrowth = 1.0f;
  }

  ObjectShow(assets.objTun);
  glEnable(GL_FOG);  // stays on for the bee
  SceneDraw(&assets.sceneTun, &mainCamera);

  SceneBeginFrame(&assets.scenePcela, 1);
  ObjectMorph(assets.objKrila, assets.objKrilaA, assets.objKrilaB, demo.wingPercent);
  demo.wingPercent = PingPong(demo.wingPercent, 10.0f, &demo.wingFalling, 0.0f, 100.0f);

  // The bee sways with one twelfth of the path's x and z, always 0.8 ahead of the camera.
  const Vec3* qp = PathPrev(assets.path2);
  const Vec3 q = qp ? *qp : Vec3{0.0f, 0.0f, 0.0f};
  const float x = q.x * kOneTwelfth;
  const float y = q.z * kOneTwelfth;
  SceneObject* const bee[3] = {assets.objPcela, assets.objKrila, assets.objPipci};
  for (SceneObject* object : bee) {
    ObjectSetPosition(object, x, y, 0.8f);
    ObjectLookAt(object, 0.0f, -y, 6.0f);
  }
  for (SceneObject* object : bee) ObjectShow(object);
  SceneDraw(&assets.scenePcela, &mainCamera);
}
