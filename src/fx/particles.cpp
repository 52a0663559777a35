// The particle pool, its palette, the stream and flame spawn rules and the draw they share.
// Every random number comes from CrtRand, so the particles are the same on every run.
#include "fx/particles.h"

#include <GL/gl.h>

#include <algorithm>

#include "fx/crt_rand.h"
#include "fx/fx_texture.h"
#include "render/unseen.h"

ParticleState particles;

const float particleColours[12][3] = {
    {1.0f, 0.5f, 0.5f},  {1.0f, 0.75f, 0.5f}, {1.0f, 1.0f, 0.5f},  {0.75f, 1.0f, 0.5f},
    {0.5f, 1.0f, 0.5f},  {0.5f, 1.0f, 0.75f}, {0.5f, 1.0f, 1.0f},  {0.5f, 0.75f, 1.0f},
    {0.5f, 0.5f, 1.0f},  {0.75f, 0.5f, 1.0f}, {1.0f, 0.5f, 1.0f},  {1.0f, 0.5f, 0.75f},
};

namespace {

constexpr float kSlowDown = 2.0f;
constexpr float kZoom = -20.0f;

void SetColourRow(Particle& p, int row) {
  p.r = particleColours[row][0];
  p.g = particleColours[row][1];
  p.b = particleColours[row][2];
}

float RandomFade() { return static_cast<float>(CrtRand() % 100) * 0.001f + 0.003f; }

void StreamRespawn(Particle& p) {
  p.life = 1.0f;
  p.fade = RandomFade();
  p.x = static_cast<float>((CrtRand() % 50) - 25) * 0.1f;
  p.y = static_cast<float>((CrtRand() % 50) - 25) * 0.1f;
  p.z = 0.0f;
  p.xSpeed = 0.0f;
  p.ySpeed = 0.0f;
  p.zSpeed = static_cast<float>(CrtRand() % 50) * 10.0f;
  SetColourRow(p, particles.particleColourIndex);
}

// The colour stays.
void FlameRespawn(Particle& p) {
  p.life = 1.0f;
  p.fade = RandomFade();
  p.x = 0.3f;
  p.y = -1.1f;
  p.z = 15.0f;
  p.xSpeed = static_cast<float>((CrtRand() % 20) - 10) * 10.0f;
  p.ySpeed = 0.0f;
  p.zSpeed = static_cast<float>((CrtRand() % 40) + 20) * -10.0f;
}

// One particle's textured square, centred on (x, y, z).
void DrawSquare(float x, float y, float z) {
  glBegin(GL_TRIANGLE_STRIP);
  glTexCoord2d(1, 1);
  glVertex3f(x + 0.5f, y + 0.5f, z);
  glTexCoord2d(0, 1);
  glVertex3f(x - 0.5f, y + 0.5f, z);
  glTexCoord2d(1, 0);
  glVertex3f(x + 0.5f, y - 0.5f, z);
  glTexCoord2d(0, 0);
  glVertex3f(x - 0.5f, y - 0.5f, z);
  glEnd();
}

// Draws and moves particles 0 to count - 1 in eye space, re-spawning the faded ones, and
// advances the colour index. Leaves depth test and lighting on, blending and texturing off.
void ParticlesDraw(int count, float xOffset, float yOffset, void (*respawn)(Particle&)) {
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
  glDisable(GL_LIGHTING);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, particles.particleTexture);
  glPushMatrix();
  glLoadIdentity();

  // Skipping the drawing, only what the last square leaves current is set: its colour (as the
  // particle was before it moved) and its last texture coordinate.
  const bool skipped = DrawingSkipped();
  bool anyLeft = false;
  float colourLeft[4] = {};
  for (int i = 0; i < count; ++i) {
    Particle& p = particles.particlePool[i];
    if (p.active == 0) continue;
    if (skipped) {
      const float colour[4] = {p.r, p.g, p.b, p.life};
      std::copy(colour, colour + 4, colourLeft);
      anyLeft = true;
    } else {
      glColor4f(p.r, p.g, p.b, p.life);
      DrawSquare(p.x + xOffset, p.y + yOffset, p.z + kZoom);
    }

    p.x += p.xSpeed / (kSlowDown * 1000.0f);
    p.y += p.ySpeed / (kSlowDown * 1000.0f);
    p.z += p.zSpeed / (kSlowDown * 1000.0f);
    p.life -= p.fade;
    if (p.life < 0.0f) respawn(p);
  }

  if (anyLeft) {
    glColor4f(colourLeft[0], colourLeft[1], colourLeft[2], colourLeft[3]);
    glTexCoord2d(0, 0);
  }
  glPopMatrix();
  particles.particleColourIndex += 1;
  if (particles.particleColourIndex > 11) particles.particleColourIndex = 0;

  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_LIGHTING);
}

}  // namespace

int32_t ParticleStreamInit(uint16_t slot) {
  particles.particleTexture = FxTextureName(slot);
  for (int i = 0; i < kParticleCount; ++i) {
    Particle& p = particles.particlePool[i];
    p.active = 1;
    p.life = 1.0f;
    p.fade = RandomFade();
    // NOTE: the row formula gives 12 for the last particle, one past the palette; it takes
    // row 11 instead. Its first re-spawn replaces the colour anyway.
    int row = (i + 1) / 25;
    SetColourRow(p, row > 11 ? 11 : row);
    p.xSpeed = static_cast<float>((CrtRand() % 50) - 26) * 10.0f;
    p.ySpeed = static_cast<float>((CrtRand() % 50) - 25) * 10.0f;
    p.zSpeed = static_cast<float>((CrtRand() % 50) - 25) * 10.0f;
    p.gravityX = 0.0f;
    p.gravityY = -0.8f;
    p.gravityZ = 0.0f;
  }
  return 1;
}

int32_t ParticleStreamFrame() {
  ParticlesDraw(kParticleCount, 0.0f, 0.0f, StreamRespawn);
  return 1;
}

// NOTE: active, life and fade are left as the stream's load-time set-up made them.
void ParticleFlameInit() {
  for (int i = 0; i < kFlameCount; ++i) {
    Particle& p = particles.particlePool[i];
    p.x = 0.8f;
    p.y = -1.2f;
    p.z = 15.0f;
    p.r = 1.0f;
    p.g = 0.4f;
    p.b = 0.1f;
    p.xSpeed = static_cast<float>((CrtRand() % 20) - 10) * 10.0f;
    p.ySpeed = 0.0f;
    p.zSpeed = static_cast<float>((CrtRand() % 50) + 5) * -10.0f;
  }
}

int32_t ParticleFlameFrame(float xOffset, float yOffset) {
  ParticlesDraw(kFlameCount, xOffset, yOffset, FlameRespawn);
  return 1;
}

void ParticleStateReset() { particles = ParticleState{}; }
