// Start-up and the launcher's message loop.
#include "app/startup.h"

#include <cstdio>
#include <cstdlib>

#include "app/app_state.h"
#include "app/launcher.h"
#include "app/launcher_art.h"
#include "app/run_loop.h"
#include "app/settings.h"
#include "data/archive.h"
#include "demo/demo_state.h"
#include "platform/dialog.h"
#include "platform/launcher_view.h"
#include "platform/sound.h"
#include "platform/window.h"

const char* const kSongNames[3] = {"sredina.xm", "njihanje.xm", "gipsi.xm"};

std::string SongLoadReport(const char* name, const uint8_t* module, uint32_t size, bool loaded) {
  const std::string song = std::string("the music module ") + name;
  if (!module) return "cannot load " + song + ": " + DescribeMember(name).text;
  if (!loaded) {
    return "cannot load " + song + ": " + DescribeMember(name).text +
           " is not a module the music library can read";
  }
  if (SoundDataIsSilent(module, static_cast<int>(size))) {
    return "warning: " + song + " plays only silence; " + DescribeMember(name).text +
           " may be cut short";
  }
  return "";
}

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
    uint8_t* module = LoadMember(kSongNames[slot]);
    const uint32_t size = module ? GetMemberSize(kSongNames[slot]) : 0;
    if (module) show.songHandles[slot] = FMUSIC_LoadSongMemory(module, static_cast<int>(size));
    const bool loaded = module && show.songHandles[slot];
    // The box says what the show always said; what was found and what is wrong go to stderr.
    const std::string report = SongLoadReport(kSongNames[slot], module, size, loaded);
    if (!report.empty()) std::fprintf(stderr, "kestralune: %s\n", report.c_str());
    if (!loaded)
      MessageBoxShow(app.launcherWindow, "Can't load music!", "TEST SOUND", MB_ICONINFORMATION | MB_SYSTEMMODAL);
    std::free(module);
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
