// Kestralune's program entry: brings up the host layer, finds the data, and hands over to
// WinMain as the show expects.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/startup.h"
#include "app/web_page.h"
#include "demo/show_session.h"
#include "platform/host.h"
#include "platform/window.h"

namespace {

// With no demo.qxd in the current directory, start in the installed data folder (where the
// build put it, or beside the program's bin folder when the install was moved), or else the
// program's own folder, as a desktop shortcut's "start in" would. A demo.qxd here that opens
// but cannot serve (a FIFO, a folder, a file too big) is kept, and what is wrong with it is said.
void FindData() {
  std::vector<std::string> places;
#ifdef KESTRALUNE_DATA_DIR
  places.push_back(KESTRALUNE_DATA_DIR);
#endif
  for (const std::string& place : ShowDataPlaces()) places.push_back(place);
  std::string problem;
  if (ShowFindData(places, &problem) == kDataUnusableHere)
    std::fprintf(stderr, "kestralune: demo.qxd %s\n", problem.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::puts("usage: kestralune\n"
                "Opens the launcher; \"Run DEMO\" plays the show. In the show: Escape or F12 ends it,\n"
                "Enter shows the frame rate. Settings: $XDG_CONFIG_HOME/kestralune/settings.ini.");
      return 0;
    }
  }
  const char* why = nullptr;
  if (!PlatformInit(&why)) {
    std::fprintf(stderr, "kestralune: cannot open a window: %s\n", why ? why : "no display");
    return 1;
  }
  FindData();
  WebPageSetUp();
  char commandLine[] = "";
  int result = WinMain(nullptr, nullptr, commandLine, 1);
  PlatformQuit();
  HostPageShowEnded(result);
  return result;
}
