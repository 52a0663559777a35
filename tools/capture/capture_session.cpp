// The show session run headless with a virtual clock and host-driven sound, opened as the
// program's start-up and run loop open it.
#include "capture_session.h"

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/gl_window.h"
#include "demo/assets.h"
#include "demo/demo_state.h"
#include "platform/clock.h"
#include "platform/headless_gl.h"
#include "platform/sound.h"

CaptureSession captureSession;

namespace {

double SecondsSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The modules into their slots, as the start-up loads them. A module that cannot be loaded
// ends the capture with what was found and what is wrong; one that plays only silence is
// warned about on stderr.
bool LoadModules(std::string* error) {
  for (int slot = 0; slot < 3; ++slot) {
    std::string report;
    if (!ShowLoadSong(slot, &report)) {
      *error = report;
      return false;
    }
    if (!report.empty()) std::fprintf(stderr, "kestralune-capture: %s\n", report.c_str());
  }
  return true;
}

}  // namespace

bool CaptureSessionOpen(const SessionConfig& config, std::string* error) {
  captureSession = CaptureSession{};
  captureSession.config = config;

  SoundSetOutputMode(SoundOutputHost);
  if (!LoadModules(error)) return false;
  const int drawWidth = config.width * config.ssaa, drawHeight = config.height * config.ssaa;
  if (!HeadlessGlOpen(drawWidth, drawHeight, config.bits)) {
    *error = "cannot open a headless GL context of " + std::to_string(drawWidth) + "x" +
             std::to_string(drawHeight) + "x" + std::to_string(config.bits);
    return false;
  }
  captureSession.open = true;
  // As the GL window opens: projection for the client size, then the initial state.
  GlWindowProjection(drawWidth, drawHeight);
  InitialGlState();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  glFinish();

  auto t0 = std::chrono::steady_clock::now();
  LoadAllAssets();
  glFinish();
  captureSession.loadSeconds = SecondsSince(t0);

  if (!FSOUND_Init(config.mixRate, 64, 0)) {
    *error = "cannot start the sound output";
    return false;
  }
  ClockSetVirtual(true, 0);
  ShowSessionRenderMusic(config.mixRate, config.refreshHz);
  showSession.phaseHook = config.phaseHook;
  ShowSessionStartMusic();
  return true;
}

namespace {

// Reads a w x h frame as RGB rows, top row first.
void ReadFrameRows(uint8_t* rgb, int w, int h) {
  const size_t stride = static_cast<size_t>(w) * 3;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb);
  // GL's rows run bottom up: swap them top first.
  for (int y = 0; y < h / 2; ++y) {
    uint8_t* a = rgb + y * stride;
    std::swap_ranges(a, a + stride, rgb + (h - 1 - y) * stride);
  }
}

}  // namespace

void CaptureSessionReadPixels(uint8_t* rgb) {
  const int w = captureSession.config.width, h = captureSession.config.height;
  const int n = captureSession.config.ssaa;
  if (n <= 1) {
    ReadFrameRows(rgb, w, h);
    return;
  }
  std::vector<uint8_t>& large = captureSession.large;
  large.resize(static_cast<size_t>(w) * n * h * n * 3);
  ReadFrameRows(large.data(), w * n, h * n);
  const size_t largeStride = static_cast<size_t>(w) * n * 3;
  const uint32_t cells = static_cast<uint32_t>(n * n);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < 3; ++k) {
        uint32_t sum = 0;
        for (int dy = 0; dy < n; ++dy) {
          const uint8_t* row = large.data() + (static_cast<size_t>(y) * n + dy) * largeStride;
          for (int dx = 0; dx < n; ++dx) sum += row[(static_cast<size_t>(x) * n + dx) * 3 + k];
        }
        rgb[(static_cast<size_t>(y) * w + x) * 3 + k] = static_cast<uint8_t>((sum + cells / 2) / cells);
      }
}

void CaptureSessionClose() {
  if (captureSession.open) {
    FreeAllAssets();
    HeadlessGlClose();
  }
  ShowSessionClose();
  ClockSetVirtual(false);
  captureSession.open = false;
}
