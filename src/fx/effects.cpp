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

namespace {

// Where the grid's round points are drawn: eye space, and the eye-space size of one pixel there.
struct DiscSpace {
  GLfloat modelview[16];
  GLfloat projection[16];
  GLint viewport[4];
};

// Eye-space position of (x, y, z) under `m` (column-major), and the width and height in eye
// units of one pixel at that depth under the projection and viewport.
void DiscPlace(const DiscSpace& space, float x, float y, float z, float eye[3], float* pixelX, float* pixelY) {
  const GLfloat* m = space.modelview;
  for (int k = 0; k < 3; ++k) eye[k] = m[k] * x + m[4 + k] * y + m[8 + k] * z + m[12 + k];
  const GLfloat* p = space.projection;
  const float w = std::fabs(p[3] * eye[0] + p[7] * eye[1] + p[11] * eye[2] + p[15]);
  *pixelX = p[0] != 0.0f && space.viewport[2] > 0 ? 2.0f * w / (std::fabs(p[0]) * space.viewport[2]) : 0.0f;
  *pixelY = p[5] != 0.0f && space.viewport[3] > 0 ? 2.0f * w / (std::fabs(p[5]) * space.viewport[3]) : 0.0f;
}

// A round point `diameter` pixels across at eye-space `eye`, black with alpha `alpha` times
// its coverage: a smooth point's coverage, whole up to half a pixel inside the rim and falling
// linearly to nothing half a pixel outside it. Drawn as a fan inside and a strip of quads over
// the rim with the alpha shaded across it, so every driver gives the same disc: some leave a
// smooth point's coverage unbounded and draw it opaque whatever its alpha.
void DiscDraw(const float eye[3], float pixelX, float pixelY, float diameter, float alpha) {
  const float radius = diameter * 0.5f;
  const float inner = std::fmax(radius - 0.5f, 0.0f);
  const float outer = radius + 0.5f;
  const float innerAlpha = alpha * std::fmin(radius - inner + 0.5f, 1.0f);
  // Segments enough that the rim strays less than a twentieth of a pixel from the circle.
  const float step = std::acos(1.0f - std::fmin(0.05f / std::fmax(outer, 0.05f), 1.0f));
  constexpr int kMostSegments = 48;
  const int segments = static_cast<int>(std::fmin(std::fmax(std::ceil(kPi / step), 8.0f), kMostSegments));
  float rim[2][kMostSegments + 1];
  for (int k = 0; k <= segments; ++k) {
    const float angle = 2.0f * kPi * static_cast<float>(k) / static_cast<float>(segments);
    rim[0][k] = k == 0 || k == segments ? 1.0f : std::cos(angle);
    rim[1][k] = k == 0 || k == segments ? 0.0f : std::sin(angle);
  }
  auto vertex = [&](int k, float r, float a) {
    glColor4f(0.0f, 0.0f, 0.0f, a);
    glVertex3f(eye[0] + rim[0][k] * r * pixelX, eye[1] + rim[1][k] * r * pixelY, eye[2]);
  };
  // NOTE: a fan and a strip share their corners, a third of the vertices of the same triangles
  // given one by one; and Mesa's software pipeline takes far longer over one draw of the whole
  // grid's vertices than over many small ones.
  if (inner > 0.0f) {
    glBegin(GL_TRIANGLE_FAN);
    glColor4f(0.0f, 0.0f, 0.0f, innerAlpha);
    glVertex3f(eye[0], eye[1], eye[2]);
    for (int k = 0; k <= segments; ++k) vertex(k, inner, innerAlpha);
    glEnd();
  }
  // Outer then inner corner, so that each quad is split along the same diagonal as a pair of
  // triangles (inner k, outer k, outer k+1) and (inner k, outer k+1, inner k+1).
  glBegin(GL_TRIANGLE_STRIP);
  for (int k = 0; k <= segments; ++k) {
    vertex(k, outer, 0.0f);
    vertex(k, inner, innerAlpha);
  }
  glEnd();
}

}  // namespace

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
  // The points are drawn in eye space, where their size in pixels is known.
  DiscSpace space;
  glGetFloatv(GL_MODELVIEW_MATRIX, space.modelview);
  glGetFloatv(GL_PROJECTION_MATRIX, space.projection);
  glGetIntegerv(GL_VIEWPORT, space.viewport);
  glLoadIdentity();

  // Without the depth test the grid leaves no depth: a frame of which only the depth is kept
  // gets nothing from it.
  const bool draw = !DrawingSkipped() && !DrawingDepthOnly();
  for (int c = 0; c < kPointColumns; ++c) {
    const float alpha = 1.0f / static_cast<float>(c + 1);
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
      if (!draw) continue;
      float eye[3], pixelX = 0.0f, pixelY = 0.0f;
      DiscPlace(space, x, 0.4f - static_cast<float>(r) * 0.05f, -1.0f, eye, &pixelX, &pixelY);
      DiscDraw(eye, pixelX, pixelY, size * ViewPixelScale(), alpha);
    }
  }
  glColor4f(0.0f, 0.0f, 0.0f, 1.0f / static_cast<float>(kPointColumns));  // the last column's, as before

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
