// Kestralune's program entry: brings up the host layer, finds the data, and hands over to
// WinMain as the show expects.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/startup.h"
#include "platform/window.h"

namespace {

bool HasArchive(const std::string& dir) { return access((dir + "/demo.qxd").c_str(), R_OK) == 0; }

// With no demo.qxd in the current directory, start in the installed data folder, or else the
// program's own folder, as a desktop shortcut's "start in" would.
void FindData() {
  if (access("demo.qxd", R_OK) == 0) return;
#ifdef KESTRALUNE_DATA_DIR
  if (HasArchive(KESTRALUNE_DATA_DIR) && chdir(KESTRALUNE_DATA_DIR) == 0) return;
#endif
  char exe[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return;
  exe[n] = '\0';
  std::string dir(exe);
  dir = dir.substr(0, dir.find_last_of('/'));
  if (HasArchive(dir) && chdir(dir.c_str()) != 0) return;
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
    std::fprintf(stderr, "kestralune: no display available (%s)\n", why ? why : "unknown reason");
    return 1;
  }
  FindData();
  char commandLine[] = "";
  int result = WinMain(nullptr, nullptr, commandLine, 1);
  PlatformQuit();
  return result;
}
