// kestralune-icon <file.png>: writes the program's icon (the launcher's bee) as a PNG for the
// desktop entry.
#include <cstdio>
#include <cstring>

#include "app/launcher_art.h"
#include "platform/headless_gl.h"

int main(int argc, char** argv) {
  if (argc != 2 || std::strcmp(argv[1], "--help") == 0) {
    std::fprintf(stderr, "usage: kestralune-icon <file.png>\n");
    return argc == 2 ? 0 : 2;
  }
  if (!WritePng(argv[1], LauncherIcon(), 32, 32, 4)) {
    std::fprintf(stderr, "kestralune-icon: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
