// The particle effects: one pool of 300 records shared by the stream (all 300, flying at the
// viewer in cycling palette colours) and the flame (records 0-19, shot away from the viewer),
// both drawn as textured, additively blended squares in eye space.
#pragma once
#include <cstdint>

struct Particle {
  uint32_t active;  // non-zero: drawn and moved
  float life;       // 1 at spawn, also the alpha; re-spawns below 0
  float fade;       // subtracted from life every frame
  float r, g, b;
  float x, y, z;    // eye space, before the zoom offset
  float xSpeed, ySpeed, zSpeed;  // added to the position after division by 2000
  float gravityX, gravityY, gravityZ;  // set at load, never applied
};

constexpr int kParticleCount = 300;
constexpr int kFlameCount = 20;

struct ParticleState {
  Particle particlePool[kParticleCount] = {};
  uint32_t particleTexture = 0;     // GL texture name of the particle picture
  int32_t particleColourIndex = 0;  // palette row of the next re-spawned stream particle
};

extern ParticleState particles;
extern const float particleColours[12][3];

// Takes the texture of `slot` and initialises all 300 particles. Returns 1.
int32_t ParticleStreamInit(uint16_t slot);
// Draws and moves the 300 stream particles. Returns 1.
int32_t ParticleStreamFrame();
// Re-seeds particles 0-19 as the flame.
void ParticleFlameInit();
// Draws and moves particles 0-19, shifted by (xOffset, yOffset). Returns 1.
int32_t ParticleFlameFrame(float xOffset, float yOffset);
// Back to the state at process start (for tests).
void ParticleStateReset();
