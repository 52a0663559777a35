// The wave plane, the point grid, the scrolling panels and the ping-pong step. Each drawing
// effect switches the GL state it needs and restores only part of it, so call order matters.
#include "fx/effects.h"

#include <GL/gl.h>
#include <cmath>

#include "data/texture_slots.h"
#include "fx/fx_texture.h"
#include "render/camera.h"
#include "render/unseen.h"
#include "render/view.h"

EffectsState effects;

namespace {

constexpr float kWaterAmplitude = 0.1f;
constexpr float kWaterFrequency = 5.0f;
constexpr float kWaterPhaseStep = 0.00003f;
constexpr float kWaterCell = 0.03125f;  // 1/32 of the plane
constexpr float kPi = 3.14159265f;

float WaterHeight(float a) {
  return std::sin(2.0f * kWaterFrequency * a * kPi + effects.waterPhase) * kWaterAmplitude + 0.5f;
}

struct Panel {
  uint16_t slot;
  float top;     // above the offset
  float bottom;  // above the offset
};

constexpr Panel kPanels[3] = {
    {kSlotPanelKl, 1.0f, -1.0f}, {kSlotPanelAll, -1.0f, -5.0f}, {kSlotPanelEnd, -10.0f, -10.5f}};

}  // namespace

// NOTE: the phase grows after every column, so it moves on within a frame as well as between
// frames, and is only brought back at the start of a frame.
void WaterSurfaceDraw(const Camera* camera, uint16_t slot) {
  glPushMatrix();
  glMultMatrixf(camera->view.m);
  glTranslatef(-camera->position.x, -camera->position.y, -camera->position.z);
  glDisable(GL_FOG);
  glEnable(GL_TEXTURE_2D);
  if (effects.waterPhase > 3.14159265f) effects.waterPhase -= 6.2831853f;
  glBindTexture(GL_TEXTURE_2D, FxTextureName(slot));
  glEnable(GL_BLEND);
  glColor4f(1.0f, 1.0f, 1.0f, 0.9f);

  if (DrawingSkipped()) {
    // The phase moves on as the columns would move it; the last corner's texture coordinate.
    for (int k = 0; k < 32 * 32; ++k) effects.waterPhase += kWaterPhaseStep;
    const float last = 31.0f * kWaterCell + kWaterCell;
    glTexCoord2f(effects.waterScrollU + last, effects.waterScrollV + last);
  }
  for (int r = 0; r < 32 && !DrawingSkipped(); ++r) {
    float a = static_cast<float>(r) * kWaterCell;
    float a2 = a + kWaterCell;
    glBegin(GL_TRIANGLE_STRIP);
    for (int c = 0; c < 32; ++c) {
      float b = static_cast<float>(c) * kWaterCell;
      float b2 = b + kWaterCell;
      glTexCoord2f(effects.waterScrollU + b, effects.waterScrollV + a);
      glVertex3f(120.0f * b - 60.0f, WaterHeight(a), 120.0f * a - 60.0f);
      glTexCoord2f(effects.waterScrollU + b2, effects.waterScrollV + a2);
      glVertex3f(120.0f * b2 - 60.0f, WaterHeight(a2), 120.0f * a2 - 60.0f);
      effects.waterPhase += kWaterPhaseStep;
    }
    glEnd();
  }

  glPopMatrix();
  effects.waterScrollV += 0.0002f;
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
}

// NOTE: switches to the blend function (source alpha, one minus source alpha) for the black
// points and back to the additive one; GL_POINT_SMOOTH stays enabled.
void PointGridDraw() {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_BLEND);
  glPushMatrix();
  glScalef(0.1f, 1.0f, 1.0f);
  glEnable(GL_POINT_SMOOTH);

  for (int c = 0; c < kPointColumns; ++c) {
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f / static_cast<float>(c + 1));
    float x = static_cast<float>(c) * 0.4f - 5.3f;
    for (int r = 0; r < kPointRows; ++r) {
      int i = c * kPointRows + r;
      float& size = effects.pointSizes[i];
      if (effects.pointFalling[i] == 1) {
        if (size > 1.5f) size -= 0.5f;
        else effects.pointFalling[i] = 0;
      } else {
        if (size < 29.5f) size += 0.5f;
        else effects.pointFalling[i] = 1;
      }
      glPointSize(size * ViewPixelScale());
      if (DrawingSkipped()) continue;
      glBegin(GL_POINTS);
      glVertex3f(x, 0.4f - static_cast<float>(r) * 0.05f, -1.0f);
      glEnd();
    }
  }

  glPopMatrix();
  glDisable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
}

// NOTE: replaces the current matrix with the panels' own; GL_TEXTURE_2D stays enabled and the
// colour ends white.
void ScrollPanelsDraw(float offset) {
  glLoadIdentity();
  glTranslatef(0.0f, 0.0f, -3.0f);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_LIGHTING);
  glEnable(GL_BLEND);

  for (const Panel& panel : kPanels) {
    float top = offset + panel.top;
    float bottom = offset + panel.bottom;
    glBindTexture(GL_TEXTURE_2D, FxTextureName(panel.slot));
    if (DrawingSkipped()) {
      glTexCoord2f(0.0f, 1.0f);  // the last corner's
      continue;
    }
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(-1.0f, top, 0.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(1.0f, top, 0.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(1.0f, bottom, 0.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(-1.0f, bottom, 0.0f);
    glEnd();
  }

  glEnable(GL_LIGHTING);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

float PingPong(float value, float step, int32_t* flag, float low, float high) {
  if (*flag == 1) {
    if (low + step < value) return value - step;
    *flag = 0;
    return value;
  }
  if (high - step > value) return value + step;
  *flag = 1;
  return value;
}

void EffectsStateReset() { effects = EffectsState{}; }
