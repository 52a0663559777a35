// Demo-wide state shared by the timeline and the scenes: the song stage, the fade, the shared
// morph and wing percentages, the stretch factor, the clocks of the third song and the seven
// ready flags that make each scene group run its one-time set-up.
#pragma once
#include <cstdint>

struct MusicModule;

// One ready flag per scene group, named after the set-up that owns it.
enum ReadyFlag : int32_t {
  kReadyBlueFog = 0,   // ViewPresetBlueFog
  kReadyBlackFog,      // ViewPresetBlackFog
  kReadyBrownFog,      // ViewPresetBrownFog
  kReadyMatrix,        // MatrixInterlude
  kReadyZbrl,          // the zbrl scenes
  kReadyLand,          // the fog landscape scenes
  kReadyTn,            // TnScene
  kReadyFlagCount
};

struct DemoState {
  uint8_t songStage = 0;        // 0 first song, 1 second, 2 third
  int32_t fadeLevel = 150;      // master volume and picture weight during a fade-out
  float introBrightness = 0.0f;
  float morphPercent = 0.0f;
  int32_t morphFalling = 0;     // 1 while counting down
  float wingPercent = 0.0f;
  int32_t wingFalling = 0;
  float scaleGrowth = 1.0f;
  int32_t readyFlags[kReadyFlagCount] = {};
  float songThreeClock = -2.6f;
  float notesScroll = -20.0f;
};

extern DemoState demo;

// Back to the values at the start of the show (for tests).
void DemoStateReset();
// A scene group's set-up has run: its flag becomes 1 and every other flag 0, so any other
// group that runs later performs its own set-up again.
void SetReadyFlag(ReadyFlag own);

// What the show shares with the shell: the three module slots, filled by start-up and chained
// by the timeline, and the frame period the timeline sets for the run loop's limiter.
// NOTE: the slots outlive a show; DemoStateReset leaves them alone.
struct ShowState {
  MusicModule* songHandles[3] = {};  // slot 0 always holds the module that plays
  int32_t frameMs = 16;              // minimum frame period, written by the timeline every frame
};

extern ShowState show;

// Back to the values at process start (for tests).
void ShowStateReset();
