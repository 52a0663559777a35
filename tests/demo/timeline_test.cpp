// The timeline against a scripted song position: a fake music layer reports the order and row
// a test sets and records every call, and recording scenes log which scene ran with which
// position, in one log. The timeline's own drawings run with no GL context current, so their
// GL commands are dropped; their state (fade level, brightness, morph) is checked here.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "demo/assets.h"
#include "demo/demo_state.h"
#include "demo/scenes.h"
#include "demo/timeline.h"
#include "fx/effects.h"
#include "platform/sound.h"

namespace {

// The three modules, told apart by address only.
int moduleTokens[3];
MusicModule* Module(int i) { return reinterpret_cast<MusicModule*>(&moduleTokens[i]); }

std::string ModuleName(MusicModule* module) {
  const char* names[3] = {"sredina", "njihanje", "gipsi"};
  for (int i = 0; i < 3; ++i)
    if (module == Module(i)) return names[i];
  return "?";
}

struct Script {
  int order = 0;
  int row = 0;
  bool wrapped = false;  // what HasWrapped reports
  std::vector<std::string> log;            // music commands and scenes, in call order
  std::vector<std::string> positionReads;  // the module each GetOrder/GetRow asked
  std::vector<int> volumes;                // every master volume set
};
Script script;

void Log(const std::string& text) { script.log.push_back(text); }

int FakeGetOrder(MusicModule* m) {
  script.positionReads.push_back(ModuleName(m));
  return script.order;
}
int FakeGetRow(MusicModule* m) {
  script.positionReads.push_back(ModuleName(m));
  return script.row;
}
uint8_t FakeSetMasterVolume(MusicModule* m, int volume) {
  script.volumes.push_back(volume);
  Log("SetMasterVolume(" + ModuleName(m) + "," + std::to_string(volume) + ")");
  return 1;
}
uint8_t FakePlaySong(MusicModule* m) {
  Log("PlaySong(" + ModuleName(m) + ")");
  return 1;
}
uint8_t FakeStopSong(MusicModule* m) {
  Log("StopSong(" + ModuleName(m) + ")");
  return 1;
}
bool FakeHasWrapped(MusicModule* m) {
  script.positionReads.push_back(ModuleName(m));
  return script.wrapped;
}

std::string Call(const char* name, uint32_t order, uint32_t row) {
  return std::string(name) + "(" + std::to_string(order) + "," + std::to_string(row) + ")";
}

// The scenes this test records instead of drawing, with the names it logs them by; any other
// scene (the intro, the timeline's own drawing) runs as in the show.
struct RecordedScene {
  CueScene scene;
  const char* name;
};
constexpr RecordedScene kRecordedScenes[] = {
    {MatrixInterlude, "MatrixInterlude"},   {TunnelInterlude, "TunnelInterlude"},
    {OstrvoScene, "OstrvoScene"},           {PecBeeScene, "PecBeeScene"},
    {PecPucaScene, "PecPucaScene"},         {TunBeeScene, "TunBeeScene"},
    {ZbrlStretchScene, "ZbrlStretchScene"}, {ZbrlScene, "ZbrlScene"},
    {LandBeeScene, "LandBeeScene"},         {LandScene, "LandScene"},
    {TnScene, "TnScene"},                   {CrashScene, "CrashScene"},
};

// Logs "Name(order,row)", or "Name()" for a scene that takes no position.
void RecordScene(CueScene scene, uint32_t order, uint32_t row) {
  for (const RecordedScene& recorded : kRecordedScenes) {
    if (!(recorded.scene == scene)) continue;
    Log(scene.plain ? std::string(recorded.name) + "()" : Call(recorded.name, order, row));
    return;
  }
  CueSceneRun(scene, order, row);
}
void RecordNotesScroller(float s) {
  char text[48];
  std::snprintf(text, sizeof text, "NotesScroller(%.1f)", s);
  Log(text);
}

class TimelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    script = Script{};
    AppStateReset();
    ShowStateReset();
    AssetStateReset();
    DemoStateReset();
    EffectsStateReset();
    for (int i = 0; i < 3; ++i) show.songHandles[i] = Module(i);
    timelineMusic = {FakeGetOrder, FakeGetRow, FakeSetMasterVolume, FakePlaySong, FakeStopSong, FakeHasWrapped};
    timelineScenes = {RecordScene, RecordNotesScroller};
  }
  void TearDown() override {
    TimelineMusicReset();
    TimelineScenesReset();
    DemoStateReset();
    AppStateReset();
    ShowStateReset();
  }

  // One frame at the given position; returns what it logged.
  static std::vector<std::string> Frame(int order, int row) {
    script.order = order;
    script.row = row;
    script.log.clear();
    Timeline();
    return script.log;
  }
  // Puts the show into the second song, as the first switch does.
  static void EnterSongTwo() { Frame(35, 17); }
  static void EnterSongThree() {
    EnterSongTwo();
    Frame(10, 2);
  }
};

using Log_ = std::vector<std::string>;

struct DispatchCase {
  int order;
  int row;
  Log_ expected;
  int32_t frameMs;  // -1: the frame leaves it as it was
};

// The first song, orders 2 to 63, each frame from a fresh state (fade at 150).
TEST_F(TimelineTest, SongOneRunsTheSceneOfEachOrderRangeWithItsFramePeriod) {
  const DispatchCase cases[] = {
      {2, 0, {"OstrvoScene(2,0)"}, 10},
      {7, 63, {"OstrvoScene(7,63)"}, 10},
      {8, 0, {"TunBeeScene(8,0)"}, 10},
      {11, 5, {"TunBeeScene(11,5)"}, 10},
      {12, 0, {"ZbrlStretchScene(12,0)"}, 10},
      {14, 63, {"ZbrlStretchScene(14,63)"}, 10},
      {15, 0, {"LandBeeScene(15,0)"}, 6},
      {18, 63, {"LandBeeScene(18,63)"}, 6},
      {19, 4, {"OstrvoScene(19,4)"}, 10},
      {20, 0, {"MatrixInterlude(20,0)"}, 12},
      {21, 9, {"PecBeeScene(21,9)"}, 12},
      {22, 0, {"MatrixInterlude(22,0)"}, 12},
      {24, 63, {"MatrixInterlude(24,63)"}, 12},
      {25, 0, {"TnScene()"}, 12},
      {28, 63, {"TnScene()"}, 12},
      {29, 0, {"PecBeeScene(29,0)"}, 12},
      {32, 63, {"PecBeeScene(32,63)"}, 12},
      {33, 0, {"PecPucaScene(33,0)"}, 12},
      {33, 31, {"PecPucaScene(33,31)"}, 12},
      {33, 32, {"PecBeeScene(33,32)"}, 12},
      {34, 31, {"PecPucaScene(34,31)"}, 12},
      {34, 32, {"PecBeeScene(34,32)"}, 12},
      {34, 47, {"PecBeeScene(34,47)"}, 12},
      {34, 48, {"PecBeeScene(34,48)", "SetMasterVolume(sredina,150)"}, 12},
      {35, 0, {"PecBeeScene(35,0)", "SetMasterVolume(sredina,150)"}, 12},
      {35, 16, {"PecBeeScene(35,16)", "SetMasterVolume(sredina,150)"}, 12},
      {36, 0, {}, -1},
      {63, 63, {}, -1},
      {-1, -1, {}, -1},  // what the library reports for a missing module
  };
  for (const DispatchCase& c : cases) {
    SCOPED_TRACE("order " + std::to_string(c.order) + " row " + std::to_string(c.row));
    DemoStateReset();
    show.frameMs = 777;
    EXPECT_EQ(c.expected, Frame(c.order, c.row));
    EXPECT_EQ(c.frameMs == -1 ? 777 : c.frameMs, show.frameMs);
    EXPECT_EQ(0, demo.songStage);
  }
}

TEST_F(TimelineTest, SongTwoRunsItsScenesAndFadesFromOrderNine) {
  EnterSongTwo();
  const DispatchCase cases[] = {
      {0, 5, {"MatrixInterlude(0,5)"}, 12},
      {1, 0, {"LandScene(1,0)"}, 6},
      {2, 63, {"ZbrlScene(2,63)"}, 10},
      {3, 1, {"TunnelInterlude(3,1)"}, 10},
      {4, 0, {"CrashScene(4,0)"}, 25},
      {8, 63, {"CrashScene(8,63)"}, 25},
      {9, 0, {"CrashScene(9,0)", "SetMasterVolume(njihanje,150)"}, 25},
      {10, 1, {"CrashScene(10,1)", "SetMasterVolume(njihanje,150)"}, 25},
      {35, 17, {"CrashScene(35,17)", "SetMasterVolume(njihanje,150)"}, 25},  // no first-song switch
  };
  for (const DispatchCase& c : cases) {
    SCOPED_TRACE("order " + std::to_string(c.order) + " row " + std::to_string(c.row));
    demo.fadeLevel = 150;
    show.frameMs = 777;
    EXPECT_EQ(c.expected, Frame(c.order, c.row));
    EXPECT_EQ(c.frameMs, show.frameMs);
    EXPECT_EQ(1, demo.songStage);
  }
}

TEST_F(TimelineTest, FirstSwitchStartsTheSecondSongAndRunsItsFirstFrame) {
  EXPECT_EQ(Log_({"PecBeeScene(35,16)", "SetMasterVolume(sredina,150)"}), Frame(35, 16));
  EXPECT_EQ(0, demo.songStage);
  demo.fadeLevel = 40;
  script.positionReads.clear();
  EXPECT_EQ(Log_({"SetMasterVolume(njihanje,150)", "PlaySong(njihanje)", "StopSong(sredina)",
                  "MatrixInterlude(0,0)"}),
            Frame(35, 17));
  EXPECT_EQ(std::vector<std::string>({"sredina", "sredina"}), script.positionReads);
  EXPECT_EQ(1, demo.songStage);
  EXPECT_EQ(150, demo.fadeLevel);
  EXPECT_EQ(12, show.frameMs);
  EXPECT_EQ(Module(1), show.songHandles[0]);
  EXPECT_EQ(Module(0), show.songHandles[1]);
  EXPECT_EQ(Module(2), show.songHandles[2]);

  // From now on the position (and whether the module has wrapped) is read from the new song.
  script.positionReads.clear();
  EXPECT_EQ(Log_({"MatrixInterlude(0,1)"}), Frame(0, 1));
  EXPECT_EQ(std::vector<std::string>({"njihanje", "njihanje", "njihanje"}), script.positionReads);
}

TEST_F(TimelineTest, SecondSwitchStartsTheThirdSongFromOrderTenRowTwo) {
  EnterSongTwo();
  demo.fadeLevel = 9;
  EXPECT_EQ(Log_({"CrashScene(10,1)", "SetMasterVolume(njihanje,9)"}), Frame(10, 1));
  EXPECT_EQ(7, demo.fadeLevel);
  EXPECT_EQ(Log_({"SetMasterVolume(gipsi,150)", "PlaySong(gipsi)", "StopSong(njihanje)",
                  "OstrvoScene(0,0)"}),
            Frame(10, 2));
  EXPECT_EQ(2, demo.songStage);
  EXPECT_EQ(150, demo.fadeLevel);
  EXPECT_EQ(10, show.frameMs);
  EXPECT_EQ(Module(2), show.songHandles[0]);
  EXPECT_EQ(Module(0), show.songHandles[1]);
  EXPECT_EQ(Module(1), show.songHandles[2]);

  // The third song ignores the position: no more switches, the same scene at (0, 0).
  for (auto [order, row] : {std::pair{35, 17}, std::pair{10, 2}, std::pair{0, 0}}) {
    EXPECT_EQ(Log_({"OstrvoScene(0,0)"}), Frame(order, row));
    EXPECT_EQ(2, demo.songStage);
  }
  EXPECT_EQ(Module(2), show.songHandles[0]);
}

// A module shorter than its song's cues: once it has wrapped back to its start, the next frame
// hands over to the next song as the switch position would; the last song plays on.
TEST_F(TimelineTest, AWrappedModuleHandsOverToTheNextSong) {
  struct Case {
    int stage;  // songs entered before the frame
    int order, row;
    bool wrapped;
    Log_ expected;
    int stageAfter;
  };
  const Case cases[] = {
      {0, 3, 10, false, {"OstrvoScene(3,10)"}, 0},
      {0, 3, 10, true, {"SetMasterVolume(njihanje,150)", "PlaySong(njihanje)", "StopSong(sredina)", "MatrixInterlude(0,0)"}, 1},
      {0, 0, 0, true, {"SetMasterVolume(njihanje,150)", "PlaySong(njihanje)", "StopSong(sredina)", "MatrixInterlude(0,0)"}, 1},
      {1, 2, 0, false, {"ZbrlScene(2,0)"}, 1},
      {1, 0, 5, true, {"SetMasterVolume(gipsi,150)", "PlaySong(gipsi)", "StopSong(njihanje)", "OstrvoScene(0,0)"}, 2},
      {2, 0, 5, true, {"OstrvoScene(0,0)"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("stage " + std::to_string(c.stage) + " order " + std::to_string(c.order) +
                 (c.wrapped ? ", wrapped" : ""));
    DemoStateReset();
    for (int i = 0; i < 3; ++i) show.songHandles[i] = Module(i);
    script.wrapped = false;
    if (c.stage >= 1) EnterSongTwo();
    if (c.stage >= 2) Frame(10, 2);
    script.wrapped = c.wrapped;
    EXPECT_EQ(c.expected, Frame(c.order, c.row));
    EXPECT_EQ(c.stageAfter, demo.songStage);
  }
}

// With no module at all, the run gives each song a silent stand-in: the show follows the
// clock through every scene of the cue sheet, in order and at the pace of its tunes, to its
// last fade. The sound is rendered by the test as the capture renders it, by each frame's period.
TEST_F(TimelineTest, WithoutItsModulesTheShowRunsThroughSilentlyToItsEnd) {
  constexpr int kRate = 8000;
  SoundReset();
  SoundSetOutputMode(SoundOutputHost);
  ASSERT_TRUE(FSOUND_Init(kRate, 64, 0));
  TimelineMusicReset();
  for (MusicModule*& song : show.songHandles) song = nullptr;
  ASSERT_EQ(3, TimelineStandInMissingSongs());
  for (MusicModule* song : show.songHandles) ASSERT_NE(nullptr, song);

  std::vector<std::string> scenes;  // each scene as it takes over, without its position
  std::vector<int16_t> audio;
  uint64_t ms = 0, rendered = 0, switchMs[2] = {};
  int frames = 0;
  for (; frames < 100000 && !(demo.songStage == 2 && demo.fadeLevel == 0); ++frames) {
    const int32_t period = show.frameMs;
    const int stage = demo.songStage;
    script.log.clear();
    Timeline();
    for (const std::string& entry : script.log) {
      const std::string name = entry.substr(0, entry.find('('));
      if (name == "NotesScroller" || name == "SetMasterVolume") continue;
      if (scenes.empty() || scenes.back() != name) scenes.push_back(name);
    }
    if (demo.songStage != stage) switchMs[stage] = ms;
    ms += static_cast<uint64_t>(period);
    const uint64_t due = ms * kRate / 1000;
    audio.resize(static_cast<size_t>(due - rendered) * 2);
    ASSERT_EQ(static_cast<int>(due - rendered), SoundRender(audio.data(), static_cast<int>(due - rendered)));
    for (int16_t sample : audio) ASSERT_EQ(0, sample);
    rendered = due;
  }
  EXPECT_EQ(std::vector<std::string>({"OstrvoScene", "TunBeeScene", "ZbrlStretchScene", "LandBeeScene",
                                      "OstrvoScene", "MatrixInterlude", "PecBeeScene", "MatrixInterlude",
                                      "TnScene", "PecBeeScene", "PecPucaScene", "PecBeeScene", "PecPucaScene",
                                      "PecBeeScene", "MatrixInterlude", "LandScene", "ZbrlScene",
                                      "TunnelInterlude", "CrashScene", "OstrvoScene"}),
            scenes);
  EXPECT_EQ(2, demo.songStage);
  EXPECT_EQ(0, demo.fadeLevel) << "the show reached its end after " << frames << " frames";
  // The switches come where a tune of 64-row orders at 120 ms a row puts them: (35, 17) of the
  // first, then (10, 2) of the second; within one frame of the longest period.
  EXPECT_NEAR((35 * 64 + 17) * 120.0, static_cast<double>(switchMs[0]), 25.0);
  EXPECT_NEAR((10 * 64 + 2) * 120.0, static_cast<double>(switchMs[1] - switchMs[0]), 25.0);
  SoundReset();
}

// Step 1 takes the volume from 150 down to 0 one per frame and holds it there.
TEST_F(TimelineTest, FirstSongFadeCountsDownToZero) {
  for (int i = 0; i < 160; ++i) Frame(35, 3);
  ASSERT_EQ(160u, script.volumes.size());
  for (int i = 0; i < 160; ++i) EXPECT_EQ(i <= 150 ? 150 - i : 0, script.volumes[i]) << "frame " << i;
  EXPECT_EQ(0, demo.fadeLevel);
}

// Step 2 takes it down two per frame and stops at 2: the second song never falls silent.
TEST_F(TimelineTest, SecondSongFadeCountsDownByTwoAndStopsAtTwo) {
  EnterSongTwo();
  script.volumes.clear();
  for (int i = 0; i < 90; ++i) Frame(9, i % 64);
  ASSERT_EQ(90u, script.volumes.size());
  for (int i = 0; i < 90; ++i) EXPECT_EQ(i <= 74 ? 150 - 2 * i : 2, script.volumes[i]) << "frame " << i;
  EXPECT_EQ(2, demo.fadeLevel);
  demo.fadeLevel = 3;  // an odd level stops at 1, the first value not above 2
  Frame(9, 0);
  EXPECT_EQ(1, demo.fadeLevel);
  Frame(9, 0);
  EXPECT_EQ(1, demo.fadeLevel);
}

TEST_F(TimelineTest, ThirdSongShowsTheNotesAfterItsClockPassesFiveAndFadesAfterTwelve) {
  EnterSongThree();  // the switch frame is the first frame of the third song
  int frame = 1, firstNotes = 0, firstFade = 0;
  while (frame < 6000 && firstFade == 0) {
    ++frame;
    show.frameMs = 777;
    Log_ log = Frame(0, 0);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ("OstrvoScene(0,0)", log[0]);
    EXPECT_EQ(10, show.frameMs);
    if (firstNotes == 0 && log.size() > 1) {
      firstNotes = frame;
      EXPECT_EQ("NotesScroller(-19.5)", log[1]);
    }
    if (log.size() > 2) {
      firstFade = frame;
      EXPECT_EQ("SetMasterVolume(gipsi,150)", log[2]);
    }
  }
  EXPECT_NEAR(2534, firstNotes, 1);
  EXPECT_NEAR(4867, firstFade, 1);
  EXPECT_GT(demo.songThreeClock, 12.0f);
  // The notes rise half a unit per frame from -20.
  EXPECT_FLOAT_EQ(-20.0f + 0.5f * static_cast<float>(firstFade - firstNotes + 1), demo.notesScroll);
  for (int i = 0; i < 160; ++i) Frame(0, 0);
  EXPECT_EQ(0, demo.fadeLevel);
}

TEST_F(TimelineTest, IntroSetsItsFramePeriodOnceAndBrightensTheLogoOverTenFrames) {
  show.frameMs = 777;
  EXPECT_TRUE(Frame(0, 0).empty());
  EXPECT_EQ(3, show.frameMs);
  EXPECT_EQ(1, demo.readyFlags[kReadyBrownFog]);
  EXPECT_FLOAT_EQ(0.1f, demo.introBrightness);
  show.frameMs = 777;  // the set-up does not run again while the flag holds
  for (int frame = 2; frame <= 30; ++frame) {
    Frame(frame <= 15 ? 0 : 1, frame % 64);
    if (frame < 10) {
      EXPECT_LT(demo.introBrightness, 1.0f) << frame;
    } else {
      EXPECT_EQ(1.0f, demo.introBrightness) << frame;
    }
  }
  EXPECT_EQ(777, show.frameMs);

  // Another scene's set-up clears the flag, so coming back repeats the intro's set-up.
  SetReadyFlag(kReadyMatrix);
  Frame(1, 0);
  EXPECT_EQ(3, show.frameMs);
  EXPECT_EQ(1, demo.readyFlags[kReadyBrownFog]);
  EXPECT_EQ(0, demo.readyFlags[kReadyMatrix]);
}

TEST_F(TimelineTest, IntroWingBeatTurnsAtTheBoundsWithoutAStep) {
  std::vector<float> percents;
  for (int frame = 0; frame < 80; ++frame) {
    Frame(0, frame);
    percents.push_back(demo.morphPercent);
  }
  for (float p : percents) {
    EXPECT_GE(p, 0.0f);
    EXPECT_LE(p, 100.0f);
  }
  // 4, 8, ..., 96 after 24 frames, then 96 again at the turn, then down.
  EXPECT_EQ(4.0f, percents[0]);
  EXPECT_EQ(std::vector<float>({92.0f, 96.0f, 96.0f, 92.0f}),
            std::vector<float>(percents.begin() + 22, percents.begin() + 26));
  // ... down to 4, which repeats at the lower turn before rising.
  EXPECT_EQ(std::vector<float>({8.0f, 4.0f, 4.0f, 8.0f}),
            std::vector<float>(percents.begin() + 46, percents.begin() + 50));
}

}  // namespace
