// The show session: the one way every host opens the show, steps its frames and closes it —
// the desktop run loop, the browser's late start, the capture tool and the tests. Opening finds
// the data and loads the three modules (the host makes the GL surface and loads the assets in
// between); a step runs one frame, seen or unseen, with its music either heard (the sound
// device plays it on the real clock) or rendered (the virtual clock moves by the frame's time
// and exactly the music due by then is rendered). Owns the process-wide `showSession` record.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "demo/show_position.h"

// Module names of the three song slots, in slot order.
extern const char* const kSongNames[3];

// How the music of a step is produced.
enum ShowMusic : int {
  kMusicHeard = 0,  // the sound device plays it as the real clock runs
  kMusicRendered,   // each step moves the virtual clock and renders exactly the music due
};

// What a step waits for once the timeline has run: nothing (the swap that follows does), the
// GL commands flushed, or finished (their time is then inside the frame's measured time).
enum ShowWait : int { kShowNoWait = 0, kShowFlush, kShowFinish };

// What one show frame did.
struct ShowFrame {
  uint64_t index = 0;         // show frames since the session's music began, from 0
  uint64_t start = 0;         // show time at the frame's start, in session time units
  uint64_t end = 0;           // ... and at its end
  ShowPosition position;      // what the timeline read (song = stage before the frame + 1)
  int section = 0;            // the cue that drew the frame: its index in kCues (ShowSectionOf)
  int32_t frameMs = 0;        // the frame period in force for this frame
  int32_t frameMsWritten = 0; // the value the timeline left for the next frame
  int songStage = 0;          // after the frame
  int32_t fadeLevel = 0;      // after the frame
  double renderSeconds = 0.0; // wall time of the timeline call (and the wait asked for)
  const int16_t* audio = nullptr;  // rendered music: interleaved stereo audio of this frame
  int audioFrames = 0;
  uint64_t audioStart = 0;    // index of the frame's first audio sample frame in the show
};

// Asked before a frame draws, with its index, position, start and end filled in: false when
// nobody will look at its picture. Such a frame runs the whole timeline (every scene keeps its
// state) but only leaves behind what the next frame reads of it (demo/timeline.h,
// FrameConfineBegin). Unset: every frame is drawn in full.
using PictureFilter = std::function<bool(const ShowFrame& upcoming)>;

struct ShowSession {
  ShowMusic music = kMusicHeard;
  int mixRate = 44100;         // rendered music: sample frames per second
  int refreshHz = 0;           // rendered music: a modelled display's refresh (0: none)
  uint64_t unitsPerMs = 1;     // time units per millisecond (the refresh rate, or 1)
  uint64_t now = 0;            // show time in units since the music began to be rendered
  uint64_t audioRendered = 0;  // audio sample frames rendered so far
  uint64_t frameCount = 0;
  void (*phaseHook)(int phase) = nullptr;  // told when a step starts drawing (1), starts
                                           // rendering music (2) and ends either (0)
  std::vector<int16_t> audio;  // the current frame's audio (grows only for a longer frame)
  // When set, where the next frame anyone sees stands (a still, the start of a segment or of a
  // late start): an unseen frame then draws only what a chain of frames drawing over each
  // other's pictures carries to it, and nothing at all otherwise (TimelineNextReadsToward).
  // Unset: an unseen frame leaves behind what the frame after it reads.
  const ShowPosition* nextSeen = nullptr;
  // When set, where rendered music is first listened to (a segment's or a late start's start):
  // the songs that stop before that position's song begins play muted, at a small part of the
  // cost. Their positions, and so the moment each hands over, stay exact, and the song that is
  // heard starts from its beginning as in a straight run. Unset: every song is rendered.
  const ShowPosition* musicFrom = nullptr;
};

extern ShowSession showSession;

// --- Opening ---------------------------------------------------------------------------------
// Where the show's data was found.
enum ShowDataFound : int {
  kDataHere = 0,      // the working folder holds a usable demo.qxd
  kDataMoved,         // the working folder is now the first of the places that holds one
  kDataUnusableHere,  // the working folder holds a demo.qxd that cannot serve: kept, *problem says why
  kDataMissing,       // none anywhere
};
// Looks for demo.qxd in the working folder, then changes to the first of `places` that holds a
// usable one, as a desktop shortcut's "start in" would. A demo.qxd here that opens but cannot
// serve (a FIFO, a folder, a file too big) is not quietly replaced by another one.
ShowDataFound ShowFindData(const std::vector<std::string>& places, std::string* problem);
// The places an installed program finds its data: beside its bin folder (../share/kestralune),
// then its own folder.
std::vector<std::string> ShowDataPlaces();

// What the user is told about the module `name` once it has been tried: why it did not load
// (`module` null, or `loaded` false when the music library refused its `size` bytes), a warning
// when it loaded but plays only silence, else "".
std::string SongLoadReport(const char* name, const uint8_t* module, uint32_t size, bool loaded);
// Loads the module of `slot` from the data into show.songHandles[slot] (null when it fails).
// True when it loaded; what to tell the user in *report (SongLoadReport).
bool ShowLoadSong(int slot, std::string* report);

// Makes every later step render its music: `mixRate` sample frames per second, show time from
// 0, and with `refreshHz` each frame lasting at least one refresh. The caller has the virtual
// clock running and the sound layer's host-driven output initialised.
void ShowSessionRenderMusic(int mixRate, int refreshHz);
// Back to heard music: the sound device plays it as the real clock runs.
void ShowSessionHearMusic();
// Starts the module in slot 0 at master volume 150; false when it does not play.
bool ShowSessionStartMusic();

// --- Stepping --------------------------------------------------------------------------------
// Runs one show frame: seen (drawn in full) or unseen (confined to what the next frame reads).
// NOTE: the frame period is read before the timeline runs: a value the timeline writes governs
// the next frame.
void ShowSessionStep(ShowFrame* frame, bool seen, ShowWait wait = kShowNoWait);
// The same, seen when `wanted` (unset: always) says so.
void ShowSessionStepFiltered(ShowFrame* frame, const PictureFilter& wanted, ShowWait wait);
// Session time units of a duration in milliseconds.
uint64_t SessionUnitsOfMs(uint64_t ms);
// First audio sample frame at or after show time `units`.
uint64_t SessionSampleAt(uint64_t units);
// The section (index in kCues) that drew a frame: the song playing after the frame
// (`stageAfter` + 1) and the order the timeline read. A frame that switched songs draws the
// new song's order 0.
int ShowSectionOf(int stageBefore, int stageAfter, int order);

// --- Closing ---------------------------------------------------------------------------------
// Stops and frees the three modules, closes the sound output and leaves rendered music. The
// host frees the assets before it closes its GL surface.
void ShowSessionClose();
// Every module of the show back to the state of the process's start (the capture tool starts
// from it; tests run one show after another). The module slots are emptied too.
void ShowSessionReset();
