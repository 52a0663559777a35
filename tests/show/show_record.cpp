// Records the frame log of one whole-show capture at 640 x 480 x 32: from the first frame to two
// seconds after the last fade has ended, as kestralune-capture runs it.
// Usage: show_record DATA_DIR LOG_FILE [EVERY]
// With EVERY, only every EVERY-th frame is drawn in full and logged; the frames between run with
// their pictures skipped, as a video capture runs them.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "capture_session.h"
#include "demo/crash_scene.h"
#include "demo/demo_state.h"
#include "demo/tn_scene.h"
#include "show_log.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: show_record DATA_DIR LOG_FILE [EVERY]\n");
    return 2;
  }
  const uint64_t every = argc == 4 ? std::strtoull(argv[3], nullptr, 10) : 1;
  if (every == 0) {
    std::fprintf(stderr, "show_record: EVERY must be 1 or more\n");
    return 2;
  }
  PictureFilter wanted;
  if (every > 1) wanted = [every](const ShowFrame& next) { return next.index % every == 0; };
  const std::string logPath = argv[2];
  if (chdir(argv[1]) != 0) {
    std::fprintf(stderr, "show_record: cannot enter %s\n", argv[1]);
    return 1;
  }
  SessionConfig config;
  config.width = kLogWidth;
  config.height = kLogHeight;
  std::string error;
  if (!CaptureSessionOpen(config, &error)) {
    std::fprintf(stderr, "show_record: %s\n", error.c_str());
    CaptureSessionClose();
    return 1;
  }

  std::vector<uint8_t> rgb(static_cast<size_t>(kLogWidth) * kLogHeight * 3);
  std::vector<FrameLog> frames;
  frames.reserve(50000);
  const uint64_t limit = SessionUnitsOfMs(20 * 60 * 1000);
  uint64_t endUnits = 0;
  ShowFrame f;
  for (;;) {
    ShowSessionStepFiltered(&f, wanted, kShowFlush);
    if (endUnits && f.start >= endUnits) break;
    if (f.start >= limit) {
      std::fprintf(stderr, "show_record: the show did not end in 20 minutes of show time\n");
      CaptureSessionClose();
      return 1;
    }
    if (!endUnits && f.songStage == 2 && f.fadeLevel == 0) endUnits = f.end + SessionUnitsOfMs(2000);
    if (f.index % every != 0) continue;
    FrameLog log;
    log.index = f.index;
    log.song = f.position.song;
    log.order = f.position.order;
    log.row = f.position.row;
    log.section = f.section;
    log.stage = f.songStage;
    log.fade = f.fadeLevel;
    log.crashBlink = crash.crashBlink;
    log.greetLine = static_cast<int>(tn.greetLine);
    log.greetZ = tn.greetZ;
    log.notesScroll = demo.notesScroll;
    CaptureSessionReadPixels(rgb.data());
    MeasureFrame(rgb.data(), &log);
    if (f.songStage == 2) MeasureNotes(rgb.data(), demo.notesScroll, &log);
    MeasureAudio(f.audio, f.audioFrames, &log);
    frames.push_back(log);
  }
  CaptureSessionClose();
  if (!WriteFrameLog(logPath, frames)) {
    std::fprintf(stderr, "show_record: cannot write %s\n", logPath.c_str());
    return 1;
  }
  std::printf("show_record: %zu frames\n", frames.size());
  return 0;
}
