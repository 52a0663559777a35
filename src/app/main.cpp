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
#include "platform/settings_file.h"
#include "platform/window.h"

namespace {

// With no demo.qxd in the current directory, start in the installed data folder (the one
// installed with this program, beside its bin folder, else the one the build installs to), or
// else the program's own folder, as a desktop shortcut's "start in" would. A demo.qxd here that
// opens but cannot serve (a FIFO, a folder, a file too big) is kept, and what is wrong with it
// is said.
void FindData() {
  std::vector<std::string> places = ShowDataPlaces();  // beside the bin folder first, then ...
#ifdef KESTRALUNE_DATA_DIR
  places.insert(places.begin() + (places.empty() ? 0 : 1), KESTRALUNE_DATA_DIR);  // ... the build's
#endif
  std::string problem;
  if (ShowFindData(places, &problem) == kDataUnusableHere)
    std::fprintf(stderr, "kestralune: demo.qxd %s\n", problem.c_str());
}

const char* const kUsage = "usage: kestralune [--help | --version]\n";

// The command line: only --help and --version, each answered at once. Returns the exit status
// when the program is to stop there, or -1 to go on to the launcher.
int ReadCommandLine(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::printf("%s%s%s%s", kUsage,
                  "Opens the launcher; \"Run DEMO\" plays the show. In the show: Escape or F12 ends it,\n"
                  "Enter shows the frame rate. Settings: ",
                  SettingsFilePath().c_str(),
                  "\n"
                  "  -h, --help    this text\n"
                  "  --version     the program's version\n");
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("kestralune %s\n", KESTRALUNE_VERSION);
      return 0;
    }
    const char* what = argv[i][0] == '-' ? "unknown option" : "unexpected argument";
    std::fprintf(stderr, "kestralune: %s '%s'\n%s", what, argv[i], kUsage);
    return 2;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  HostAttachTerminal();  // --help and --version print in a terminal wherever the program is
  const int status = ReadCommandLine(argc, argv);
  if (status >= 0) return status;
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
