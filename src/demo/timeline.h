// The timeline: once per frame it reads the song position, chains the three modules and runs
// the cue of that position (cues.h): its frame period, its scene and its overlay. It draws the
// intro, the red tint and the fade-out overlay itself. Owns the music and scene links it uses.
#pragma once
#include <cstdint>

#include "demo/cues.h"

struct MusicModule;

// The music calls of the timeline and of FadeOutOverlay. They go through this table so that a
// test can report a scripted position and record every call; the defaults are the sound
// layer's FMUSIC_* functions and SoundModuleHasWrapped. The results of the calls that act are
// never read.
struct TimelineMusic {
  int (*GetOrder)(MusicModule* module);
  int (*GetRow)(MusicModule* module);
  uint8_t (*SetMasterVolume)(MusicModule* module, int volume);
  uint8_t (*PlaySong)(MusicModule* module);
  uint8_t (*StopSong)(MusicModule* module);
  // True once the playing module has run past the end of its orders; null: never.
  bool (*HasWrapped)(MusicModule* module) = nullptr;
};

// The scene calls of the timeline, through this table so that a test can record which scene
// ran with which position: every cue's scene goes through Run, the third song's notes through
// NotesScroller. The defaults draw them.
struct TimelineScenes {
  void (*Run)(CueScene scene, uint32_t order, uint32_t row);
  void (*NotesScroller)(float s);
};

extern TimelineMusic timelineMusic;
extern TimelineScenes timelineScenes;

// Back to the sound layer's functions and the show's scenes (for tests).
void TimelineMusicReset();
void TimelineScenesReset();

// One frame of the show; the run loop calls it between reading frameMs and swapping buffers.
// NOTE: a song hands over to the next at its switch position (kSongSwitches) or, when its
// module is shorter, on the first frame after the module has wrapped back to its start: a
// replacement tune that ends early moves the show on as the show's own tune does at its end.
void Timeline();
// Gives every song slot without a module a silent stand-in (SoundLoadSilentModule) of as many
// orders as its song's cues reach, and starts one in slot 0 at full volume: a show without its
// music keeps the pace of its tunes, silently, through every scene to its end. Call it once
// the run has tried to start slot 0; returns the number of stand-ins.
int TimelineStandInMissingSongs();
// What the frame about to be drawn leaves behind that the next frame reads: that of the cue at
// the position being played now.
LastFrameUse TimelineNextReads();
// What the frame about to be drawn must leave behind for the next frame anyone sees, at `order`
// of `song` (1-3): kClears unless that frame draws the same cue as this one, for a frame of
// another cue starts from a clear.
// NOTE: a song's orders run forward, so one cue's frames follow each other without a gap.
LastFrameUse TimelineNextReadsToward(int song, uint32_t order);
// Confines the coming frame to what the next frame reads of it, for a frame nobody will see:
// with kClears it draws nothing at all (its state still moves, see render/unseen.h), with
// kReadsDepth depth only, with kReadsDepthAfterClear nothing until its first depth clear and
// then depth only; kReadsPicture changes nothing. FrameConfineEnd undoes it.
void FrameConfineBegin(LastFrameUse nextReads);
void FrameConfineEnd(LastFrameUse nextReads);
// Draws a cue's scene at the position (a scene that takes none ignores it).
void CueSceneRun(CueScene scene, uint32_t order, uint32_t row);

// Multiplies the frame by fadeLevel / 150 and sets the music to fadeLevel, then steps the fade
// down: step 1 by one to 0, step 2 by two while above 2.
void FadeOutOverlay(int32_t step);
// Adds half-intensity red over the whole frame under the standard additive blend.
void RedTint();
