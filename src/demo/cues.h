// The show's cue sheet: which scene draws in which song and order range, at which frame period
// and under which overlay, and where one song hands over to the next. The timeline dispatches by
// it; the capture tool names its sections after it and estimates the show's length from it.
#pragma once
#include <cstdint>
#include <iterator>

#include "demo/scenes.h"

// A cue's scene: the scenes of the first two songs take the song position read this frame (some
// ignore it); the intro and the greetings tunnel take none. Either kind converts to it.
struct CueScene {
  void (*atPosition)(uint32_t order, uint32_t row) = nullptr;
  void (*plain)() = nullptr;

  constexpr CueScene() = default;
  constexpr CueScene(void (*scene)(uint32_t order, uint32_t row)) : atPosition(scene) {}
  constexpr CueScene(void (*scene)()) : plain(scene) {}
  constexpr explicit operator bool() const { return atPosition || plain; }
  constexpr bool operator==(const CueScene& other) const {
    return atPosition == other.atPosition && plain == other.plain;
  }
};

// What the timeline draws over a cue's scene.
enum CueOverlay : uint8_t {
  kNoOverlay,
  kRedTint,    // half-intensity red over the whole frame
  kFadeOut,    // FadeOutOverlay step 1: the volume and the picture down by one a frame to nothing
  kFadeToTwo,  // FadeOutOverlay step 2: down by two a frame, never below 2
  kClosing,    // the third song's rising panels, then its notes, then its last fade
};

// What a cue's frame reads of the picture the frame before it left.
enum LastFrameUse : uint8_t {
  kClears,        // nothing: it clears colour and depth first
  kReadsDepth,    // it clears the colour but draws against the depth left behind
  // As kReadsDepth, but every frame of the cue clears the depth part-way through itself: of the
  // frame before, only what it drew after that clear is read.
  kReadsDepthAfterClear,
  kReadsPicture,  // it draws over the colour (and depth) left behind
};

// A place in a song.
struct CuePosition {
  uint32_t order = 0;
  uint32_t row = 0;
};

// A second scene of a cue: it draws instead from this row of each of the cue's orders on.
struct CueSplit {
  uint32_t row = 0;
  CueScene scene;  // none: the cue has one scene
};

struct Cue {
  int song;                 // 1-3
  uint32_t firstOrder;
  uint32_t lastOrder;       // inclusive; kCueEnd for every later order
  int32_t frameMs;          // the frame period it sets; 0 leaves it (the intro sets its own)
  CueScene scene;           // none: nothing is drawn
  CueSplit split;
  CueOverlay overlay;
  CuePosition overlayFrom;  // the overlay is drawn from this order and row on
  LastFrameUse usesLastFrame;
  const char* name;         // what runs there, for the capture's sections
};

constexpr uint32_t kCueEnd = UINT32_MAX;

// NOTE: a song's cues cover every order: the order the library reports for a missing module
// (-1, as unsigned past every order) lands in the last one. In the first song that cue draws
// nothing and leaves the frame period.
inline constexpr Cue kCues[] = {
    // song, orders  ms  scene             split              overlay     from      last frame             name
    {1, 0,  1,        0, IntroScene,       {},                kNoOverlay, {},       kClears,               "intro"},
    {1, 2,  7,       10, OstrvoScene,      {},                kNoOverlay, {},       kClears,               "OstrvoScene"},
    {1, 8,  11,      10, TunBeeScene,      {},                kNoOverlay, {},       kReadsPicture,         "TunBeeScene"},
    {1, 12, 14,      10, ZbrlStretchScene, {},                kNoOverlay, {},       kClears,               "ZbrlStretchScene"},
    {1, 15, 18,       6, LandBeeScene,     {},                kNoOverlay, {},       kReadsDepthAfterClear, "LandBeeScene"},
    {1, 19, 19,      10, OstrvoScene,      {},                kNoOverlay, {},       kClears,               "OstrvoScene"},
    {1, 20, 20,      12, MatrixInterlude,  {},                kNoOverlay, {},       kClears,               "MatrixInterlude"},
    {1, 21, 21,      12, PecBeeScene,      {},                kNoOverlay, {},       kClears,               "PecBeeScene"},
    {1, 22, 24,      12, MatrixInterlude,  {},                kNoOverlay, {},       kClears,               "MatrixInterlude"},
    {1, 25, 28,      12, TnScene,          {},                kNoOverlay, {},       kClears,               "TnScene"},
    {1, 29, 32,      12, PecBeeScene,      {},                kNoOverlay, {},       kClears,               "PecBeeScene"},
    {1, 33, 33,      12, PecPucaScene,     {32, PecBeeScene}, kNoOverlay, {},       kClears,               "PecPuca/PecBee"},
    {1, 34, 34,      12, PecPucaScene,     {32, PecBeeScene}, kFadeOut,   {34, 48}, kClears,               "PecPuca/PecBee+fade"},
    {1, 35, 35,      12, PecBeeScene,      {},                kFadeOut,   {},       kClears,               "PecBeeScene+fade"},
    {1, 36, kCueEnd,  0, {},               {},                kNoOverlay, {},       kClears,               "(nothing)"},
    {2, 0,  0,       12, MatrixInterlude,  {},                kRedTint,   {},       kClears,               "MatrixInterlude+red"},
    {2, 1,  1,        6, LandScene,        {},                kRedTint,   {},       kClears,               "LandScene+red"},
    {2, 2,  2,       10, ZbrlScene,        {},                kRedTint,   {},       kClears,               "ZbrlScene+red"},
    {2, 3,  3,       10, TunnelInterlude,  {},                kRedTint,   {},       kClears,               "TunnelInterlude+red"},
    {2, 4,  kCueEnd, 25, CrashScene,       {},                kFadeToTwo, {9, 0},   kClears,               "CrashScene"},
    // The third song is not cued by its position: see kSongSwitches.
    {3, 0,  kCueEnd, 10, OstrvoScene,      {},                kClosing,   {},       kClears,               "SongThreeFrame"},
};
constexpr int kCueCount = static_cast<int>(std::size(kCues));

// Where the timeline hands a song over to the next: the first frame at this order with this row
// or a later one already draws the next song's first cue. The last song has none: it plays on
// its own clock, and its frames are all drawn as at its start (order 0, row 0).
inline constexpr CuePosition kSongSwitches[] = {
    {35, 17},  // the first song to the second
    {10, 2},   // the second to the third
};
constexpr int kSongCount = static_cast<int>(std::size(kSongSwitches)) + 1;

// The third song's clock (demo.songThreeClock) gains this much a frame; its notes rise once it
// has passed kClosingNotesAt, and its last fade starts once it has passed kClosingFadeAt.
constexpr float kClosingClockStep = 0.003f;
constexpr float kClosingNotesAt = 5.0f;
constexpr float kClosingFadeAt = 12.0f;

// Index in kCues of the cue of `song` at `order`, or -1.
constexpr int CueFind(int song, uint32_t order) {
  for (int i = 0; i < kCueCount; ++i)
    if (kCues[i].song == song && order >= kCues[i].firstOrder && order <= kCues[i].lastOrder) return i;
  return -1;
}

// True when the cues run song by song, and each song's cues follow each other from order 0 to
// kCueEnd without a gap or an overlap.
constexpr bool CuesCoverEverySong() {
  int song = 0;
  bool ended = true;   // the song before has a cue up to kCueEnd
  uint32_t next = 0;   // the order the song's next cue must start at
  for (const Cue& cue : kCues) {
    if (cue.song != song) {
      if (cue.song != song + 1 || !ended) return false;
      song = cue.song;
      next = 0;
      ended = false;
    }
    if (ended || cue.firstOrder != next || cue.lastOrder < cue.firstOrder) return false;
    ended = cue.lastOrder == kCueEnd;
    next = cue.lastOrder + 1;
  }
  return song == kSongCount && ended;
}
static_assert(CuesCoverEverySong(), "every order of every song needs exactly one cue");
