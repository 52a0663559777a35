// Kestralune's program entry: brings up the host layer, finds the data, and hands over to
// WinMain as the show expects.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/startup.h"
#include "app/web_page.h"
#include "data/archive.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/settings_file.h"
#include "platform/window.h"

namespace {

bool HasArchive(const std::string& dir) {
  return DataFileProblem((dir + "/demo.qxd").c_str(), kMaxArchiveSize).empty();
}

// With no demo.qxd in the current directory, start in the installed data folder (where the
// build put it, or beside the program's bin folder when the install was moved), or else the
// program's own folder, as a desktop shortcut's "start in" would. A demo.qxd here that opens
// but cannot serve (a FIFO, a folder, a file too big) is kept, and what is wrong with it is said.
void FindData() {
  if (FileReadable("demo.qxd")) {
    const std::string problem = DataFileProblem("demo.qxd", kMaxArchiveSize);
    if (!problem.empty()) std::fprintf(stderr, "kestralune: demo.qxd %s\n", problem.c_str());
    return;
  }
  std::vector<std::string> candidates;
#ifdef KESTRALUNE_DATA_DIR
  candidates.push_back(KESTRALUNE_DATA_DIR);
#endif
  const std::string dir = ExecutableDirectory();
  if (!dir.empty()) {
    candidates.push_back(dir + "/../share/kestralune");
    candidates.push_back(dir);
  }
  for (const std::string& dir : candidates)
    if (HasArchive(dir) && ChangeDirectory(dir.c_str())) return;
}

}  // namespace

int main(int argc, char** argv) {
  HostAttachTerminal();
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::printf("usage: kestralune\n"
                  "Opens the launcher; \"Run DEMO\" plays the show. In the show: Escape or F12 ends it,\n"
                  "Enter shows the frame rate. Settings: %s\n",
                  SettingsFilePath().c_str());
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
