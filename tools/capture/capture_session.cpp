// The show run frame by frame with a virtual clock and host-driven sound, set up as the
// program's start-up and run loop set it up.
#include "capture_session.h"

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/gl_window.h"
#include "app/run_loop.h"
#include "app/startup.h"
#include "data/archive.h"
#include "demo/assets.h"
#include "demo/demo_state.h"
#include "demo/timeline.h"
#include "platform/clock.h"
#include "platform/headless_gl.h"
#include "platform/sound.h"
#include "sections.h"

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
    uint8_t* module = LoadMember(kSongNames[slot]);
    const uint32_t size = module ? GetMemberSize(kSongNames[slot]) : 0;
    if (module) show.songHandles[slot] = FMUSIC_LoadSongMemory(module, static_cast<int>(size));
    const std::string report = SongLoadReport(kSongNames[slot], module, size, show.songHandles[slot] != nullptr);
    std::free(module);
    if (!show.songHandles[slot]) {
      *error = report;
      return false;
    }
    if (!report.empty()) std::fprintf(stderr, "kestralune-capture: %s\n", report.c_str());
  }
  return true;
}

}  // namespace

uint64_t SessionUnitsOfMs(uint64_t ms) { return ms * captureSession.unitsPerMs; }

uint64_t SessionSampleAt(uint64_t units) {
  return units * static_cast<uint64_t>(captureSession.config.mixRate) / (1000 * captureSession.unitsPerMs);
}

bool CaptureSessionOpen(const SessionConfig& config, std::string* error) {
  captureSession = CaptureSession{};
  captureSession.config = config;
  captureSession.unitsPerMs = config.refreshHz > 0 ? static_cast<uint64_t>(config.refreshHz) : 1;
  captureSession.audio.resize(static_cast<size_t>(config.mixRate) * 2);  // one second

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
  FMUSIC_SetMasterVolume(show.songHandles[0], 150);
  FMUSIC_PlaySong(show.songHandles[0]);
  runLoop.fpsWindowStart = timeGetTime();
  return true;
}

void CaptureSessionFrame(ShowFrame* frame, bool finish, const PictureFilter& wanted) {
  CaptureSession& s = captureSession;
  // As the run loop: the frame period is read before the timeline writes the next one.
  int32_t frameMs = show.frameMs;
  RunLoopFrameStart();
  int stageBefore = demo.songStage;
  frame->index = s.frameCount++;
  frame->frameMs = frameMs;
  frame->position = ShowPositionNow();
  // The frame lasts its period, or one refresh of the modelled display if that is longer.
  uint64_t duration = SessionUnitsOfMs(frameMs > 0 ? static_cast<uint64_t>(frameMs) : 0);
  if (s.config.refreshHz > 0 && duration < 1000) duration = 1000;  // 1000 units = 1/HZ s
  frame->start = s.now;
  frame->end = s.now + duration;

  // A frame nobody looks at only has to leave behind what the next frame reads of it. The
  // next frame is of the same section, bar the first of a section, which starts from a clear.
  const bool picture = !wanted || wanted(*frame);
  const LastFrameUse nextReads = picture        ? kReadsPicture
                                 : s.nextSeen ? TimelineNextReadsToward(s.nextSeen->song, s.nextSeen->order)
                                              : TimelineNextReads();
  FrameConfineBegin(nextReads);
  void (*phase)(int) = s.config.phaseHook;
  auto t0 = std::chrono::steady_clock::now();
  if (phase) phase(1);
  Timeline();
  if (finish) glFinish();
  else glFlush();
  if (phase) phase(0);
  frame->renderSeconds = SecondsSince(t0);
  FrameConfineEnd(nextReads);

  frame->frameMsWritten = show.frameMs;
  frame->songStage = demo.songStage;
  frame->fadeLevel = demo.fadeLevel;
  frame->section = SectionOf(stageBefore, demo.songStage, frame->position.order);

  ClockAdvance(static_cast<uint32_t>(frame->end / s.unitsPerMs - s.now / s.unitsPerMs));
  s.now = frame->end;

  // Exactly the audio due by the frame's end: the remainder carries over to later frames.
  uint64_t due = SessionSampleAt(s.now);
  int count = static_cast<int>(due - s.audioRendered);
  if (static_cast<size_t>(count) * 2 > s.audio.size()) s.audio.resize(static_cast<size_t>(count) * 2);
  if (phase) phase(2);
  SoundRender(s.audio.data(), count);
  if (phase) phase(0);
  frame->audio = s.audio.data();
  frame->audioFrames = count;
  frame->audioStart = s.audioRendered;
  s.audioRendered = due;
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
  for (MusicModule*& song : show.songHandles) {
    FMUSIC_StopSong(song);
    FMUSIC_FreeSong(song);
    song = nullptr;
  }
  FSOUND_Close();
  ClockSetVirtual(false);
  captureSession.open = false;
}
