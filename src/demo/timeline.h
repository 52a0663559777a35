// The timeline: once per frame it reads the song position, chains the three modules, sets the
// frame period for the section and runs the scene of that position. It draws the intro, the
// red tint and the fade-out overlay itself. Owns the music and scene links the dispatch uses.
#pragma once
#include <cstdint>

struct MusicModule;

// The music calls of the timeline and of FadeOutOverlay. They go through this table so that a
// test can report a scripted position and record every call; the defaults are the sound
// layer's FMUSIC_* functions. The results are never read.
struct TimelineMusic {
  int (*GetOrder)(MusicModule* module);
  int (*GetRow)(MusicModule* module);
  uint8_t (*SetMasterVolume)(MusicModule* module, int volume);
  uint8_t (*PlaySong)(MusicModule* module);
  uint8_t (*StopSong)(MusicModule* module);
};

// The scenes the dispatchers run, called through this table so that a test can record which
// one ran with which position; the defaults are the scenes of scenes.h.
struct TimelineScenes {
  void (*MatrixInterlude)(uint32_t order, uint32_t row);
  void (*TunnelInterlude)(uint32_t order, uint32_t row);
  void (*OstrvoScene)(uint32_t order, uint32_t row);
  void (*PecBeeScene)(uint32_t order, uint32_t row);
  void (*PecPucaScene)(uint32_t order, uint32_t row);
  void (*TunBeeScene)(uint32_t order, uint32_t row);
  void (*ZbrlStretchScene)(uint32_t order, uint32_t row);
  void (*ZbrlScene)(uint32_t order, uint32_t row);
  void (*LandBeeScene)(uint32_t order, uint32_t row);
  void (*LandScene)(uint32_t order, uint32_t row);
  void (*TnScene)();
  void (*CrashScene)(uint32_t order, uint32_t row);
  void (*NotesScroller)(float s);
};

extern TimelineMusic timelineMusic;
extern TimelineScenes timelineScenes;

// Back to the sound layer's functions and the show's scenes (for tests).
void TimelineMusicReset();
void TimelineScenesReset();

// One frame of the show; the run loop calls it between reading frameMs and swapping buffers.
void Timeline();
// The first song's dispatch by position (step 3 of a frame, after the song state machine).
void SongOneTimeline(uint32_t order, uint32_t row);
// The second song's dispatch; the first four orders are drawn under the red tint.
void SongTwoTimeline(uint32_t order, uint32_t row);
// The third song: the island under the rising panels, the closing notes and the last fade.
void SongThreeFrame();

// The first song's orders 0 and 1: the logo fading in behind the approaching bee.
void IntroScene();
// Multiplies the frame by fadeLevel / 150 and sets the music to fadeLevel, then steps the fade
// down: step 1 by one to 0, step 2 by two while above 2.
void FadeOutOverlay(int32_t step);
// Adds half-intensity red over the whole frame under the standard additive blend.
void RedTint();
