// The demo run loop.
#include "app/run_loop.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/app_state.h"
#include "app/gl_window.h"
#include "app/settings.h"
#include "demo/assets.h"
#include "demo/demo_state.h"
#include "demo/timeline.h"
#include "fx/font.h"
#include "platform/clock.h"
#include "platform/gl_host.h"
#include "platform/sound.h"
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
  Timeline();
  if (glWindow.showFps & 1) FontPrint(0, 0.0f, 0.0f, "FPS %d", runLoop.fpsValue);
  if (void (*hook)() = runLoop.afterFirstDraw) {
    runLoop.afterFirstDraw = nullptr;
    hook();
  }
}

void StepUnseenFrame() {
  GlWindowBeginFrame();
  TimelineUnseen();
}

constexpr RunLoopFrameHooks kShowHooks{DrawShowFrame, StepUnseenFrame, GlWindowPresent};

}  // namespace

int RunLoopPacedPass(const RunLoopFrameHooks& hooks) {
  const uint32_t now = timeGetTime();
  const int32_t lag = static_cast<int32_t>(now - runLoop.nextFrame);
  if (lag > static_cast<int32_t>(kRunLoopStallMs)) {
    runLoop.stalls += 1;
    if (std::getenv("KESTRALUNE_TRACE"))
      std::fprintf(stderr, "the show resumes after %d ms without frames (%u stalls)\n", lag, runLoop.stalls);
    runLoop.nextFrame = now;
  } else if (lag < 0) {
    ClockSleep(static_cast<uint32_t>(-lag));
    return 0;
  }
  for (int unseen = 0;; ++unseen) {
    // NOTE: as in the plain loop, the period is read before the frame runs: a value the
    // timeline writes governs the next frame.
    const uint32_t period = show.frameMs > 0 ? static_cast<uint32_t>(show.frameMs) : 1u;
    const bool newest = static_cast<int32_t>(now - (runLoop.nextFrame + period)) < 0 || unseen >= kRunLoopMostUnseen;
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
  // As the run loop: the period is read before the frame runs.
  const uint32_t period = show.frameMs > 0 ? static_cast<uint32_t>(show.frameMs) : 0u;
  RunLoopFrameStart();
  if (drawn) {
    GlWindowBeginFrame();
    Timeline();
  } else {
    StepUnseenFrame();
  }
  // NOTE: the music due is counted from the start of the late start, not per frame, so that
  // periods whose samples are not whole numbers round as the capture tool rounds them.
  runLoop.lateMs += period;
  ClockAdvance(period);
  const uint64_t due = runLoop.lateMs * static_cast<uint64_t>(SoundGetMixRate()) / 1000;
  runLoop.lateAudio.resize(static_cast<size_t>(due - runLoop.lateRendered) * 2);
  SoundRender(runLoop.lateAudio.data(), static_cast<int>(due - runLoop.lateRendered));
  runLoop.lateRendered = due;
}

uint64_t RunLoopCatchUp(const ShowPosition& target, uint64_t limit, void (*yield)()) {
  uint64_t frames = 0;
  for (; frames < limit; ++frames) {
    if (ComparePositions(ShowPositionNow(), target) >= 0) break;
    RunLoopLateFrame(false);
    if (yield && frames % 64 == 63) yield();
  }
  return frames;
}

void RunLoopDrawFrame() {
  DrawShowFrame();
  GlWindowPresent();
}

int32_t DemoRun(void* instance, void* previousInstance, char* commandLine, int showCommand) {
  (void)instance;
  (void)previousInstance;
  (void)commandLine;
  (void)showCommand;
  // NOTE: the index is the list's selection read as a signed byte; anything outside the list
  // (no selection) takes the first entry.
  const int32_t index = app.displayModeIndex >= 0 && app.displayModeIndex < kDisplayModeCount ? app.displayModeIndex : 0;
  const DisplayMode& mode = app.displayModes[index];
  if (!GlWindowOpen("KESTRALUNE", mode.width, mode.height, mode.bits, app.fullscreen)) return 0;

  GlWindowBeginFrame();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  GlWindowPresent();

  LoadAllAssets();

  // A run that starts later in the show gets there unseen, on the virtual clock with the music
  // rendered by the loop itself; the device takes the music over at the starting frame.
  const bool later = runLoop.startLater;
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
    MessageBoxShow(glWindow.window, ErrorText(FSOUND_GetError()), "FSOUND", MB_ICONERROR | MB_SYSTEMMODAL);
    WindowSend(glWindow.window, WM_CLOSE);
    return 1;
  }
  FMUSIC_SetMasterVolume(show.songHandles[0], 150);
  if (!FMUSIC_PlaySong(show.songHandles[0]))
    MessageBoxShow(glWindow.window, "Can't play music!", "TEST SOUND", MB_ICONINFORMATION | MB_SYSTEMMODAL);
  if (later) {
    void (*yield)() = HostYield;  // a browser page stays alive meanwhile
    uint64_t stepped = 0;
    for (const ShowPosition& at : runLoop.stillsAt) {
      stepped += RunLoopCatchUp(at, kRunLoopCatchUpLimit, yield);
      RunLoopLateFrame(true);
      stepped += 1;
      if (runLoop.still) runLoop.still();
    }
    stepped += RunLoopCatchUp(runLoop.startAt, kRunLoopCatchUpLimit, yield);
    const ShowPosition reached = ShowPositionNow();
    std::fprintf(stderr, "kestralune: the show starts at %s (asked %s) after %llu frames\n",
                 FormatPosition(reached).c_str(), FormatPosition(runLoop.startAt).c_str(),
                 static_cast<unsigned long long>(stepped));
    const bool moved = SoundMoveToDevice();
    ClockContinueReal();
    if (!moved) {
      MessageBoxShow(glWindow.window, ErrorText(FSOUND_GetError()), "FSOUND", MB_ICONERROR | MB_SYSTEMMODAL);
      WindowSend(glWindow.window, WM_CLOSE);
      return 1;
    }
  }
  runLoop.fpsWindowStart = timeGetTime();
  // "Limit FPS" presents once per display refresh where the swap can wait for it; elsewhere
  // each frame is held to its period as before. Without it frames go out as fast as drawn.
  runLoop.paced = app.limitFps && HostGlSwapInterval(1) ? 1 : 0;
  if (!app.limitFps) HostGlSwapInterval(0);
  runLoop.nextFrame = timeGetTime();
  if (std::getenv("KESTRALUNE_TRACE")) {
    if (runLoop.paced) {
      std::fprintf(stderr, "frame pacing: vsync at %d Hz; frames between refreshes are stepped unseen\n",
                   HostWindowRefreshRate(glWindow.window));
    } else {
      std::fprintf(stderr, "frame pacing: %s\n",
                   app.limitFps ? "no vsync; each frame is held to its period" : "none; frames go out as drawn");
    }
  }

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

  FreeAllAssets();
  GlWindowClose();
  SettingsSave();
  for (MusicModule*& song : show.songHandles) {
    FMUSIC_StopSong(song);
    FMUSIC_FreeSong(song);
    song = nullptr;
  }
  FSOUND_Close();
  return static_cast<int32_t>(message.wParam);
}
