// The particle frames in a headless context: lifetimes, the re-spawn rules with the known
// random sequence, the colour index cycle, the picture and the GL state left behind.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>

#include "data/texture.h"
#include "fx/crt_rand.h"
#include "fx/particles.h"
#include "fx_gl.h"

namespace {

class ParticlesGl : public FxGlTest {
 protected:
  void SetUp() override {
    FxGlTest::SetUp();
    CrtRandReset();
    ParticleStateReset();
    // A soft white disc, as the particle picture is.
    picture = MakeTexture(32, 32, [](int s, int t) {
      float dx = (s - 15.5f) / 16, dy = (t - 15.5f) / 16;
      float d = 1.0f - (dx * dx + dy * dy);
      uint8_t c = d > 0 ? static_cast<uint8_t>(255 * d) : 0;
      return std::array<uint8_t, 3>{c, c, c};
    });
    textureNames[8] = picture;
  }
  void TearDown() override {
    textureNames[8] = 0;
    glDeleteTextures(1, &picture);
    FxGlTest::TearDown();
  }
  // Every particle alive and still: nothing re-spawns unless a test says so.
  void StillPool() {
    for (Particle& p : particles.particlePool) {
      p = Particle{};
      p.active = 1;
      p.life = 1.0f;
    }
  }
  GLuint picture = 0;
};

TEST_F(ParticlesGl, LifetimeInFramesForTheFadeRange) {
  const struct {
    bool flame;
    int fadeRoll;  // rand mod 100 of the spawn
    int frames;
  } cases[] = {{false, 0, 334}, {false, 99, 10}, {true, 0, 334}, {true, 99, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.fadeRoll) + (c.flame ? " flame" : " stream"));
    StillPool();
    Particle& p = particles.particlePool[3];
    p.fade = static_cast<float>(c.fadeRoll) * 0.001f + 0.003f;
    p.x = 7.0f;  // re-spawning moves it away from here
    for (int frame = 1; frame < c.frames; ++frame) {
      if (c.flame) ParticleFlameFrame(0.1f, 0);
      else ParticleStreamFrame();
    }
    EXPECT_GT(p.life, 0.0f);
    EXPECT_LT(p.life, p.fade);
    EXPECT_EQ(p.x, 7.0f);
    if (c.flame) ParticleFlameFrame(0.1f, 0);
    else ParticleStreamFrame();
    EXPECT_EQ(p.life, 1.0f);
    EXPECT_NE(p.x, 7.0f);
  }
}

TEST_F(ParticlesGl, StreamRespawnTakesFourNumbersAndTheFrameColour) {
  StillPool();
  particles.particleColourIndex = 7;
  particles.particlePool[0].life = 0.001f;
  particles.particlePool[0].fade = 0.003f;
  particles.particlePool[5].life = 0.001f;
  particles.particlePool[5].fade = 0.003f;
  particles.particlePool[9].xSpeed = 100.0f;  // a living particle only moves
  particles.particlePool[9].zSpeed = -40.0f;
  particles.particlePool[9].fade = 0.25f;
  ParticleStreamFrame();

  // Particle 0: 41, 18467, 6334, 26500; particle 5: 19169, 15724, 11478, 29358.
  const struct {
    int index;
    float fade, x, y, zSpeed;
  } cases[] = {{0, 0.044f, -0.8f, 0.9f, 0.0f}, {5, 0.072f, -0.1f, 0.3f, 80.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    const Particle& p = particles.particlePool[c.index];
    EXPECT_EQ(p.life, 1.0f);
    EXPECT_FLOAT_EQ(p.fade, c.fade);
    EXPECT_FLOAT_EQ(p.x, c.x);
    EXPECT_FLOAT_EQ(p.y, c.y);
    EXPECT_EQ(p.z, 0.0f);
    EXPECT_EQ(p.xSpeed, 0.0f);
    EXPECT_EQ(p.ySpeed, 0.0f);
    EXPECT_EQ(p.zSpeed, c.zSpeed);
    EXPECT_EQ(p.r, particleColours[7][0]);
    EXPECT_EQ(p.g, particleColours[7][1]);
    EXPECT_EQ(p.b, particleColours[7][2]);
  }
  const Particle& moved = particles.particlePool[9];
  EXPECT_FLOAT_EQ(moved.x, 0.05f);
  EXPECT_FLOAT_EQ(moved.z, -0.02f);
  EXPECT_FLOAT_EQ(moved.life, 0.75f);
  EXPECT_EQ(particles.particleColourIndex, 8);
  EXPECT_EQ(CrtRand(), 26962);  // exactly eight numbers were drawn
}

TEST_F(ParticlesGl, FlameRespawnKeepsTheColourAndLeavesTheRestAlone) {
  StillPool();
  Particle& p = particles.particlePool[0];
  p.life = 0.001f;
  p.fade = 0.003f;
  p.r = 1.0f, p.g = 0.4f, p.b = 0.1f;
  particles.particlePool[20].life = 0.001f;  // past the flame: not touched
  particles.particlePool[20].fade = 0.003f;
  ParticleFlameFrame(0.1f, 0);

  // 41, 18467, 6334.
  EXPECT_EQ(p.life, 1.0f);
  EXPECT_FLOAT_EQ(p.fade, 0.044f);
  EXPECT_EQ(p.x, 0.3f);
  EXPECT_EQ(p.y, -1.1f);
  EXPECT_EQ(p.z, 15.0f);
  EXPECT_EQ(p.xSpeed, -30.0f);
  EXPECT_EQ(p.ySpeed, 0.0f);
  EXPECT_EQ(p.zSpeed, -340.0f);
  EXPECT_EQ(p.r, 1.0f);
  EXPECT_EQ(p.g, 0.4f);
  EXPECT_EQ(p.b, 0.1f);
  EXPECT_EQ(particles.particlePool[20].life, 0.001f);
  EXPECT_EQ(CrtRand(), 26500);  // exactly three numbers were drawn
}

TEST_F(ParticlesGl, InactiveParticlesAreNeitherMovedNorDrawn) {
  StillPool();
  for (Particle& p : particles.particlePool) p.active = 0;
  particles.particlePool[4].life = 0.001f;
  particles.particlePool[4].fade = 0.003f;
  particles.particlePool[4].xSpeed = 100.0f;
  ParticleStreamFrame();
  EXPECT_EQ(particles.particlePool[4].x, 0.0f);
  EXPECT_EQ(particles.particlePool[4].life, 0.001f);
  Frame frame = ReadFrame();
  EXPECT_FALSE(frame.Lit(kFrameWidth / 2, kFrameHeight / 2));
}

TEST_F(ParticlesGl, ColourIndexCyclesOverBothEffects) {
  ParticleStreamInit(8);
  std::vector<int32_t> seen;
  for (int frame = 0; frame < 14; ++frame) {
    if (frame % 3 == 0) ParticleFlameFrame(0.1f, 0);
    else ParticleStreamFrame();
    seen.push_back(particles.particleColourIndex);
  }
  const std::vector<int32_t> expected = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 1, 2};
  EXPECT_EQ(seen, expected);
}

// The stream right after loading is a burst at the centre of the view; the frame leaves depth
// test and lighting on, blending and texturing off, the model-view as it was.
TEST_F(ParticlesGl, StreamDrawsInEyeSpaceAndLeavesTheDescribedState) {
  ParticleStreamInit(8);
  glTranslatef(30, 0, 0);  // a camera transform the particles ignore
  std::array<float, 16> modelview = GlMatrix(GL_MODELVIEW_MATRIX);
  for (int frame = 0; frame < 40; ++frame) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ParticleStreamFrame();
  }
  Frame frame = ReadFrame();
  EXPECT_TRUE(frame.Lit(kFrameWidth / 2, kFrameHeight / 2));
  EXPECT_FALSE(frame.Lit(5, 5));

  EXPECT_EQ(GlMatrix(GL_MODELVIEW_MATRIX), modelview);
  EXPECT_TRUE(GlEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(GlEnabled(GL_LIGHTING));
  EXPECT_FALSE(GlEnabled(GL_BLEND));
  EXPECT_FALSE(GlEnabled(GL_TEXTURE_2D));
  EXPECT_EQ(static_cast<GLuint>(GlInteger(GL_TEXTURE_BINDING_2D)), picture);
  EXPECT_EQ(GlInteger(GL_POINT_SMOOTH_HINT), GL_NICEST);
  EXPECT_EQ(GlInteger(GL_BLEND_DST), GL_ONE);
}

}  // namespace
