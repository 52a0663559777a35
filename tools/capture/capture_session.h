// The show run frame by frame, headless and frame-exact: an offscreen GL context in the chosen
// mode, the three modules, the assets, host-driven sound and the virtual clock. Each show frame
// lasts the frame period in force for it (or one display refresh if longer) of virtual time,
// and exactly that much audio is rendered. Owns the process-wide `captureSession` record.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/show_position.h"

struct SessionConfig {
  int width = 640;
  int height = 480;
  int bits = 32;
  int refreshHz = 0;     // 0: frames last exactly their frame period
  int ssaa = 1;          // the frame is drawn at ssaa times the size each way and filtered down
  int mixRate = 44100;
  // Told when a frame starts drawing (1), starts mixing its sound (2) and ends either (0):
  // the allocation counter's hook.
  void (*phaseHook)(int phase) = nullptr;
};

struct ShowFrame;
// Asked before each frame draws, with the frame's index, position, start and end filled in:
// false when nobody will look at its picture. Such a frame runs the whole timeline (every scene
// keeps its state) but draws nothing, unless its section's frames draw over their predecessor's
// pictures (see CaptureSession::nextSeen). Unset: every frame is drawn in full.
using PictureFilter = std::function<bool(const ShowFrame& upcoming)>;

// What one show frame did.
struct ShowFrame {
  uint64_t index = 0;         // show frames since the start, from 0
  uint64_t start = 0;         // show time at the frame's start, in session time units
  uint64_t end = 0;           // ... and at its end
  ShowPosition position;      // what the timeline read (song = stage before the frame + 1)
  int section = 0;            // the cue that drew the frame: its index in kCues (sections.h)
  int32_t frameMs = 0;        // the frame period in force for this frame
  int32_t frameMsWritten = 0; // the value the timeline left for the next frame
  int songStage = 0;          // after the frame
  int32_t fadeLevel = 0;      // after the frame
  double renderSeconds = 0.0; // wall time of the timeline call (and glFinish when asked)
  const int16_t* audio = nullptr;  // interleaved stereo audio of this frame, in the session
  int audioFrames = 0;
  uint64_t audioStart = 0;    // index of the frame's first audio sample frame in the show
};

struct CaptureSession {
  SessionConfig config;
  bool open = false;
  uint64_t unitsPerMs = 1;    // time units per millisecond (the refresh rate, or 1)
  uint64_t now = 0;           // show time in units
  uint64_t audioRendered = 0; // audio sample frames rendered so far
  uint64_t frameCount = 0;
  double loadSeconds = 0.0;   // wall time of LoadAllAssets
  std::vector<int16_t> audio; // the current frame's audio (grows only for a longer frame)
  std::vector<uint8_t> large; // with supersampling: the frame as drawn, before filtering
  // When set, where the next frame anyone sees stands: an unseen frame then draws only what a
  // chain of frames reading each other's pictures carries to it, and nothing at all otherwise.
  // Unset: an unseen frame leaves behind what the frame after it reads.
  const ShowPosition* nextSeen = nullptr;
};

extern CaptureSession captureSession;

// Opens the context, loads the modules and the assets and starts the first song. The current
// directory must hold the show's data. False with a message in `error` on failure.
bool CaptureSessionOpen(const SessionConfig& config, std::string* error);
// Runs one show frame. With `finish`, waits for the GL work (glFinish) inside the timing.
void CaptureSessionFrame(ShowFrame* frame, bool finish, const PictureFilter& wanted = nullptr);
// The frame just drawn as RGB rows, top row first, into `rgb` (width x height x 3 bytes); a
// supersampled frame is averaged down over ssaa x ssaa pixels (a box filter).
void CaptureSessionReadPixels(uint8_t* rgb);
// Frees the assets and modules, closes the sound output and the context.
void CaptureSessionClose();
// Session time units of a duration in milliseconds.
uint64_t SessionUnitsOfMs(uint64_t ms);
// First audio sample frame at or after show time `units`.
uint64_t SessionSampleAt(uint64_t units);
