// Start-up and the launcher's message loop.
#include "app/startup.h"

#include <cstdio>
#include <string>

#include "app/app_state.h"
#include "app/launcher.h"
#include "app/launcher_art.h"
#include "app/run_loop.h"
#include "app/settings.h"
#include "demo/show_session.h"
#include "platform/dialog.h"
#include "platform/launcher_view.h"
#include "platform/sound.h"
#include "platform/window.h"

bool AppStartup(void* instance, const char* commandLine) {
  (void)instance;
  (void)commandLine;
  SettingsLoad();
  int32_t w = 0, h = 0;
  DesktopSize(&w, &h);
  PositionCheck(&settings.xpos, &settings.ypos, w, h);

  LauncherViewSetArt(LauncherPicture(), LauncherIcon());
  app.launcherWindow = LauncherViewCreate(LauncherProc, 0);
  Dialog* launcher = WindowGetDialog(app.launcherWindow);
  if (!launcher) {
    // Without its window the launcher can never post the quit request: end at once.
    std::fprintf(stderr, "kestralune: cannot open the launcher window\n");
    MessagePostQuit(1);
  } else {
    launcher->WindowShow(false);
    launcher->SetIcon();
    launcher->WindowMove(settings.xpos, settings.ypos);
    launcher->WindowShow(true);
  }

  for (int slot = 0; slot < 3; ++slot) {
    std::string report;
    const bool loaded = ShowLoadSong(slot, &report);
    // The box says what the show always said; what was found and what is wrong go to stderr.
    if (!report.empty()) std::fprintf(stderr, "kestralune: %s\n", report.c_str());
    if (!loaded)
      MessageBoxShow(app.launcherWindow, "Can't load music!", "TEST SOUND", MB_ICONINFORMATION | MB_SYSTEMMODAL);
  }
  return true;
}

int WinMain(void* instance, void* previousInstance, char* commandLine, int showCommand) {
  AppStartup(instance, commandLine);
  Message message{};
  while (MessageGet(&message)) MessageDispatch(message);
  if (app.runDemo == 1) DemoRun(instance, previousInstance, commandLine, showCommand);
  return static_cast<int>(message.wParam);
}
