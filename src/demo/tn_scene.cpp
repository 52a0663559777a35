// The greetings scene over sceneTn: a texture-scrolling tunnel with three spinning layers drawn
// over it through a second camera, the particle stream, and the greeting lines flying out of
// the depth one after the other. Owns the second camera and the greetings' line and depth.
#include "demo/tn_scene.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "core/path.h"
#include "core/transform.h"
#include "demo/assets.h"
#include "demo/demo_state.h"
#include "demo/scenes.h"
#include "fx/font.h"
#include "fx/particles.h"
#include "render/scene_draw.h"
#include "render/view.h"

// The longer names start further left.
const GreetLine greetLines[kGreetLines] = {
    {"GREETZ", -20, -20},       {"FERNOWL", -20, 0},      {"DUSKHERON", -20, 0},
    {"COMETVALE", -40, -20},    {"TIDEFINCH", -40, -20},  {"MOSSWREN", -20, 20},
    {"ORBITJAY", -20, 20},      {"NEBULAORCHARD", -40, 0}, {"DEWRAVEN", -20, -20},
    {"ORIOLA", -20, -20},       {"NIMBA", 0, 0},          {"LUMEA", 0, 20},
};

TnState tn;

void TnStateReset() { tn = TnState{}; }

namespace {

void TnSetUp() {
  CameraInit(&tn.camera2, 256.0f, 319.0f, 239.0f, 1.0f, 1.0f, 0, 640, 0, 480);
  CameraReset(&tn.camera2);
  SetReadyFlag(kReadyTn);
  ViewPerspective(65.0);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

}  // namespace

void TnScene() {
  if (demo.readyFlags[kReadyTn] == 0) TnSetUp();
  glDisable(GL_LIGHTING);
  SceneBeginFrame(&assets.sceneTn, 3);

  // The camera walks two path points a frame.
  PathNext(assets.path2);
  if (const Vec3* p = PathNext(assets.path2)) CameraSetPosition(&tn.camera2, p->x / 14.0f, p->z / 14.0f, 0.0f);

  ObjectScrollTexture(assets.objTna, 0.0f, 0.01f);
  ObjectRotate(assets.objTna, 0, 0, -1);
  ObjectShow(assets.objTna);
  SceneDraw(&assets.sceneTn, &tn.camera2);

  // The three layers go over the tunnel without depth test.
  SceneBeginFrame(&assets.sceneTn, 0);
  ObjectScrollTexture(assets.objTn1, 0.0f, 0.01f);
  ObjectRotate(assets.objTn1, 0, 0, -2);
  ObjectShow(assets.objTn1);
  ObjectScrollTexture(assets.objTn2, 0.0f, 0.01f);
  ObjectRotate(assets.objTn2, 0, 0, 1);
  ObjectShow(assets.objTn2);
  ObjectScrollTexture(assets.objTns, 0.01f, 0.01f);
  ObjectShow(assets.objTns);
  glDisable(GL_DEPTH_TEST);
  SceneDraw(&assets.sceneTn, &tn.camera2);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);

  ParticleStreamFrame();
  GreetingsText();
}

// NOTE: driven by the frame count alone: 84 frames a line (depths -494 to 4, the last behind
// the eye), 1008 a cycle. The set-up never resets it, so a new visit continues the cycle.
void GreetingsText() {
  if (tn.greetLine <= 11) {
    tn.greetZ += 6;
    const GreetLine& line = greetLines[tn.greetLine];
    FontPrint3D(0, static_cast<float>(line.x), static_cast<float>(line.y), static_cast<float>(tn.greetZ), "%s",
                line.text);
  }
  if (tn.greetZ > 0) {
    tn.greetZ = -500;
    tn.greetLine += 1;
  }
  if (tn.greetLine > 11) tn.greetLine = 0;
}
