// The matrix and tunnel interludes: two short scenes between the longer ones. The matrix one
// spins the glyph-rain box around the eye; the tunnel one rolls through the morphing tube.
#include <GL/gl.h>
#include <GL/glu.h>

#include "core/path.h"
#include "core/transform.h"
#include "demo/assets.h"
#include "demo/demo_state.h"
#include "demo/scenes.h"
#include "demo/view_presets.h"
#include "render/camera.h"
#include "render/scene_draw.h"
#include "render/view.h"

// NOTE: the depth test stays off after this scene for the rest of the frame.
void MatrixInterlude(uint32_t, uint32_t) {
  if (demo.readyFlags[kReadyMatrix] == 0) {
    CameraInit(&mainCamera, 256.0f, 319.0f, 239.0f, 1.0f, 1.0f, 0, 640, 0, 480);
    CameraReset(&mainCamera);
    SetReadyFlag(kReadyMatrix);
    ViewPerspective(45.0);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    CameraSetPosition(&mainCamera, 0.0f, 0.0f, -0.5f);
    glDisable(GL_LIGHT1);
    ObjectSetPosition(assets.objZvezd, 0.0f, 0.0f, -0.05f);
  }

  glDisable(GL_DEPTH_TEST);
  SceneBeginFrame(&assets.sceneZbrl, 3);
  ObjectScrollTexture(assets.objMatrix, 0.0f, 0.02f);
  ObjectRotate(assets.objMatrix, 1, 0, 2);
  ObjectShow(assets.objMatrix);
  SceneDraw(&assets.sceneZbrl, &mainCamera);
}

// NOTE: the set-up belongs to ViewPresetBrownFog's flag, shared with the intro and the tunnel
// flight, so coming straight from either keeps their camera.
void TunnelInterlude(uint32_t, uint32_t) {
  if (demo.readyFlags[kReadyBrownFog] == 0) {
    ViewPresetBrownFog();
    CameraSetPosition(&mainCamera, 0.0f, 0.0f, -0.1f);
    glClearColor(0.470588f, 0.196078f, 0.0f, 1.0f);
  }

  SceneBeginFrame(&assets.sceneTun, 3);
  ObjectScrollTexture(assets.objTun, 0.0f, 0.02f);
  ObjectMorph(assets.objTun, assets.objTunA, assets.objTunB, demo.morphPercent);
  // The morph drifts with the height of the path instead of bouncing.
  if (const Vec3* p = PathNext(assets.path2)) {
    demo.morphPercent += p->z * 0.33333334f;
    if (demo.morphPercent > 100.0f) {
      demo.morphPercent = 100.0f;
    } else if (demo.morphPercent < 0.0f) {
      demo.morphPercent = 0.0f;
    }
  }
  ObjectShow(assets.objTun);
  glEnable(GL_FOG);
  CameraRotate(&mainCamera, 0, 0, 1);
  SceneDraw(&assets.sceneTun, &mainCamera);
}
