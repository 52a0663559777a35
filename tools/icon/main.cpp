// kestralune-icon [--size N] <file.png | file.ico>: writes the program's icon (the launcher's
// bee, drawn by the forge at N x N pixels, 32 by default) as a PNG for the desktop entry, or as a
// Windows icon (32 x 32 and 16 x 16, 32-bit with alpha) for the Windows program's resources.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/byte_order.h"
#include "picture_launcher.h"
#include "platform/headless_gl.h"

namespace {

constexpr int kSize = 32;  // the Windows icon's larger image

// The RGBA picture halved by averaging 2 x 2 blocks (colour weighted by alpha).
std::vector<uint8_t> Halve(const uint8_t* rgba, int size) {
  const int half = size / 2;
  std::vector<uint8_t> out(size_t(half) * half * 4);
  for (int y = 0; y < half; ++y) {
    for (int x = 0; x < half; ++x) {
      uint32_t sum[4] = {0, 0, 0, 0};
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          const uint8_t* p = rgba + (size_t(2 * y + dy) * size + 2 * x + dx) * 4;
          for (int c = 0; c < 3; ++c) sum[c] += uint32_t(p[c]) * p[3];
          sum[3] += p[3];
        }
      }
      uint8_t* q = out.data() + (size_t(y) * half + x) * 4;
      for (int c = 0; c < 3; ++c) q[c] = uint8_t(sum[3] ? (sum[c] + sum[3] / 2) / sum[3] : 0);
      q[3] = uint8_t((sum[3] + 2) / 4);
    }
  }
  return out;
}

// One icon image: a 32-bit BGRA device-independent bitmap, bottom row first, of twice the
// height (colour then the 1-bit mask, all clear: the alpha channel decides).
std::vector<uint8_t> IconImage(const uint8_t* rgba, int size) {
  std::vector<uint8_t> dib;
  const uint32_t maskStride = uint32_t((size + 31) / 32 * 4);
  AppendLe32(dib, 40);
  AppendLe32(dib, uint32_t(size));
  AppendLe32(dib, uint32_t(size * 2));
  AppendLe16(dib, 1);   // planes
  AppendLe16(dib, 32);  // bits per pixel
  AppendLe32(dib, 0);   // no compression
  AppendLe32(dib, uint32_t(size * size * 4) + maskStride * uint32_t(size));
  for (int i = 0; i < 4; ++i) AppendLe32(dib, 0);
  for (int y = size - 1; y >= 0; --y) {
    for (int x = 0; x < size; ++x) {
      const uint8_t* p = rgba + (size_t(y) * size + x) * 4;
      dib.insert(dib.end(), {p[2], p[1], p[0], p[3]});
    }
  }
  dib.insert(dib.end(), maskStride * size_t(size), 0);
  return dib;
}

bool WriteIco(const char* path, const uint8_t* rgba) {
  const std::vector<uint8_t> small = Halve(rgba, kSize);
  const std::vector<std::vector<uint8_t>> images = {IconImage(rgba, kSize), IconImage(small.data(), kSize / 2)};
  const int sizes[] = {kSize, kSize / 2};
  std::vector<uint8_t> ico;
  AppendLe16(ico, 0);
  AppendLe16(ico, 1);  // an icon
  AppendLe16(ico, uint32_t(images.size()));
  uint32_t offset = uint32_t(6 + 16 * images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    ico.push_back(uint8_t(sizes[i]));
    ico.push_back(uint8_t(sizes[i]));
    ico.push_back(0);  // no palette
    ico.push_back(0);
    AppendLe16(ico, 1);
    AppendLe16(ico, 32);
    AppendLe32(ico, uint32_t(images[i].size()));
    AppendLe32(ico, offset);
    offset += uint32_t(images[i].size());
  }
  for (const auto& image : images) ico.insert(ico.end(), image.begin(), image.end());
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  bool ok = std::fwrite(ico.data(), 1, ico.size(), f) == ico.size();
  ok = std::fclose(f) == 0 && ok;
  return ok;
}

bool EndsWith(const std::string& s, const char* suffix) {
  const size_t n = std::strlen(suffix);
  return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* const usage =
      "usage: kestralune-icon [--size N] <file.png | file.ico>   (N from 16 to 1024, PNG only)\n";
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
  const std::string path = argv[arg];
  bool ok = false;
  if (EndsWith(path, ".ico")) {
    ok = WriteIco(path.c_str(), PaintBeeIcon(kSize).data());
  } else {
    const std::vector<uint8_t> icon = PaintBeeIcon(size);
    ok = WritePng(path.c_str(), icon.data(), size, size, 4);
  }
  if (!ok) {
    std::fprintf(stderr, "kestralune-icon: cannot write %s\n", path.c_str());
    return 1;
  }
  return 0;
}
