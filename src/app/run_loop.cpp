// The demo run loop.
#include "app/run_loop.h"

#include <GL/gl.h>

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
  // NOTE: a plain unsigned comparison, as designed: a deadline that wrapped past zero is
  // already reached, so that one frame is not held.
  while (timeGetTime() < deadline) {
  }
}

void RunLoopDrawFrame() {
  GlWindowBeginFrame();
  Timeline();
  if (glWindow.showFps & 1) FontPrint(0, 0.0f, 0.0f, "FPS %d", runLoop.fpsValue);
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

  FSOUND_Close();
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
  runLoop.fpsWindowStart = timeGetTime();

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
