// kestralune-icon [--size N] <file.png>: writes the program's icon (the launcher's bee, drawn
// by the forge at N × N pixels, 32 by default) as a PNG for the desktop entry.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "picture_launcher.h"
#include "platform/headless_gl.h"

int main(int argc, char** argv) {
  const char* const usage = "usage: kestralune-icon [--size N] <file.png>   (N from 16 to 1024)\n";
  int size = kLauncherIconSize;
  int arg = 1;
  if (argc == 4 && std::strcmp(argv[1], "--size") == 0) {
    char* end = nullptr;
    const long n = std::strtol(argv[2], &end, 10);
    if (*end != '\0' || n < 16 || n > 1024) {
      std::fprintf(stderr, "kestralune-icon: bad size '%s'\n%s", argv[2], usage);
      return 2;
    }
    size = int(n);
    arg = 3;
  }
  if (argc != arg + 1 || std::strcmp(argv[arg], "--help") == 0) {
    std::fputs(usage, argc == arg + 1 ? stdout : stderr);
    return argc == arg + 1 ? 0 : 2;
  }
  const std::vector<uint8_t> icon = PaintBeeIcon(size);
  if (!WritePng(argv[arg], icon.data(), size, size, 4)) {
    std::fprintf(stderr, "kestralune-icon: cannot write %s\n", argv[arg]);
    return 1;
  }
  return 0;
}
