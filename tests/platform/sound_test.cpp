// The music library over libopenmpt: positions against rendered samples, pause, volume,
// mixing of several modules, null handles, errors, close and re-init, the three outputs, and
// the probe that finds modules that play only silence.
// Modules are small XM files made with the forge's writer (sound_fixture.h).
#include "platform/sound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/clock.h"
#include "sound_fixture.h"

namespace {

using namespace sound_fixture;

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SoundReset();
    SoundSetOutputMode(SoundOutputHost);
    ASSERT_TRUE(FSOUND_Init(kRate, 64, 0));
  }
  void TearDown() override {
    SoundReset();
    ClockSetVirtual(false);
  }
};

TEST_F(SoundTest, PositionAdvancesWithRenderedSamples) {
  MusicModule* m = Load(MakeModule(3));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(FMUSIC_GetOrder(m), 0);
  EXPECT_EQ(FMUSIC_GetRow(m), 0);
  ASSERT_TRUE(FMUSIC_PlaySong(m));
  struct Case { int rowsPlayed; int order; int row; };
  const Case cases[] = {{0, 0, 0}, {1, 0, 1}, {5, 0, 5}, {63, 0, 63}, {64, 1, 0}, {70, 1, 6},
                        {191, 2, 63}, {192, 0, 0}, {200, 0, 8}};  // loops at the end
  int rendered = 0;
  for (const Case& c : cases) {
    int target = c.rowsPlayed * kFramesPerRow + kFramesPerRow / 2;  // mid-row
    Render(target - rendered);
    rendered = target;
    EXPECT_EQ(FMUSIC_GetOrder(m), c.order) << "after " << c.rowsPlayed << " rows";
    EXPECT_EQ(FMUSIC_GetRow(m), c.row) << "after " << c.rowsPlayed << " rows";
  }
  // Playing again starts from order 0, row 0.
  ASSERT_TRUE(FMUSIC_PlaySong(m));
  EXPECT_EQ(FMUSIC_GetOrder(m), 0);
  EXPECT_EQ(FMUSIC_GetRow(m), 0);
}

TEST_F(SoundTest, PauseHoldsPositionAndSilence) {
  MusicModule* m = Load(MakeModule(2));
  ASSERT_TRUE(FMUSIC_PlaySong(m));
  Render(10 * kFramesPerRow + 100);
  ASSERT_EQ(FMUSIC_GetRow(m), 10);
  ASSERT_TRUE(FMUSIC_SetPaused(m, 1));
  std::vector<int16_t> held = Render(20 * kFramesPerRow);
  EXPECT_EQ(FMUSIC_GetRow(m), 10);
  EXPECT_EQ(Rms(held), 0.0);
  ASSERT_TRUE(FMUSIC_SetPaused(m, 0));
  EXPECT_GT(Rms(Render(3 * kFramesPerRow)), 1000.0);
  EXPECT_EQ(FMUSIC_GetRow(m), 13);
}

TEST_F(SoundTest, MasterVolumeScalesOutputLinearly) {
  MusicModule* m = Load(MakeModule(1));
  auto rmsAt = [&](int volume) {
    FMUSIC_SetMasterVolume(m, volume);
    FMUSIC_PlaySong(m);
    return Rms(Render(2 * kFramesPerRow));
  };
  double full = rmsAt(150), half = rmsAt(75);
  ASSERT_GT(half, 100.0);
  EXPECT_NEAR(full / half, 2.0, 0.01);
  EXPECT_NEAR(rmsAt(256) / full, 256.0 / 150.0, 0.01);
  EXPECT_EQ(rmsAt(0), 0.0);
  EXPECT_NEAR(rmsAt(1000), rmsAt(256), 1e-9);  // clamped to 256
}

TEST_F(SoundTest, PlayingModulesAreMixed) {
  MusicModule* a = Load(MakeModule(1, 49));
  MusicModule* b = Load(MakeModule(1, 56));
  FMUSIC_SetMasterVolume(a, 128);
  FMUSIC_SetMasterVolume(b, 128);
  const int frames = 3 * kFramesPerRow + kFramesPerRow / 2;
  FMUSIC_PlaySong(a);
  std::vector<int16_t> onlyA = Render(frames);
  FMUSIC_StopSong(a);
  FMUSIC_PlaySong(b);
  std::vector<int16_t> onlyB = Render(frames);
  FMUSIC_PlaySong(a);
  FMUSIC_PlaySong(b);
  std::vector<int16_t> both = Render(frames);
  ASSERT_GT(Rms(onlyA), 1000.0);
  ASSERT_GT(Rms(onlyB), 1000.0);
  for (size_t i = 0; i < both.size(); ++i) {
    ASSERT_NEAR(both[i], onlyA[i] + onlyB[i], 2) << "at sample " << i;
  }
  // The stopped module no longer sounds and keeps its place.
  FMUSIC_StopSong(b);
  EXPECT_EQ(FMUSIC_GetRow(b), 3);
  Render(kFramesPerRow);
  EXPECT_EQ(FMUSIC_GetRow(b), 3);
  EXPECT_EQ(FMUSIC_GetRow(a), 4);
}

TEST_F(SoundTest, MixerTypeSelectsInterpolation) {
  // A bright wave played off its natural rate: nearest-neighbour and linear differ.
  MusicModule* m = Load(MakeModule(1, 50, true));
  auto renderWith = [&](int mixer) {
    FSOUND_SetMixer(mixer);
    FMUSIC_PlaySong(m);
    return Render(kFramesPerRow);
  };
  std::vector<int16_t> none1 = renderWith(1), none3 = renderWith(3);
  std::vector<int16_t> linear5 = renderWith(5), linear7 = renderWith(7);
  std::vector<int16_t> ramping = renderWith(8), autodetect = renderWith(4);
  EXPECT_EQ(none1, none3);
  EXPECT_EQ(linear5, linear7);
  EXPECT_NE(none1, linear5);
  EXPECT_NE(linear5, autodetect);
  EXPECT_GT(Rms(ramping), 1000.0);
}

TEST_F(SoundTest, NullHandleFailsWithoutEffect) {
  MusicModule* m = Load(MakeModule(1));
  FMUSIC_PlaySong(m);
  int before = FSOUND_GetError();
  EXPECT_EQ(FMUSIC_PlaySong(nullptr), 0);
  EXPECT_EQ(FMUSIC_StopSong(nullptr), 0);
  EXPECT_EQ(FMUSIC_SetMasterVolume(nullptr, 10), 0);
  EXPECT_EQ(FMUSIC_SetPaused(nullptr, 1), 0);
  EXPECT_EQ(FMUSIC_FreeSong(nullptr), 0);
  EXPECT_EQ(FMUSIC_GetOrder(nullptr), -1);
  EXPECT_EQ(FMUSIC_GetRow(nullptr), -1);
  EXPECT_EQ(SoundModuleOrderCount(nullptr), 0);
  EXPECT_EQ(FSOUND_GetError(), before);
  EXPECT_GT(Rms(Render(kFramesPerRow)), 1000.0);  // the real module plays on
}

TEST_F(SoundTest, LoadRejectsBadInput) {
  std::vector<uint8_t> garbage(4096);
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 37 + 11);
  std::vector<uint8_t> good = MakeModule(1);
  struct Case { const void* data; int length; int error; };
  const Case cases[] = {
      {nullptr, 100, 15}, {good.data(), 0, 15}, {good.data(), -5, 15},
      {garbage.data(), static_cast<int>(garbage.size()), 10},
      {good.data(), 40, 10},  // a cut-off header
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FMUSIC_LoadSongMemory(c.data, c.length), nullptr);
    EXPECT_EQ(FSOUND_GetError(), c.error);
  }
  // The module is copied: the caller's buffer may go right after loading.
  std::vector<uint8_t>* bytes = new std::vector<uint8_t>(MakeModule(2));
  MusicModule* m = Load(*bytes);
  delete bytes;
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(SoundModuleOrderCount(m), 2);
  EXPECT_EQ(SoundModuleChannelCount(m), 4);
}

// A damaged module for which the player reckons an endless pass (a fuzz finding, kept with
// the fuzz regressions): its duration reads 0, not infinity, and it loads and plays like any
// other.
TEST_F(SoundTest, EndlessModuleHasNoDuration) {
  std::ifstream in(KESTRALUNE_SOURCE_DIR "/fuzz/regressions/sound/infinite-duration.mod", std::ios::binary);
  const std::vector<uint8_t> endless((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(endless.empty());
  MusicModule* good = Load(MakeModule(2));
  MusicModule* m = Load(endless);
  ASSERT_NE(good, nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_GT(SoundModuleDuration(good), 0.0);
  EXPECT_EQ(SoundModuleDuration(m), 0.0);
  ASSERT_TRUE(FMUSIC_PlaySong(m));
  Render(kFramesPerRow);
  EXPECT_EQ(FMUSIC_GetOrder(m), 0);
}

// A module cut short before its sample data loads but plays nothing; the probe says so without
// touching what plays, and hears a note however late in the pass it comes.
TEST_F(SoundTest, SilenceProbeFindsModulesThatPlayNothing) {
  const std::vector<uint8_t> whole = MakeModule(2);
  const std::vector<uint8_t> cutShort(whole.begin(), whole.end() - 2 * 256);  // no sample data
  std::vector<uint8_t> garbage(4096);
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 37 + 11);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool loads;
    bool silent;
  };
  const Case cases[] = {
      {"whole module", whole, true, false},
      {"cut short before its samples", cutShort, true, true},
      {"no note at all", MakeLateModule(4, -1), true, true},
      {"one note in the last row of the last of 40 orders", MakeLateModule(40, 39), true, false},
      {"not a module", garbage, false, false},
  };
  MusicModule* playing = Load(whole);
  ASSERT_NE(playing, nullptr);
  ASSERT_TRUE(FMUSIC_PlaySong(playing));
  Render(kFramesPerRow / 2);
  const int order = FMUSIC_GetOrder(playing), row = FMUSIC_GetRow(playing);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MusicModule* m = Load(c.bytes);
    EXPECT_EQ(m != nullptr, c.loads);
    if (m) FMUSIC_FreeSong(m);
    EXPECT_EQ(SoundDataIsSilent(c.bytes.data(), static_cast<int>(c.bytes.size())), c.silent);
  }
  EXPECT_EQ(FMUSIC_GetOrder(playing), order);
  EXPECT_EQ(FMUSIC_GetRow(playing), row);
  EXPECT_GT(Rms(Render(kFramesPerRow)), 1000.0) << "the playing module goes on";
}

// A module of `orders` 64-row orders with `effects` set in channel 3: {order, row, effect, param}.
struct Effect {
  int order, row;
  uint8_t effect, param;
};
std::vector<uint8_t> MakeModuleWithEffects(int orders, const std::vector<Effect>& effects) {
  XmModule m;
  m.name = "effects";
  m.channels = 4;
  m.speed = kSpeed;
  m.bpm = kBpm;
  for (int o = 0; o < orders; ++o) {
    XmPattern p;
    p.cells.assign(64 * m.channels, XmCell{});
    for (const Effect& e : effects)
      if (e.order == o) p.cells[e.row * m.channels + 3] = XmCell{0, 0, 0, e.effect, e.param};
    m.patterns.push_back(p);
    m.orders.push_back(static_cast<uint8_t>(o));
  }
  return XmWrite(m);
}

// A module has wrapped once the position heard has gone past the end of its pass: back to its
// start, or to where a jump at its end leads; a row loop inside the pass is not a wrap.
TEST_F(SoundTest, WrapIsHeardOnceThePassHasPlayed) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int passRows;  // rows heard in one pass
  };
  const Case cases[] = {
      {"three orders", MakeModule(3), 192},
      {"one order, back to its own first row", MakeModule(1), 64},
      {"rows 0-3 of order 0 played three times", MakeModuleWithEffects(2, {{0, 0, 0xE, 0x60}, {0, 3, 0xE, 0x62}}), 136},
      {"a jump back to order 1 at the end", MakeModuleWithEffects(3, {{2, 63, 0xB, 1}}), 192},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MusicModule* m = Load(c.bytes);
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(SoundModuleHasWrapped(m)) << "not playing";
    ASSERT_TRUE(FMUSIC_PlaySong(m));
    int rendered = 0;
    for (int rows : {0, 4, c.passRows / 2, c.passRows - 1}) {
      const int target = rows * kFramesPerRow + kFramesPerRow / 2;
      Render(target - rendered);
      rendered = target;
      EXPECT_FALSE(SoundModuleHasWrapped(m)) << "in row " << rows << " of the pass";
    }
    Render(kFramesPerRow);
    EXPECT_TRUE(SoundModuleHasWrapped(m)) << "at order " << FMUSIC_GetOrder(m) << " row " << FMUSIC_GetRow(m);
    Render(10 * kFramesPerRow);
    EXPECT_TRUE(SoundModuleHasWrapped(m)) << "it stays wrapped";
    ASSERT_TRUE(FMUSIC_PlaySong(m));
    EXPECT_FALSE(SoundModuleHasWrapped(m)) << "playing again starts a new pass";
    FMUSIC_StopSong(m);
    EXPECT_FALSE(SoundModuleHasWrapped(m)) << "stopped";
    FMUSIC_FreeSong(m);
  }
  EXPECT_FALSE(SoundModuleHasWrapped(nullptr));
}

// The stand-in for a missing tune plays nothing at the pace of a real module of 64-row orders at
// speed 6 and 125 BPM, and wraps like one.
TEST_F(SoundTest, SilentModuleKeepsThePaceOfATuneWithoutASound) {
  EXPECT_EQ(SoundLoadSilentModule(0), nullptr);
  EXPECT_EQ(SoundLoadSilentModule(257), nullptr);
  MusicModule* m = SoundLoadSilentModule(3);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(SoundModuleOrderCount(m), 3);
  EXPECT_DOUBLE_EQ(SoundModuleDuration(m), 3 * 64 * 0.12);
  ASSERT_TRUE(FMUSIC_SetMasterVolume(m, 150));
  ASSERT_TRUE(FMUSIC_PlaySong(m));
  EXPECT_EQ(Rms(Render(70 * kFramesPerRow + kFramesPerRow / 2)), 0.0);
  EXPECT_EQ(FMUSIC_GetOrder(m), 1);
  EXPECT_EQ(FMUSIC_GetRow(m), 6);
  EXPECT_FALSE(SoundModuleHasWrapped(m));
  Render(122 * kFramesPerRow);
  EXPECT_EQ(FMUSIC_GetOrder(m), 0);
  EXPECT_EQ(FMUSIC_GetRow(m), 0);
  EXPECT_TRUE(SoundModuleHasWrapped(m));
  EXPECT_TRUE(FMUSIC_FreeSong(m));
}

TEST_F(SoundTest, InitAndCloseRules) {
  EXPECT_EQ(FSOUND_Init(kRate, 64, 0), 0);
  EXPECT_EQ(FSOUND_GetError(), 1);
  EXPECT_EQ(FSOUND_SetOutput(1), 0);
  EXPECT_EQ(FSOUND_GetError(), 1);
  EXPECT_EQ(SoundGetMixRate(), kRate);

  MusicModule* m = Load(MakeModule(2));
  FMUSIC_PlaySong(m);
  Render(5 * kFramesPerRow);
  FSOUND_Close();
  EXPECT_EQ(SoundGetMixRate(), 0);
  EXPECT_EQ(FMUSIC_PlaySong(m), 0);
  EXPECT_EQ(FSOUND_GetError(), 2);
  int16_t frame[2];
  EXPECT_EQ(SoundRender(frame, 1), 0);

  EXPECT_EQ(FSOUND_Init(0, 64, 0), 0);
  EXPECT_EQ(FSOUND_GetError(), 15);

  // The module survives the close and plays after a new initialisation, here at 22050 Hz.
  ASSERT_TRUE(FSOUND_Init(22050, 64, 0));
  ASSERT_TRUE(FMUSIC_PlaySong(m));
  EXPECT_GT(Rms(Render(kFramesPerRow * 3 / 4)), 1000.0);  // 1.5 rows at this rate
  EXPECT_EQ(FMUSIC_GetRow(m), 1);
  EXPECT_TRUE(FMUSIC_FreeSong(m));
}

TEST(SoundSilentTest, PositionFollowsTheClock) {
  SoundReset();
  ClockSetVirtual(true, 5000);
  SoundSetOutputMode(SoundOutputSilent);
  ASSERT_TRUE(FSOUND_Init(kRate, 64, 0));
  MusicModule* m = Load(MakeModule(2));
  ASSERT_TRUE(FMUSIC_PlaySong(m));
  const int msPerRow = 120;  // 5292 frames at 44.1 kHz
  ClockAdvance(10 * msPerRow + msPerRow / 2);
  EXPECT_EQ(FMUSIC_GetOrder(m), 0);
  EXPECT_EQ(FMUSIC_GetRow(m), 10);
  FMUSIC_SetPaused(m, 1);
  ClockAdvance(50 * msPerRow);
  EXPECT_EQ(FMUSIC_GetRow(m), 10);
  FMUSIC_SetPaused(m, 0);
  ClockAdvance(60 * msPerRow);
  EXPECT_EQ(FMUSIC_GetOrder(m), 1);
  EXPECT_EQ(FMUSIC_GetRow(m), 6);
  int16_t frame[2];
  EXPECT_EQ(SoundRender(frame, 1), 0);  // only the host output renders on request
  SoundReset();
  ClockSetVirtual(false);
}

TEST(SoundDeviceTest, DummyDeviceOpensListsAndReopens) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);  // no sound card needed
  SoundReset();
  // The launcher's order: initialise first, read the driver list afterwards.
  FSOUND_SetBufferSize(50);
  ASSERT_TRUE(FSOUND_Init(kRate, 64, 0)) << "error " << FSOUND_GetError();
  ASSERT_GE(FSOUND_GetNumDrivers(), 1);
  ASSERT_NE(FSOUND_GetDriverName(0), nullptr);
  EXPECT_EQ(FSOUND_GetDriverName(FSOUND_GetNumDrivers()), nullptr);
  EXPECT_EQ(FSOUND_GetDriverName(-1), nullptr);
  MusicModule* m = Load(MakeModule(2));
  ASSERT_TRUE(FMUSIC_PlaySong(m));
  // The device plays ahead of what is heard: right after the start the heard row is 0 or 1.
  EXPECT_EQ(FMUSIC_GetOrder(m), 0);
  EXPECT_GE(FMUSIC_GetRow(m), 0);
  EXPECT_LE(FMUSIC_GetRow(m), 1);
  // Closed, the list stays readable; a new initialisation plays the same module.
  FSOUND_Close();
  EXPECT_GE(FSOUND_GetNumDrivers(), 1);
  ASSERT_TRUE(FSOUND_Init(kRate, 64, 0)) << "error " << FSOUND_GetError();
  EXPECT_TRUE(FMUSIC_PlaySong(m));
  SoundReset();
  // A back-end that does not exist cannot be opened: error 3.
  setenv("SDL_AUDIODRIVER", "no-such-backend", 1);
  EXPECT_EQ(FSOUND_Init(kRate, 64, 0), 0);
  EXPECT_EQ(FSOUND_GetError(), 3);
  EXPECT_EQ(FSOUND_GetNumDrivers(), 0);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SoundReset();
}

}  // namespace

namespace {

using namespace sound_fixture;

// A late start renders the music itself up to its first frame, then hands it to the device:
// the heard position goes on from where the host output left it, and the device plays on.
TEST(SoundDeviceTest, HostOutputMovesOntoTheDeviceWhereItStands) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SoundReset();
  // Only a running host-driven output moves.
  EXPECT_FALSE(SoundMoveToDevice());
  SoundSetOutputMode(SoundOutputHost);
  FSOUND_SetBufferSize(50);
  ASSERT_TRUE(FSOUND_Init(kRate, 64, 0));
  MusicModule* m = Load(MakeModule(3));
  ASSERT_TRUE(FMUSIC_PlaySong(m));
  Render(70 * kFramesPerRow + kFramesPerRow / 4);  // order 1, row 6
  ASSERT_EQ(FMUSIC_GetOrder(m), 1);
  ASSERT_EQ(FMUSIC_GetRow(m), 6);
  ASSERT_TRUE(SoundMoveToDevice()) << "error " << FSOUND_GetError();
  EXPECT_EQ(SoundGetOutputMode(), SoundOutputDevice);
  EXPECT_EQ(FMUSIC_GetOrder(m), 1);
  EXPECT_GE(FMUSIC_GetRow(m), 6);
  EXPECT_LE(FMUSIC_GetRow(m), 7);
  // The host can no longer render, nor move the output again.
  int16_t buffer[64];
  EXPECT_EQ(SoundRender(buffer, 32), 0);
  EXPECT_FALSE(SoundMoveToDevice());
  // The device plays on from there (a row lasts 120 ms).
  int order = 1, row = 6;
  for (int wait = 0; wait < 100 && order == 1 && row <= 8; ++wait) {
    ClockSleep(50);
    order = FMUSIC_GetOrder(m);
    row = FMUSIC_GetRow(m);
  }
  EXPECT_TRUE(order == 2 || (order == 1 && row > 8)) << "order " << order << " row " << row;
  SoundReset();
}

}  // namespace
