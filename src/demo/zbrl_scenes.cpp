// The morph scenes over sceneZbrl: a spinning, texture-scrolling shape that morphs through a
// six-stage cycle of five shapes, and a wireframe star bobbing beside it. ZbrlStretchScene also
// stretches the star from row 56 of each pattern. Owns the stage of the morph cycle.
#include "demo/zbrl_scenes.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "core/transform.h"
#include "demo/assets.h"
#include "demo/demo_state.h"
#include "demo/scenes.h"
#include "fx/effects.h"
#include "render/camera.h"
#include "render/scene_draw.h"
#include "render/view.h"

ZbrlState zbrl;

void ZbrlStateReset() { zbrl = ZbrlState{}; }

namespace {

// Shape sources of each stage, (from at 0 %, to at 100 %); the cycle ends on its first shape.
struct MorphPair {
  SceneObject* AssetState::*from;
  SceneObject* AssetState::*to;
};

constexpr MorphPair kStagePairs[6] = {
    {&AssetState::objZbrl0, &AssetState::objZbrl1}, {&AssetState::objZbrl1, &AssetState::objZbrl2},
    {&AssetState::objZbrl2, &AssetState::objZbrl3}, {&AssetState::objZbrl3, &AssetState::objZbrl4},
    {&AssetState::objZbrl4, &AssetState::objZbrl2}, {&AssetState::objZbrl2, &AssetState::objZbrl0},
};

void ZbrlSetUp() {
  CameraInit(&mainCamera, 256.0f, 319.0f, 239.0f, 1.0f, 1.0f, 0, 640, 0, 480);
  CameraReset(&mainCamera);
  SetReadyFlag(kReadyZbrl);
  ViewPerspective(45.0);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  CameraSetPosition(&mainCamera, 0.0f, 0.0f, -0.4f);
  glDisable(GL_LIGHT1);
  ObjectSetPosition(assets.objZvezd, 0.05f, 0.0f, -0.2f);
  // NOTE: morphFalling is left alone; a falling flag from another scene turns at 0 first.
  demo.morphPercent = 0.0f;
  zbrl.zbrlStage = 0;
  demo.wingPercent = 0.0f;
}

// The frame both scenes share up to the star's bobbing; the stretch comes after it.
void ZbrlMorphAndStar() {
  SceneBeginFrame(&assets.sceneZbrl, 3);
  ObjectScrollTexture(assets.objZbrl, 0.0f, 0.01f);
  ObjectRotate(assets.objZbrl, 0, 0, 1);

  // NOTE: rising, the percentage reaches 99 and the next frame starts a new stage before
  // PingPong can turn it, so each stage shows 0..98 and the falling branch is never reached
  // once the cycle runs.
  if (demo.morphPercent == 99.0f) {
    zbrl.zbrlStage += 1;
    demo.morphPercent = 0.0f;
  }
  if (zbrl.zbrlStage > 5) zbrl.zbrlStage = 0;
  const MorphPair& pair = kStagePairs[zbrl.zbrlStage];
  ObjectMorph(assets.objZbrl, assets.*pair.from, assets.*pair.to, demo.morphPercent);
  demo.morphPercent = PingPong(demo.morphPercent, 1.0f, &demo.morphFalling, 0.0f, 100.0f);
  ObjectShow(assets.objZbrl);

  ObjectRotate(assets.objZvezd, 1, 2, 1);
  demo.wingPercent = PingPong(demo.wingPercent, 0.002f, &demo.wingFalling, 0.0f, 0.1f);
  ObjectSetPosition(assets.objZvezd, 0.05f, 0.0f, demo.wingPercent - 0.2f);
}

void ZbrlDrawStar() {
  ObjectShow(assets.objZvezd);
  glEnable(GL_DEPTH_TEST);
  SceneDraw(&assets.sceneZbrl, &mainCamera);
}

}  // namespace

void ZbrlStretchScene(uint32_t, uint32_t row) {
  if (demo.readyFlags[kReadyZbrl] == 0) ZbrlSetUp();
  ZbrlMorphAndStar();
  ObjectCopyVertices(assets.objZvezd, assets.objZvezdCopy);
  if (row > 55) {
    ObjectScale(assets.objZvezd, 1.0f, demo.scaleGrowth, 1.0f);
    demo.scaleGrowth += 0.3f;
  } else {
    demo.scaleGrowth = 1.0f;
  }
  ZbrlDrawStar();
}

// NOTE: never restores the star's vertices, so it keeps whatever stretch the first song's
// last frame of ZbrlStretchScene left in it.
void ZbrlScene(uint32_t, uint32_t) {
  if (demo.readyFlags[kReadyZbrl] == 0) ZbrlSetUp();
  ZbrlMorphAndStar();
  ZbrlDrawStar();
}
