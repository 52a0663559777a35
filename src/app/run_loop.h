// The demo run: opening the GL window, loading, starting the music, the frame loop with its
// frame-rate measurement and limiter, and the end of the run.
#pragma once
#include <cstdint>

struct RunLoopState {
  uint32_t fpsValue = 0;        // last measured frames per second
  uint32_t fpsFrames = 0;       // frames in the current measurement window
  uint32_t fpsWindowStart = 0;  // clock reading at which the window began
};

extern RunLoopState runLoop;

// Plays the show. 0 when the GL window failed to open, 1 when the music library failed to
// initialise, else the quit request's code.
int32_t DemoRun(void* instance, void* previousInstance, char* commandLine, int showCommand);

// One frame's bookkeeping before the timeline runs: counts the frame, closes the measurement
// window once more than 1000 ms have passed, and returns the frame's deadline.
uint32_t RunLoopFrameStart();
// The limiter: busy-waits until the clock reaches the deadline (unsigned comparison).
void RunLoopLimit(uint32_t deadline);
// Draws one frame (timeline, optional frame rate) and swaps.
void RunLoopDrawFrame();
void RunLoopReset();
