// The show's random-number generator and the particle set-ups that consume it: the fields each
// spawn rule writes for the known start of the sequence.
#include <gtest/gtest.h>

#include <cstring>

#include "data/texture.h"
#include "fx/crt_rand.h"
#include "fx/particles.h"

namespace {

// Both resets run before each test, so every set-up starts from the generator's first output and a
// reset pool; the expected values below depend on that order of draws.
class ParticleSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    CrtRandReset();
    ParticleStateReset();
  }
};

TEST(CrtRand, FirstOutputsFromSeedOne) {
  // The generator's state persists between tests, so this test resets it itself rather than
  // relying on a fixture.
  CrtRandReset();
  // The classic sequence of this generator from seed 1 (not glibc's).
  const int32_t expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
  for (int32_t value : expected) EXPECT_EQ(CrtRand(), value);
}

TEST(CrtRand, StaysInFifteenBitsAndResetRestartsTheSequence) {
  CrtRandReset();
  int32_t first = CrtRand();
  // Each of 100000 draws must lie in 0..0x7FFF; ASSERT stops at the first value out of range.
  for (int i = 0; i < 100000; ++i) {
    int32_t v = CrtRand();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 0x7FFF);
  }
  CrtRandReset();
  EXPECT_EQ(CrtRand(), first);
}

TEST_F(ParticleSetup, StreamInitFieldsFromTheSequence) {
  // No GL context is opened here, so any nonzero name works; only the recorded value is checked,
  // and the slot is cleared afterwards.
  textureNames[8] = 4242;
  EXPECT_EQ(ParticleStreamInit(8), 1);
  EXPECT_EQ(particles.particleTexture, 4242u);
  textureNames[8] = 0;

  // Particle 0 takes 41, 18467, 6334, 26500; particle 1 takes 19169, 15724, 11478, 29358.
  struct Case {
    int index;
    float fade, xSpeed, ySpeed, zSpeed;
  };
  // Fade is the first number mod 100 times 0.001 plus 0.003: 41 gives 0.044, and 19169 mod 100 =
  // 69 gives 0.072.
  const Case cases[] = {{0, 0.044f, -90.0f, 90.0f, -250.0f}, {1, 0.072f, -20.0f, 30.0f, -170.0f}};
  for (const Case& c : cases) {
    const Particle& p = particles.particlePool[c.index];
    SCOPED_TRACE(c.index);
    EXPECT_EQ(p.active, 1u);
    EXPECT_EQ(p.life, 1.0f);
    EXPECT_FLOAT_EQ(p.fade, c.fade);
    EXPECT_EQ(p.xSpeed, c.xSpeed);
    EXPECT_EQ(p.ySpeed, c.ySpeed);
    EXPECT_EQ(p.zSpeed, c.zSpeed);
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_EQ(p.z, 0.0f);
    EXPECT_EQ(p.gravityX, 0.0f);
    EXPECT_EQ(p.gravityY, -0.8f);
    EXPECT_EQ(p.gravityZ, 0.0f);
  }
}

TEST_F(ParticleSetup, StreamInitConsumesFourNumbersPerParticle) {
  ParticleStreamInit(8);
  // The seed is read directly; replaying kParticleCount × 4 draws from a reset must reach the same
  // seed, which shows exactly four draws per particle.
  uint32_t seedAfterInit = crtRand.seed;
  CrtRandReset();
  for (int i = 0; i < kParticleCount * 4; ++i) CrtRand();
  EXPECT_EQ(crtRand.seed, seedAfterInit);
}

TEST_F(ParticleSetup, StreamInitColourRows) {
  ParticleStreamInit(8);
  // Row (i + 1) / 25; the last particle would be row 12 and takes row 11.
  const struct {
    int index;
    int row;
  } cases[] = {{0, 0}, {23, 0}, {24, 1}, {49, 2}, {274, 11}, {298, 11}, {299, 11}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    const Particle& p = particles.particlePool[c.index];
    EXPECT_EQ(p.r, particleColours[c.row][0]);
    EXPECT_EQ(p.g, particleColours[c.row][1]);
    EXPECT_EQ(p.b, particleColours[c.row][2]);
  }
}

TEST_F(ParticleSetup, SameSequenceGivesIdenticalParticles) {
  ParticleStreamInit(8);
  ParticleFlameInit();
  // The state is copied by value, then both resets replay the same two set-ups, so the pools must
  // match byte for byte.
  ParticleState first = particles;
  CrtRandReset();
  ParticleStateReset();
  ParticleStreamInit(8);
  ParticleFlameInit();
  EXPECT_EQ(std::memcmp(&first.particlePool, &particles.particlePool, sizeof first.particlePool), 0);
}

TEST_F(ParticleSetup, FlameInitReseedsOnlyTheFirstTwenty) {
  ParticleStreamInit(8);
  // This snapshot is taken before the flame set-up, to compare the fields it must keep and the
  // particles it must not touch.
  ParticleState stream = particles;
  ParticleFlameInit();

  for (int i = 0; i < kFlameCount; ++i) {
    SCOPED_TRACE(i);
    const Particle& p = particles.particlePool[i];
    const Particle& before = stream.particlePool[i];
    EXPECT_EQ(p.x, 0.8f);
    EXPECT_EQ(p.y, -1.2f);
    EXPECT_EQ(p.z, 15.0f);
    EXPECT_EQ(p.r, 1.0f);
    EXPECT_EQ(p.g, 0.4f);
    EXPECT_EQ(p.b, 0.1f);
    EXPECT_EQ(p.ySpeed, 0.0f);
    EXPECT_LE(p.zSpeed, -50.0f);  // (0..49 + 5) x -10
    EXPECT_GE(p.zSpeed, -540.0f);
    EXPECT_EQ(p.active, before.active);
    EXPECT_EQ(p.life, before.life);
    EXPECT_EQ(p.fade, before.fade);
  }
  // Every particle from kFlameCount on must be byte-identical to the stream snapshot.
  EXPECT_EQ(std::memcmp(&particles.particlePool[kFlameCount], &stream.particlePool[kFlameCount],
                        sizeof(Particle) * (kParticleCount - kFlameCount)),
            0);
}

TEST_F(ParticleSetup, FlameInitSpeedsFromTheStartOfTheSequence) {
  ParticleFlameInit();
  // 41, 18467 for particle 0; 6334, 26500 for particle 1.
  EXPECT_EQ(particles.particlePool[0].xSpeed, -90.0f);
  // From the zSpeed rule: 18467 mod 50 = 17, plus 5 = 22, times −10 = −220; for particle 1, 26500
  // gives (0 + 5) × −10 = −50.
  EXPECT_EQ(particles.particlePool[0].zSpeed, -220.0f);
  EXPECT_EQ(particles.particlePool[1].xSpeed, 40.0f);
  EXPECT_EQ(particles.particlePool[1].zSpeed, -50.0f);
  // Active, life and fade are the stream's; before any stream set-up they are still zero.
  EXPECT_EQ(particles.particlePool[0].active, 0u);
}

}  // namespace
