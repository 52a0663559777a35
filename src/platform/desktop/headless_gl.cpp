// A headless GL context over SDL (on the platform's headless driver: HeadlessVideoDriver) and a
// small PNG writer for stills, for the capture tool and the tests of the desktop platforms.
#include "platform/headless_gl.h"
#include "platform/gl_host.h"

#include <SDL.h>
#include <GL/gl.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <zlib.h>

namespace {
// The single hidden window and its context for the whole process. Both are null while closed,
// which is how HeadlessGlOpen tells that it is already open.
struct HeadlessState {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
};
HeadlessState headless;
}  // namespace

void HeadlessEnvironment() {
  // The overwrite flag 0 keeps any driver the user has already set in the environment.
  if (const char* driver = HeadlessVideoDriver()) SDL_setenv("SDL_VIDEODRIVER", driver, 0);
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
}

bool HeadlessGlOpen(int width, int height, int colourBits) {
  // A second open returns true without comparing the size or colour depth asked for with the open
  // one.
  if (headless.context) return true;
  if (const char* driver = HeadlessVideoDriver()) SDL_setenv("SDL_VIDEODRIVER", driver, 0);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  // 16 colour bits asks for 5-6-5 channels; any other value asks for 8 bits per channel.
  int channel = colourBits == 16 ? 5 : 8;
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, channel);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, colourBits == 16 ? 6 : 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, channel);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  headless.window = SDL_CreateWindow("kestralune-headless", 0, 0, width, height,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!headless.window) return false;
  HostGlPrepareDriver();
  headless.context = SDL_GL_CreateContext(headless.window);
  if (!headless.context || SDL_GL_MakeCurrent(headless.window, headless.context) != 0) {
    // Close resets both handles, so a failed open leaves nothing behind and the next open starts
    // afresh.
    HeadlessGlClose();
    return false;
  }
  glViewport(0, 0, width, height);
  return true;
}

void HeadlessGlClose() {
  if (headless.context) SDL_GL_DeleteContext(headless.context);
  if (headless.window) SDL_DestroyWindow(headless.window);
  headless = HeadlessState{};
}

std::vector<uint8_t> HeadlessGlReadPixels(int width, int height) {
  std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 3);
  // Alignment 1 keeps rows tightly packed at width*3 bytes. With the default of 4, a width of 5
  // (15 bytes) would be padded to 16 and no longer match the buffer's size.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
  // GL reads bottom row first; flip to top row first.
  size_t stride = static_cast<size_t>(width) * 3;
  std::vector<uint8_t> line(stride);
  // Swaps row y with row height-1-y through a one-row buffer. With an odd height the middle row
  // stays where it is.
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = rows.data() + y * stride;
    uint8_t* b = rows.data() + (height - 1 - y) * stride;
    std::memcpy(line.data(), a, stride);
    std::memcpy(a, b, stride);
    std::memcpy(b, line.data(), stride);
  }
  return rows;
}

namespace {
// Writes four bytes, most significant first, as PNG stores every length and number; 13 becomes 00
// 00 00 0D.
void PutBigEndian(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}
void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  PutBigEndian(out, static_cast<uint32_t>(data.size()));
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  // The CRC covers the type and the data but not the length, which is why it starts at `start`.
  uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
  PutBigEndian(out, static_cast<uint32_t>(crc));
}
}  // namespace

bool WritePng(const char* path, const uint8_t* rgb, int width, int height, int channels) {
  // Only 3 or 4 channels are accepted, matching colour types 2 and 6 in the header.
  if (channels != 3 && channels != 4) return false;
  std::vector<uint8_t> raw;
  size_t stride = static_cast<size_t>(width) * channels;
  raw.reserve((stride + 1) * height);
  for (int y = 0; y < height; ++y) {
    // PNG wants a filter byte before every scan line. A zero byte costs one byte per row and needs
    // no prediction.
    raw.push_back(0);  // filter: none
    raw.insert(raw.end(), rgb + y * stride, rgb + (y + 1) * stride);
  }
  // compressBound is the largest size compress2 can produce; packedSize then comes back as the
  // real size and the buffer is cut to it.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
    return false;
  packed.resize(packedSize);

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutBigEndian(header, static_cast<uint32_t>(width));
  PutBigEndian(header, static_cast<uint32_t>(height));
  // 8-bit RGB (colour type 2) or RGBA (6), no interlace.
  header.insert(header.end(), {8, static_cast<uint8_t>(channels == 4 ? 6 : 2), 0, 0, 0});
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", packed);
  // IEND has no data, so its chunk is just 12 bytes: length, type and CRC.
  PutChunk(png, "IEND", {});

  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  // The result of fclose counts too, because buffered bytes may only reach the file when it
  // closes.
  ok = (std::fclose(f) == 0) && ok;
  return ok;
}
