// The capture driver: the show runs from its first frame (the range only decides what is
// written), video frames are sampled at the fixed rate from the show frames, and the sound of
// every written frame goes to the WAV.
#include "capture_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "alloc_hook.h"
#include "bench.h"
#include "data/archive.h"
#include "demo/cues.h"
#include "demo/demo_state.h"
#include "platform/files.h"
#include "platform/headless_gl.h"
#include "platform/sound.h"
#include "progress.h"
#include "stop_signal.h"
#include "video_writer.h"
#include "wav_writer.h"

namespace {

// Why the demo.qxd of `dir` cannot be read, or "" when it can.
std::string ArchiveProblem(const std::string& dir) {
  return DataFileProblem((dir + "/demo.qxd").c_str(), kMaxArchiveSize);
}

// Fails early, before minutes of rendering, when `path` cannot be created; the message names
// it as the user gave it (`given`).
bool CheckWritable(const std::string& path, const std::string& given, std::string* error) {
  bool existed = access(path.c_str(), F_OK) == 0;
  int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0644);
  if (fd < 0) {
    *error = "cannot write " + given + ": " + std::strerror(errno);
    return false;
  }
  close(fd);
  if (!existed) unlink(path.c_str());
  return true;
}

// The current directory, or empty when it cannot be named.
std::string CurrentDirectory() {
  char dir[PATH_MAX];
  return getcwd(dir, sizeof dir) ? std::string(dir) : std::string();
}

// `path` as seen from `dir`: a relative path is joined to it, an absolute or empty one kept.
std::string PathFrom(const std::string& dir, const std::string& path) {
  if (path.empty() || path[0] == '/' || dir.empty()) return path;
  return dir + "/" + path;
}

void PhaseHook(int phase) { AllocSetPhase(static_cast<AllocPhase>(phase)); }

// Where the sound of the capture goes, and the video. The paths are those of the options as
// seen from the directory the capture started in; messages name them as they were given.
struct Outputs {
  bool video = false;
  bool still = false;
  std::string outputPath;  // the video or the still
  VideoWriter writer;
  WavWriter wav;  // only when the sound is asked for on its own
  std::string wavPath;
};

void AbortOutputs(Outputs* out) {
  if (out->video) VideoAbort(&out->writer);
  if (out->wav.file) WavClose(&out->wav);
}

// One capture under way: its outputs, the part of the show it writes (from the --from frame to
// the --to frame or two seconds after the last fade), what it has written and counted so far.
struct Capture {
  const CaptureOptions* options = nullptr;
  Outputs out;
  std::vector<uint8_t> rgb;     // the picture of a frame, when a still or the video wants it
  BenchResult* bench = nullptr;
  Progress progress;
  bool started = false;         // the --from frame has been reached
  uint64_t startUnits = 0, startSample = 0;
  bool ending = false;          // the last fade has ended: stop 2 s later
  uint64_t endUnits = 0, endSample = 0;
  uint64_t videoFrames = 0;
  uint64_t refreshes = 0;       // --present: display refreshes passed so far
  bool stillDone = false;
  uint64_t allocatingFrames = 0, allocsBefore = 0;
  int allocatingSections[kCueCount] = {};
  std::string error;            // the first failure; the capture stops there
  int stopSignal = 0;           // the signal that stopped the capture early, or 0
};

int Fail(const std::string& message) {
  std::fprintf(stderr, "kestralune-capture: %s\n", message.c_str());
  return 1;
}

// Finds the data, opens the session and the outputs. False with `error` set when any of them
// fails; whatever was opened is closed again.
bool OpenCapture(Capture* c) {
  const CaptureOptions& o = *c->options;
  Outputs& out = c->out;
  // NOTE: FindShowData changes into the data directory: the outputs are placed first.
  const std::string startDir = CurrentDirectory();
  out.outputPath = PathFrom(startDir, o.output);
  out.wavPath = PathFrom(startDir, o.wav);
  if (!FindShowData(o.dataDir, &c->error)) return false;
  if (o.countAllocations && !AllocHookAvailable()) {
    c->error = "--count-allocations needs a build without sanitizers";
    return false;
  }
  out.still = o.hasAt || o.frame >= 0;
  out.video = !o.output.empty() && !out.still;
  if (!o.output.empty() && !CheckWritable(out.outputPath, o.output, &c->error)) return false;
  if (out.video && !FfmpegAvailable()) {
    c->error = "ffmpeg is needed for video output and was not found in PATH";
    return false;
  }

  SessionConfig config;
  config.width = o.width;
  config.height = o.height;
  config.bits = o.bits;
  config.refreshHz = o.refreshHz;
  config.ssaa = o.ssaa;
  if (o.countAllocations) config.phaseHook = PhaseHook;
  if (!CaptureSessionOpen(config, &c->error)) {
    CaptureSessionClose();
    return false;
  }

  if (!out.wavPath.empty() && !WavOpen(&out.wav, out.wavPath, config.mixRate))
    c->error = "cannot write " + o.wav + ": " + std::strerror(errno);
  if (c->error.empty() && out.video && !VideoOpen(&out.writer, o.width, o.height, o.fps, config.mixRate, &c->error))
    out.video = false;
  if (!c->error.empty()) {
    AbortOutputs(&out);
    CaptureSessionClose();
    return false;
  }

  if (out.video || out.still) c->rgb.resize(static_cast<size_t>(o.width) * o.height * 3);
  if (o.bench) {
    c->bench = new BenchResult;
    c->bench->loadMs = captureSession.loadSeconds * 1000.0;
  }
  return true;
}

// The progress bar over the estimated show time of the part written.
void StartProgress(Capture* c) {
  const CaptureOptions& o = *c->options;
  double fromMs = o.hasFrom ? EstimateShowMs(o.from, false) : 0.0;
  double toMs = c->out.still ? (o.hasAt ? EstimateShowMs(o.at, false) : 0.0)
                             : (o.hasTo ? EstimateShowMs(o.to, false) : EstimateShowMs(ShowPosition{}, true));
  ProgressStart(&c->progress, toMs - fromMs);
}

// True for the frame the still is taken from.
bool IsStill(const Capture& c, const ShowFrame& frame) {
  const CaptureOptions& o = *c.options;
  return (o.hasAt && ComparePositions(frame.position, o.at) >= 0) ||
         (o.frame >= 0 && frame.index == static_cast<uint64_t>(o.frame));
}

// Video frame k is at startUnits + k/fps s: one is still due before a show frame ending at
// `frameEnd` (or at the end of the capture, if that comes first) shows.
bool VideoFrameDue(const Capture& c, uint64_t frameEnd) {
  const uint64_t limit = c.ending && c.endUnits < frameEnd ? c.endUnits : frameEnd;
  return c.videoFrames * SessionUnitsOfMs(1000) < (limit - c.startUnits) * static_cast<uint64_t>(c.options->fps);
}

// Refresh k of a --present display is at k/HZ s: the show frame it shows is the newest one that
// started by then, so a frame is drawn in full when a refresh falls before its end.
bool RefreshDue(const Capture& c, uint64_t frameEnd) {
  return c.refreshes * SessionUnitsOfMs(1000) < frameEnd * static_cast<uint64_t>(c.options->presentHz);
}

// Only the frames that end up in a still or the video are rasterised in full; the benchmark
// and the allocation count measure every frame as the program draws it, or with --present as
// the paced run loop draws them.
PictureFilter WantedPictures(Capture* c) {
  if (c->options->bench && c->options->presentHz > 0) {
    return [c](const ShowFrame& next) {
      if (!RefreshDue(*c, next.end)) return false;
      while (RefreshDue(*c, next.end)) ++c->refreshes;
      return true;
    };
  }
  if (c->options->bench || c->options->countAllocations) return nullptr;
  return [c](const ShowFrame& next) {
    if (c->out.still) return IsStill(*c, next);
    if (!c->out.video) return false;
    if (!c->started) return ComparePositions(next.position, c->options->from) >= 0;
    return VideoFrameDue(*c, next.end);
  };
}

// A frame that allocated, by the section that drew it.
void CountAllocations(Capture* c, const ShowFrame& f) {
  uint64_t now = AllocCount(AllocDrawing) + AllocCount(AllocSound);
  if (now != c->allocsBefore) {
    ++c->allocatingFrames;
    ++c->allocatingSections[f.section];
  }
  c->allocsBefore = now;
}

// Starts the written part at the --from frame. False when this frame is past it: at the --to
// position, two seconds after the last fade, or (with `error` set) past --max-seconds.
bool WithinCapture(Capture* c, const ShowFrame& f) {
  const CaptureOptions& o = *c->options;
  if (!c->started && ComparePositions(f.position, o.from) >= 0) {
    c->started = true;
    if (c->out.video) showSession.nextSeen = nullptr;  // from here on the video's frames are seen
    c->startUnits = f.start;
    c->startSample = f.audioStart;
  }
  if (c->started && o.hasTo && ComparePositions(f.position, o.to) >= 0) return false;
  if (c->ending && f.start >= c->endUnits) return false;
  if (f.start >= SessionUnitsOfMs(static_cast<uint64_t>(o.maxSeconds * 1000.0))) {
    c->error = "the show did not end within " + std::to_string(static_cast<long>(o.maxSeconds)) +
               " s of show time (see --max-seconds)";
    return false;
  }
  return true;
}

// Writes the PNG still of the frame just drawn.
void TakeStill(Capture* c) {
  const CaptureOptions& o = *c->options;
  CaptureSessionReadPixels(c->rgb.data());
  if (!WritePng(c->out.outputPath.c_str(), c->rgb.data(), o.width, o.height)) c->error = "cannot write " + o.output;
  c->stillDone = true;
}

// Every video frame due before this frame's end shows it. False when ffmpeg stopped.
bool WriteVideoFrames(Capture* c, const ShowFrame& f) {
  bool read = false;
  while (c->out.video && VideoFrameDue(*c, f.end)) {
    if (!read) CaptureSessionReadPixels(c->rgb.data());
    read = true;
    if (!VideoWriteFrame(&c->out.writer, c->rgb.data())) {
      c->error = "ffmpeg stopped taking frames";
      return false;
    }
    ++c->videoFrames;
  }
  return true;
}

// The frame's sound within the written part, to the WAV and the video. False when ffmpeg
// stopped.
bool WriteSound(Capture* c, const ShowFrame& f) {
  uint64_t first = f.audioStart, last = f.audioStart + static_cast<uint64_t>(f.audioFrames);
  if (c->ending && last > c->endSample) last = c->endSample;
  if (first < c->startSample) first = c->startSample;
  if (last <= first) return true;
  const int16_t* sound = f.audio + (first - f.audioStart) * 2;
  const int count = static_cast<int>(last - first);
  if (c->out.wav.file) WavWrite(&c->out.wav, sound, count);
  if (c->out.video && !VideoWriteAudio(&c->out.writer, sound, count)) {
    c->error = "ffmpeg stopped taking the sound";
    return false;
  }
  return true;
}

// Once the last fade has ended, the capture runs two more seconds.
void WatchForTheEnd(Capture* c, const ShowFrame& f) {
  if (c->ending || f.songStage != kSongCount - 1 || f.fadeLevel != 0) return;
  c->ending = true;
  c->endUnits = f.end + SessionUnitsOfMs(2000);
  c->endSample = SessionSampleAt(c->endUnits);
}

// The allocation report: frames that allocated by section, then the hook's own report. Null
// when it cannot be written; the caller frees it.
// NOTE: the report names the GL driver's functions: write it while the driver is still loaded.
char* AllocationReport(const Capture& c, uint64_t showFrames) {
  std::FILE* memory = std::tmpfile();
  if (!memory) return nullptr;
  std::fprintf(memory, "Show frames that allocated: %llu of %llu; by section:",
               static_cast<unsigned long long>(c.allocatingFrames), static_cast<unsigned long long>(showFrames));
  for (int i = 0; i < kCueCount; ++i)
    if (c.allocatingSections[i] > 0) std::fprintf(memory, " %d:%s %d", kCues[i].song, kCues[i].name, c.allocatingSections[i]);
  std::fprintf(memory, "\n");
  AllocReport(memory);
  const long size = std::ftell(memory);
  char* text = size >= 0 ? static_cast<char*>(std::malloc(size_t(size) + 1)) : nullptr;
  std::rewind(memory);
  if (text) text[std::fread(text, 1, size_t(size), memory)] = '\0';
  std::fclose(memory);
  return text;
}

// A capture stopped by SIGINT or SIGTERM: what has been written is closed as whole files (the
// video up to its last frame with its sound, the WAV with its sizes filled in) and named on
// standard error. The exit status is the shell's for the signal: 130 for SIGINT, 143 for SIGTERM.
int FinishStoppedCapture(Capture* c, const ShowFrame& f) {
  const CaptureOptions& o = *c->options;
  Outputs& out = c->out;
  CaptureSessionClose();
  const double seconds = c->started && f.end > c->startUnits
                             ? static_cast<double>(f.end - c->startUnits) / SessionUnitsOfMs(1000)
                             : 0.0;
  char span[64];
  std::snprintf(span, sizeof span, "the first %.1f s", seconds);
  std::vector<std::string> kept;
  std::string problem;
  if (out.video && c->videoFrames > 0) {
    if (VideoFinish(&out.writer, out.outputPath, &problem)) {
      kept.push_back(o.output + " (" + span + ", " + std::to_string(c->videoFrames) + " frames, with the sound)");
    }
    out.video = false;
  }
  if (out.wav.file && c->started) {
    if (WavClose(&out.wav)) kept.push_back(o.wav + " (the sound of " + span + ")");
    else problem = "cannot write " + o.wav;
  }
  AbortOutputs(&out);
  delete c->bench;
  std::string said = kept.empty() ? "nothing was written" : "written so far: ";
  for (size_t i = 0; i < kept.size(); ++i) said += (i ? " and " : "") + kept[i];
  const std::string where = f.index > 0 || c->started ? " at " + FormatPosition(f.position) : " before the first frame";
  std::fprintf(stderr, "kestralune-capture: stopped by %s%s; %s\n", CaptureStopName(c->stopSignal), where.c_str(),
               said.c_str());
  if (!problem.empty()) std::fprintf(stderr, "kestralune-capture: %s\n", problem.c_str());
  return 128 + c->stopSignal;
}

// Closes the session and the outputs and prints what was asked for: the benchmark table, the
// allocation report, the summary line. The exit status.
int FinishCapture(Capture* c, const ShowFrame& f, std::chrono::steady_clock::time_point wallStart) {
  const CaptureOptions& o = *c->options;
  Outputs& out = c->out;
  if (c->error.empty() && out.still && !c->stillDone) c->error = "the position was never reached";
  if (c->error.empty() && !c->started) c->error = "the --from position was never reached";

  uint64_t shownUnits = f.start > c->startUnits ? f.start - c->startUnits : 0;
  if (c->ending && f.start >= c->endUnits) shownUnits = c->endUnits - c->startUnits;
  uint64_t showFrames = f.index + 1;
  char* allocText = o.countAllocations ? AllocationReport(*c, showFrames) : nullptr;
  CaptureSessionClose();

  if (c->error.empty() && out.wav.file && !WavClose(&out.wav)) c->error = "cannot write " + o.wav;
  if (c->error.empty() && out.video) {
    VideoFinish(&out.writer, out.outputPath, &c->error);
    out.video = false;
  }
  if (!c->error.empty()) {
    AbortOutputs(&out);
    delete c->bench;
    std::free(allocText);
    return Fail(c->error);
  }

  if (c->bench) {
    char mode[40];
    std::snprintf(mode, sizeof mode, "%dx%dx%d", o.width, o.height, o.bits);
    BenchPrint(c->bench, mode, c->options->presentHz, stdout);
    delete c->bench;
  }
  if (allocText) std::fputs(allocText, stdout);
  std::free(allocText);
  if (o.stats || c->progress.enabled) {
    double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    double showSeconds = static_cast<double>(shownUnits) / SessionUnitsOfMs(1000);
    std::fprintf(stderr, "%llu show frames, %llu video frames, show time %.1f s, wall time %.1f s (%.2fx), "
                 "LoadAllAssets %.1f ms\n",
                 static_cast<unsigned long long>(showFrames), static_cast<unsigned long long>(c->videoFrames),
                 showSeconds, wallSeconds, wallSeconds > 0 ? showSeconds / wallSeconds : 0.0,
                 captureSession.loadSeconds * 1000.0);
  }
  return 0;
}

}  // namespace

bool FindShowData(const std::string& dataDir, std::string* error) {
  if (!dataDir.empty()) {
    const std::string problem = ArchiveProblem(dataDir);
    if (!problem.empty()) {
      *error = dataDir + "/demo.qxd " + problem;
      return false;
    }
    if (chdir(dataDir.c_str()) != 0) {
      *error = "cannot enter " + dataDir + ": " + std::strerror(errno);
      return false;
    }
    return true;
  }
  // Installed (bin/../share/kestralune), beside the program, or the build tree's top.
  std::vector<std::string> places = ShowDataPlaces();
  const std::string dir = ExecutableDirectory();
  if (!dir.empty()) places.push_back(dir + "/../..");
  std::string problem;
  switch (ShowFindData(places, &problem)) {
    case kDataHere:
    case kDataMoved: return true;
    case kDataUnusableHere: *error = "demo.qxd " + problem; return false;
    case kDataMissing: break;
  }
  *error = "cannot find demo.qxd: run in the directory that holds it or give --data DIR";
  return false;
}

double EstimateShowMs(const ShowPosition& p, bool end) {
  // A song hands over at its switch; the last one runs on its clock from the start value to
  // the last fade, a frame of the cue's period per step, and the fade takes one frame a level.
  const DemoState fresh;
  const double lastFrameMs = kCues[CueFind(kSongCount, 0)].frameMs;
  const double lastSteps = (kClosingFadeAt - static_cast<double>(fresh.songThreeClock)) / kClosingClockStep;
  const double lastSongMs = (lastSteps + fresh.fadeLevel) * lastFrameMs;
  double total = 0.0;
  for (int song = 0; song < kSongCount; ++song) {
    double orders = SoundModuleOrderCount(show.songHandles[song]);
    double duration = SoundModuleDuration(show.songHandles[song]) * 1000.0;
    double perOrder = orders > 0 ? duration / orders : 0.0;
    double songMs = lastSongMs;
    if (song < kSongCount - 1) songMs = perOrder * (kSongSwitches[song].order + kSongSwitches[song].row / 64.0);
    if (!end && p.song == song + 1) return total + std::min(songMs, perOrder * (p.order + p.row / 64.0));
    total += songMs;
  }
  return total + 2000.0;
}

int RunCapture(const CaptureOptions& o) {
  auto wallStart = std::chrono::steady_clock::now();
  Capture c;
  c.options = &o;
  if (!OpenCapture(&c)) return Fail(c.error);
  StartProgress(&c);
  const PictureFilter wanted = WantedPictures(&c);
  // A still or the start of a segment is the next frame seen: the frames before it that no
  // chain of pictures carries to it draw nothing.
  // The sound alone sees no frame at all. A benchmark presenting at a refresh rate sees frames
  // as the paced run loop does: what a frame between refreshes leaves, the next frame reads.
  static const ShowPosition kNoPictureSeen{kSongCount + 1, 0, 0};
  if (wanted && c.out.still && o.hasAt) showSession.nextSeen = &o.at;
  else if (wanted && c.out.video) showSession.nextSeen = &o.from;
  else if (wanted && !c.out.still && !o.bench) showSession.nextSeen = &kNoPictureSeen;
  // A still has no sound: the music only has to keep its positions. A video or a WAV is
  // listened to from --from on.
  if (c.out.still && c.out.wavPath.empty()) SoundSetUnheard(true);
  if (!c.out.still) showSession.musicFrom = &o.from;
  if (o.countAllocations) AllocHookEnable(true);
  ShowFrame f;
  for (;;) {
    if ((c.stopSignal = CaptureStopRequested()) != 0) break;
    ShowSessionStepFiltered(&f, wanted, o.bench ? kShowFinish : kShowFlush);
    if (o.countAllocations) CountAllocations(&c, f);
    if (!WithinCapture(&c, f)) break;
    if (c.out.still) {
      if (IsStill(c, f)) {
        TakeStill(&c);
        break;
      }
    } else if (c.started) {
      if (!WriteVideoFrames(&c, f) || !WriteSound(&c, f)) break;
      if (c.bench) BenchRecord(c.bench, f.section, f.renderSeconds * 1000.0, f.frameMsWritten, f.frameMs);
      ProgressUpdate(&c.progress, static_cast<double>(f.end - c.startUnits) / SessionUnitsOfMs(1));
    }
    WatchForTheEnd(&c, f);
  }
  if (o.countAllocations) AllocHookEnable(false);
  ProgressEnd(&c.progress);
  if (c.stopSignal) return FinishStoppedCapture(&c, f);
  return FinishCapture(&c, f, wallStart);
}
