// The demo run loop.
#include "app/run_loop.h"

#include <GL/gl.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/gl_window.h"
#include "app/settings.h"
#include "demo/assets.h"
#include "demo/demo_state.h"
#include "demo/show_session.h"
#include "demo/timeline.h"
#include "fx/font.h"
#include "platform/clock.h"
#include "platform/gl_host.h"
#include "platform/sound.h"
#include "platform/trace.h"
#include "platform/host.h"
#include "platform/window.h"

RunLoopState runLoop;

void RunLoopReset() { runLoop = RunLoopState{}; }

uint32_t RunLoopFrameStart() {
  runLoop.fpsFrames += 1;
  uint32_t elapsed = timeGetTime() - runLoop.fpsWindowStart;
  uint32_t deadline = timeGetTime() + static_cast<uint32_t>(show.frameMs);
  if (elapsed > 1000) {
    runLoop.fpsValue = runLoop.fpsFrames * 1000 / elapsed;
    runLoop.fpsWindowStart = timeGetTime();
    runLoop.fpsFrames = 0;
  }
  return deadline;
}

void RunLoopLimit(uint32_t deadline) {
  // NOTE: a plain unsigned comparison here once spun for 49.7 days when the clock wrapped past
  // zero during the wait; the signed difference waits exactly across the wrap.
  for (;;) {
    const int32_t left = static_cast<int32_t>(deadline - timeGetTime());
    if (left <= 0) return;
    ClockSleep(static_cast<uint32_t>(left));
  }
}

namespace {

void DrawShowFrame() {
  GlWindowBeginFrame();
  ShowSessionStep(&runLoop.frame, true);
  if (glWindow.showFps & 1) FontPrint(0, 0.0f, 0.0f, "FPS %d", runLoop.fpsValue);
  if (void (*hook)() = runLoop.afterFirstDraw) {
    runLoop.afterFirstDraw = nullptr;
    hook();
  }
}

void StepUnseenFrame() {
  GlWindowBeginFrame();
  ShowSessionStep(&runLoop.frame, false);
}

constexpr RunLoopFrameHooks kShowHooks{DrawShowFrame, StepUnseenFrame, GlWindowPresent};

}  // namespace

int RunLoopPacedPass(const RunLoopFrameHooks& hooks) {
  const uint32_t now = timeGetTime();
  const int32_t lag = static_cast<int32_t>(now - runLoop.nextFrame);
  if (lag > static_cast<int32_t>(kRunLoopStallMs)) {
    runLoop.stalls += 1;
    Trace("the show resumes after %d ms without frames (%u stalls)", lag, runLoop.stalls);
    runLoop.nextFrame = now;
  } else if (lag < 0) {
    ClockSleep(static_cast<uint32_t>(-lag));
    return 0;
  }
  for (int unseen = 0;; ++unseen) {
    // NOTE: as in the plain loop, the period is read before the frame runs: a value the
    // timeline writes governs the next frame.
    const uint32_t period = show.frameMs > 0 ? static_cast<uint32_t>(show.frameMs) : 1u;
    bool newest = static_cast<int32_t>(now - (runLoop.nextFrame + period)) < 0 || unseen >= kRunLoopMostUnseen;
    if (!newest && timeGetTime() - now >= runLoop.refreshMs) {
      // The frames due cost more than the time they last: this one is drawn, and the next
      // starts when it is done rather than in the past.
      newest = true;
      runLoop.slowPasses += 1;
      runLoop.nextFrame = timeGetTime();
    }
    runLoop.nextFrame += period;
    if (!newest) {
      hooks.unseen();
      runLoop.framesUnseen += 1;
      continue;
    }
    RunLoopFrameStart();
    hooks.draw();
    hooks.present();
    runLoop.framesDrawn += 1;
    return 1;
  }
}

void RunLoopLateFrame(bool drawn) {
  RunLoopFrameStart();
  GlWindowBeginFrame();
  ShowSessionStep(&runLoop.frame, drawn);
}

uint64_t RunLoopCatchUp(const ShowPosition& target, uint64_t limit, void (*yield)()) {
  // The target is the next frame seen: the frames before it draw only what reaches it.
  const ShowPosition* nextSeen = showSession.nextSeen;
  showSession.nextSeen = &target;
  // NOTE: a browser's yield waits for its next animation frame; yielding by the wall clock, not
  // by frames, keeps the page answering without making the wait longer than the work.
  constexpr auto kYieldEvery = std::chrono::milliseconds(100);
  auto lastYield = std::chrono::steady_clock::now();
  uint64_t frames = 0;
  for (; frames < limit; ++frames) {
    if (ComparePositions(ShowPositionNow(), target) >= 0) break;
    RunLoopLateFrame(false);
    if (!yield || frames % 16 != 15 || std::chrono::steady_clock::now() - lastYield < kYieldEvery) continue;
    yield();
    lastYield = std::chrono::steady_clock::now();
  }
  showSession.nextSeen = nextSeen;
  return frames;
}

void RunLoopDrawFrame() {
  DrawShowFrame();
  GlWindowPresent();
}

namespace {

// Opens the GL window in the launcher's mode and shows one black frame. False when it failed
// (the viewer has been told).
bool RunLoopOpenWindow() {
  // NOTE: the index is the list's selection read as a signed byte; anything outside the list
  // (no selection) takes the first entry.
  const int32_t index = app.displayModeIndex >= 0 && app.displayModeIndex < kDisplayModeCount ? app.displayModeIndex : 0;
  const DisplayMode& mode = app.displayModes[index];
  if (!GlWindowOpen("KESTRALUNE", mode.width, mode.height, mode.bits, app.fullscreen)) return false;
  GlWindowBeginFrame();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  GlWindowPresent();
  return true;
}

// Tells the viewer the music library's error and asks the window to close.
void RunLoopSoundFailed() {
  MessageBoxShow(glWindow.window, ErrorText(FSOUND_GetError()), "FSOUND", MB_ICONERROR | MB_SYSTEMMODAL);
  WindowSend(glWindow.window, WM_CLOSE);
}

// Re-initialises the music library with the GL window as owner and starts the first module.
// A run that starts later in the show gets there unseen, on the virtual clock with the music
// rendered by the session itself; the device takes the music over at the starting frame.
// False when the library failed to initialise.
bool RunLoopStartMusic(bool later) {
  FSOUND_Close();
  if (later) {
    SoundSetOutputMode(SoundOutputHost);
    ClockSetVirtual(true, timeGetTime());
  }
  FSOUND_SetOutput(settings.output);
  FSOUND_SetDriver(settings.driver);
  FSOUND_SetMixer(settings.mixer);
  FSOUND_SetHWND(glWindow.window);
  if (!FSOUND_Init(settings.outputrate, 64, 0)) {
    RunLoopSoundFailed();
    return false;
  }
  if (later) ShowSessionRenderMusic(SoundGetMixRate(), 0);
  if (!ShowSessionStartMusic())
    MessageBoxShow(glWindow.window, "Can't play music!", "TEST SOUND", MB_ICONINFORMATION | MB_SYSTEMMODAL);
  TimelineStandInMissingSongs();  // a song without its module goes by silently, at its pace
  return true;
}

// A late start: steps unseen to runLoop.startAt, drawing and handing over a still at each of
// runLoop.stillsAt on the way, then gives the music to the device and the real clock. False
// when the device cannot take it.
bool RunLoopCatchUpToStart() {
  void (*yield)() = HostYield;  // a browser page stays alive meanwhile
  uint64_t stepped = 0;
  showSession.musicFrom = &runLoop.startAt;  // the device plays from there on
  for (const ShowPosition& at : runLoop.stillsAt) {
    stepped += RunLoopCatchUp(at, kRunLoopCatchUpLimit, yield);
    RunLoopLateFrame(true);
    stepped += 1;
    if (runLoop.still) runLoop.still();
  }
  stepped += RunLoopCatchUp(runLoop.startAt, kRunLoopCatchUpLimit, yield);
  showSession.musicFrom = nullptr;
  const ShowPosition reached = ShowPositionNow();
  std::fprintf(stderr, "kestralune: the show starts at %s (asked %s) after %llu frames\n",
               FormatPosition(reached).c_str(), FormatPosition(runLoop.startAt).c_str(),
               static_cast<unsigned long long>(stepped));
  const bool moved = SoundMoveToDevice();
  ClockContinueReal();
  ShowSessionHearMusic();
  if (!moved) RunLoopSoundFailed();
  return moved;
}

// "Limit FPS" presents once per display refresh where the swap can wait for it; elsewhere
// each frame is held to its period as before. Without it frames go out as fast as drawn.
void RunLoopChoosePacing() {
  runLoop.fpsWindowStart = timeGetTime();
  runLoop.paced = app.limitFps && HostGlSwapInterval(1) ? 1 : 0;
  if (!app.limitFps) HostGlSwapInterval(0);
  runLoop.nextFrame = timeGetTime();
  if (runLoop.paced) {
    const int hz = HostWindowRefreshRate(glWindow.window);
    runLoop.refreshMs = hz > 0 ? static_cast<uint32_t>((1000 + hz - 1) / hz) : 16u;
    const std::string rate = hz > 0 ? " at " + std::to_string(hz) + " Hz" : " (refresh rate unknown)";
    Trace("frame pacing: vsync%s; frames between refreshes are stepped unseen", rate.c_str());
  } else {
    Trace("frame pacing: %s",
          app.limitFps ? "no vsync; each frame is held to its period" : "none; frames go out as drawn");
  }
}

// The frame loop: drains the messages, waits while minimised, else steps and shows frames.
// Returns the quit request's code.
int32_t RunLoopFrames() {
  Message message{};
  for (;;) {
    bool quit = false;
    while (MessagePeek()) {
      if (!MessageGet(&message)) {
        quit = true;
        break;
      }
      MessageDispatch(message);
    }
    if (quit) break;
    if (!glWindow.windowActive) {
      MessageWait();
      continue;
    }
    if (runLoop.paced) {
      RunLoopPacedPass(kShowHooks);
      continue;
    }
    uint32_t deadline = RunLoopFrameStart();
    RunLoopDrawFrame();
    if (app.limitFps) RunLoopLimit(deadline);
  }
  return static_cast<int32_t>(message.wParam);
}

}  // namespace

int32_t DemoRun(void* instance, void* previousInstance, char* commandLine, int showCommand) {
  (void)instance;
  (void)previousInstance;
  (void)commandLine;
  (void)showCommand;
  if (!RunLoopOpenWindow()) return 0;
  LoadAllAssets();
  const bool later = runLoop.startLater;
  if (!RunLoopStartMusic(later)) return 1;
  if (later && !RunLoopCatchUpToStart()) return 1;
  RunLoopChoosePacing();
  const uint32_t realStart = timeGetTime();
  const uint64_t framesStart = showSession.frameCount, unitsStart = showSession.now;
  const int32_t code = RunLoopFrames();
  // What the pacing achieved: held to their periods, the frames' periods add up to no more
  // than the time that passed; unlimited frames outrun it.
  Trace("frames: %llu stepped (%llu unseen, %u passes slowed) in %u ms; their periods add up to %llu ms",
        static_cast<unsigned long long>(showSession.frameCount - framesStart),
        static_cast<unsigned long long>(runLoop.framesUnseen), runLoop.slowPasses, timeGetTime() - realStart,
        static_cast<unsigned long long>((showSession.now - unitsStart) / showSession.unitsPerMs));
  FreeAllAssets();
  GlWindowClose();
  SettingsSave();
  ShowSessionClose();
  return code;
}
