// What the timeline draws itself: the intro (the logo fading in behind the bee that flies at
// the viewer), the fade-out overlay that ends each song and the red tint of the second song.
#include <GL/gl.h>

#include "core/transform.h"
#include "data/texture.h"
#include "data/texture_slots.h"
#include "demo/assets.h"
#include "demo/demo_state.h"
#include "demo/timeline.h"
#include "demo/view_presets.h"
#include "fx/effects.h"
#include "render/camera.h"
#include "render/scene_draw.h"
#include "render/unseen.h"
#include "render/view.h"

namespace {

// The quad over the whole view at one unit in front of the eye: +-1 covers a 4:3 frame under
// every perspective of the show, and it grows past 1 where a wider or taller frame (or a
// wider angle) reaches beyond that.
void FullScreenQuad() {
  float halfWidth = 1.0f, halfHeight = 1.0f;
  ViewFrameHalfExtent(1.0f, &halfWidth, &halfHeight);
  const float x = halfWidth > 1.0f ? halfWidth * 1.01f : 1.0f;
  const float y = halfHeight > 1.0f ? halfHeight * 1.01f : 1.0f;
  if (DrawingSkipped()) {
    glTexCoord2f(0.0f, 1.0f);  // the last corner's
    return;
  }
  glBegin(GL_QUADS);
  glTexCoord2f(0.0f, 0.0f);
  glVertex3f(-x, -y, 0.0f);
  glTexCoord2f(1.0f, 0.0f);
  glVertex3f(x, -y, 0.0f);
  glTexCoord2f(1.0f, 1.0f);
  glVertex3f(x, y, 0.0f);
  glTexCoord2f(0.0f, 1.0f);
  glVertex3f(-x, y, 0.0f);
  glEnd();
}

// Draws the full-screen quad in the colour given, blended by the current blend function, with
// depth test and lighting off; then turns them back on, blending off and the colour white.
void OverlayQuad(float r, float g, float b, float a) {
  glLoadIdentity();
  glTranslatef(0.0f, 0.0f, -1.0f);
  glColor4f(r, g, b, a);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glEnable(GL_BLEND);
  FullScreenQuad();
  glEnable(GL_LIGHTING);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

// Moves the bee's three drawn parts together in their own coordinates.
void BeeRotateTranslate(int16_t ax, int16_t ay, int16_t az, float tx, float ty, float tz) {
  SceneObject* parts[] = {assets.objPcela, assets.objKrila, assets.objPipci};
  for (SceneObject* part : parts) ObjectRotateTranslate(part, ax, ay, az, tx, ty, tz);
}

}  // namespace

void IntroScene() {
  if (demo.readyFlags[kReadyBrownFog] == 0) {
    ViewPresetBrownFog();
    SceneObject* parts[] = {assets.objPcela, assets.objKrila, assets.objPipci};
    for (SceneObject* part : parts) ObjectRotate(part, 12, 21, 0);
    BeeRotateTranslate(0, 0, 0, 0.0f, 0.0f, 10.0f);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    show.frameMs = 3;
  }

  demo.introBrightness += 0.1f;
  if (demo.introBrightness > 1.0f) demo.introBrightness = 1.0f;

  // The logo, behind everything: the bee is drawn over it without a clear.
  glColor3f(demo.introBrightness, demo.introBrightness, demo.introBrightness);
  DrawingDepthCleared();
  if (!DrawingSkipped()) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  glTranslatef(0.0f, 0.0f, -3.0f);
  glRotatef(180.0f, 1.0f, 0.0f, 0.0f);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, textureNames[kSlotLogo]);
  if (DrawingSkipped()) {
    glTexCoord2f(0.0f, 1.0f);  // the last corner's
  } else {
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(-1.0f, -0.64f, 0.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(1.0f, -0.64f, 0.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(1.0f, 0.64f, 0.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(-1.0f, 0.64f, 0.0f);
    glEnd();
  }
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glDisable(GL_BLEND);
  glDisable(GL_TEXTURE_2D);

  SceneBeginFrame(&assets.scenePcela, 0);
  CameraSetPosition(&mainCamera, 0.0f, 0.0f, -0.5f);
  BeeRotateTranslate(0, 0, 0, 0.0f, 0.0f, -0.02f);
  ObjectMorph(assets.objKrila, assets.objKrilaA, assets.objKrilaB, demo.morphPercent);
  demo.morphPercent = PingPong(demo.morphPercent, 4.0f, &demo.morphFalling, 0.0f, 100.0f);
  ObjectShow(assets.objPcela);
  ObjectShow(assets.objKrila);
  ObjectShow(assets.objPipci);
  SceneDraw(&assets.scenePcela, &mainCamera);
}

// NOTE: the texture state is left as the scene left it; the quad is black, so a texture bound
// by the scene changes nothing under this blend.
void FadeOutOverlay(int32_t step) {
  glBlendFunc(GL_DST_COLOR, GL_SRC_ALPHA);
  timelineMusic.SetMasterVolume(show.songHandles[0], demo.fadeLevel);
  OverlayQuad(0.0f, 0.0f, 0.0f, static_cast<float>(demo.fadeLevel * 0.006666666666666667));
  if (step == 1) {
    if (demo.fadeLevel != 0) demo.fadeLevel -= 1;
  } else if (step == 2) {
    if (demo.fadeLevel > 2) demo.fadeLevel -= 2;
  }
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
}

void RedTint() { OverlayQuad(1.0f, 0.0f, 0.0f, 0.5f); }
