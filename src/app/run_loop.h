// The demo run: opening the GL window, loading, starting the music, the frame loop with its
// frame-rate measurement and limiter, and the end of the run.
#pragma once
#include <cstdint>
#include <vector>

#include "demo/show_session.h"

struct RunLoopState {
  uint32_t fpsValue = 0;        // last measured frames per second
  uint32_t fpsFrames = 0;       // frames in the current measurement window
  uint32_t fpsWindowStart = 0;  // clock reading at which the window began
  int32_t paced = 0;            // 1: "Limit FPS" with vsync, one drawn frame per refresh
  uint32_t nextFrame = 0;       // paced: clock time at which the next show frame starts
  uint64_t framesDrawn = 0;     // paced: frames drawn and presented
  uint64_t framesUnseen = 0;    // paced: frames stepped without being shown
  uint32_t stalls = 0;          // paced: times the loop fell so far behind that it resumed from now
  uint32_t refreshMs = 16;      // paced: the display's refresh interval, which bounds a pass's unseen steps
  uint32_t slowPasses = 0;      // paced: passes that could not step the frames due and let the show lag
  bool startLater = false;      // the run starts at startAt (see RunLoopCatchUp)
  ShowPosition startAt;
  // On the way to startAt, the first frame at each of these (ascending, all before startAt) is
  // drawn in full and handed to `still` before the show moves on.
  std::vector<ShowPosition> stillsAt;
  void (*still)() = nullptr;
  void (*afterFirstDraw)() = nullptr;  // called once, after the first frame drawn, before it is shown
  ShowFrame frame;              // what the last frame stepped did
};

// How far behind its frames the paced loop may fall before it resumes from the present instead
// of stepping through the backlog (the process was stopped, the machine slept).
constexpr uint32_t kRunLoopStallMs = 250;
// Most frames stepped unseen before one is drawn.
constexpr int kRunLoopMostUnseen = 32;
// Most frames a late start steps through (the whole show is about 42,000).
constexpr uint64_t kRunLoopCatchUpLimit = 200000;

// What a paced pass does with a frame (tests replace them).
struct RunLoopFrameHooks {
  void (*draw)();     // draws a frame in full (the timeline and the frame rate)
  void (*unseen)();   // steps a frame no refresh will show
  void (*present)();  // shows the frame drawn; with vsync this waits for the refresh
};

extern RunLoopState runLoop;

// Plays the show. 0 when the GL window failed to open, 1 when the music library failed to
// initialise, else the quit request's code.
int32_t DemoRun(void* instance, void* previousInstance, char* commandLine, int showCommand);

// One frame's bookkeeping before the timeline runs: counts the frame, closes the measurement
// window once more than 1000 ms have passed, and returns the frame's deadline.
uint32_t RunLoopFrameStart();
// The limiter without vsync: sleeps until the clock reaches the deadline. The comparison is of
// the signed difference, so a deadline or a clock that wrapped past zero is still waited for
// exactly, never for 49 days.
void RunLoopLimit(uint32_t deadline);
// One pass of the paced loop ("Limit FPS" with vsync): each show frame lasts its own frame
// period of clock time; of the frames that have started by now, all but the newest are stepped
// unseen and the newest is drawn and presented (once per refresh when vsync holds the swap).
// When no frame has started yet it sleeps until one does and draws nothing. After a stall of
// more than kRunLoopStallMs it resumes from the present. Stepping unseen stops once it has
// taken a refresh interval (runLoop.refreshMs): a machine too slow to step the frames of a
// refresh within it draws the frame it reached and goes on from the present, so the section runs
// slow, as it does without vsync, instead of falling ever further behind. Returns the frames
// drawn (0 or 1).
int RunLoopPacedPass(const RunLoopFrameHooks& hooks);
// Brings the show forward unseen from where it stands to the first frame at or past `target`,
// the way frame-exact capture runs it: each frame is a session step with rendered music
// (ShowSessionRenderMusic; the music is dropped) that draws only what the target reads of it. Needs the virtual clock and a running
// host-driven output. Stops after `limit` frames (a position the show never reaches); `yield`,
// when set, is called about ten times a second. Returns the frames stepped.
uint64_t RunLoopCatchUp(const ShowPosition& target, uint64_t limit, void (*yield)());
// One frame of a late start, counted as the run loop counts frames: a session step drawn in
// full (`drawn`: a still, to be read before the next frame) or unseen.
void RunLoopLateFrame(bool drawn);
// Draws one frame (timeline, optional frame rate) and swaps.
void RunLoopDrawFrame();
void RunLoopReset();
