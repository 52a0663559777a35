// The launcher's own window (an offscreen SDL window with its GL context): the position the
// settings keep for it, on a window system that tells where windows are and on one that keeps
// it to itself (Wayland), where the saved position must survive a run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/app_state.h"
#include "app/settings.h"
#include "platform/dialog.h"
#include "platform/launcher_view.h"
#include "platform/window.h"

namespace {

intptr_t NoDialogProc(Window*, uint32_t, uintptr_t, intptr_t) { return 0; }

std::string FileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(LauncherViewPosition, IsSavedWhereKnownAndKeptWhereTheWindowSystemHidesIt) {
  const char* why = nullptr;
  ASSERT_TRUE(PlatformInit(&why)) << why;
  char pattern[] = "/tmp/kestralune-position-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  const std::string file = dir + "/kestralune/settings.ini";
  struct Case {
    bool hidden;
    const char* saved;  // the position in the file afterwards
  };
  for (const Case& c : {Case{false, "xpos=300\nypos=200\n"}, Case{true, "xpos=123\nypos=77\n"}}) {
    SCOPED_TRACE(c.hidden ? "positions hidden" : "positions known");
    ASSERT_EQ(0, std::system(("mkdir -p '" + dir + "/kestralune' && printf '[Settings]\\nxpos=123\\nypos=77\\n' > '" +
                              file + "'").c_str()));
    SettingsReset();
    AppStateReset();
    SettingsLoad();
    app.launcherWindow = LauncherViewCreate(NoDialogProc, 0);
    ASSERT_NE(nullptr, app.launcherWindow);
    Dialog* dialog = WindowGetDialog(app.launcherWindow);
    dialog->WindowMove(settings.xpos, settings.ypos);
    dialog->WindowMove(300, 200);  // where the viewer leaves it, as far as the window system says
    DesktopHidePositions(c.hidden);
    SettingsSave();
    DesktopHidePositions(false);
    EXPECT_NE(std::string::npos, FileText(file).find(c.saved)) << FileText(file);
    LauncherViewDestroy(app.launcherWindow);
    app.launcherWindow = nullptr;
  }
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(0, std::system(("rm -rf '" + dir + "'").c_str()));
  MessageQueueReset();
  PlatformQuit();
}

}  // namespace
