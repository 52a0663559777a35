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
#include "demo/cues.h"
#include "demo/demo_state.h"
#include "platform/headless_gl.h"
#include "platform/sound.h"
#include "progress.h"
#include "video_writer.h"
#include "wav_writer.h"

namespace {

bool HasArchive(const std::string& dir) { return access((dir + "/demo.qxd").c_str(), R_OK) == 0; }

// Fails early, before minutes of rendering, when `path` cannot be created.
bool CheckWritable(const std::string& path, std::string* error) {
  bool existed = access(path.c_str(), F_OK) == 0;
  int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0644);
  if (fd < 0) {
    *error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  close(fd);
  if (!existed) unlink(path.c_str());
  return true;
}

void PhaseHook(int phase) { AllocSetPhase(static_cast<AllocPhase>(phase)); }

// Where the sound of the capture goes, and the video.
struct Outputs {
  bool video = false;
  bool still = false;
  VideoWriter writer;
  WavWriter wav;  // only when the sound is asked for on its own
  std::string wavPath;
};

void AbortOutputs(Outputs* out) {
  if (out->video) VideoAbort(&out->writer);
  if (out->wav.file) WavClose(&out->wav);
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "kestralune-capture: %s\n", message.c_str());
  return 1;
}

}  // namespace

bool FindShowData(const std::string& dataDir, std::string* error) {
  if (!dataDir.empty()) {
    if (!HasArchive(dataDir) || chdir(dataDir.c_str()) != 0) {
      *error = "no readable demo.qxd in " + dataDir;
      return false;
    }
    return true;
  }
  if (HasArchive(".")) return true;
  char exe[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0) {
    exe[n] = '\0';
    std::string dir(exe);
    dir = dir.substr(0, dir.find_last_of('/'));
    // Installed (bin/../share/kestralune), beside the program, or the build tree's top.
    for (const std::string& c : {dir + "/../share/kestralune", dir, dir + "/../.."})
      if (HasArchive(c) && chdir(c.c_str()) == 0) return true;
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
  std::string error;
  if (!FindShowData(o.dataDir, &error)) return Fail(error);
  if (o.countAllocations && !AllocHookAvailable()) return Fail("--count-allocations needs a build without sanitizers");

  Outputs out;
  out.still = o.hasAt || o.frame >= 0;
  out.video = !o.output.empty() && !out.still;
  if (!o.output.empty() && !CheckWritable(o.output, &error)) return Fail(error);
  if (out.video && !FfmpegAvailable()) return Fail("ffmpeg is needed for video output and was not found in PATH");

  SessionConfig config;
  config.width = o.width;
  config.height = o.height;
  config.bits = o.bits;
  config.refreshHz = o.refreshHz;
  if (o.countAllocations) config.phaseHook = PhaseHook;
  if (!CaptureSessionOpen(config, &error)) {
    CaptureSessionClose();
    return Fail(error);
  }

  out.wavPath = o.wav;
  if (!out.wavPath.empty() && !WavOpen(&out.wav, out.wavPath, config.mixRate))
    error = "cannot write " + out.wavPath + ": " + std::strerror(errno);
  if (error.empty() && out.video && !VideoOpen(&out.writer, o.width, o.height, o.fps, config.mixRate, &error))
    out.video = false;
  if (!error.empty()) {
    AbortOutputs(&out);
    CaptureSessionClose();
    return Fail(error);
  }

  const bool readPixels = out.video || out.still;
  std::vector<uint8_t> rgb(readPixels ? static_cast<size_t>(o.width) * o.height * 3 : 0);
  BenchResult* bench = o.bench ? new BenchResult : nullptr;
  if (bench) bench->loadMs = captureSession.loadSeconds * 1000.0;

  Progress progress;
  double fromMs = o.hasFrom ? EstimateShowMs(o.from, false) : 0.0;
  double toMs = out.still ? (o.hasAt ? EstimateShowMs(o.at, false) : 0.0)
                          : (o.hasTo ? EstimateShowMs(o.to, false) : EstimateShowMs(ShowPosition{}, true));
  ProgressStart(&progress, toMs - fromMs);
  if (o.countAllocations) AllocHookEnable(true);

  const uint64_t unitsPerSecond = SessionUnitsOfMs(1000);
  const uint64_t maxUnits = SessionUnitsOfMs(static_cast<uint64_t>(o.maxSeconds * 1000.0));
  const uint64_t fps = static_cast<uint64_t>(o.fps);
  bool started = !o.hasFrom;
  uint64_t startUnits = 0, startSample = 0;
  bool ending = false;  // the last fade has ended: stop 2 s later
  uint64_t endUnits = 0, endSample = 0;
  uint64_t videoFrames = 0;
  bool stillDone = false;
  ShowFrame f;
  uint64_t allocatingFrames = 0, allocsBefore = 0;
  int allocatingSections[kCueCount] = {};
  // The frame the still is taken from.
  auto isStill = [&](const ShowFrame& frame) {
    return (o.hasAt && ComparePositions(frame.position, o.at) >= 0) ||
           (o.frame >= 0 && frame.index == static_cast<uint64_t>(o.frame));
  };
  // Video frame k is at startUnits + k/fps s: one is still due before a show frame ending at
  // `frameEnd` (or at the end of the capture, if that comes first) shows.
  auto videoFrameDue = [&](uint64_t frameEnd) {
    const uint64_t limit = ending && endUnits < frameEnd ? endUnits : frameEnd;
    return videoFrames * unitsPerSecond < (limit - startUnits) * fps;
  };
  // Only the frames that end up in a still or the video are rasterised in full; the benchmark
  // and the allocation count measure every frame as the program draws it.
  PictureFilter wanted;
  if (!o.bench && !o.countAllocations) {
    wanted = [&](const ShowFrame& next) {
      if (out.still) return isStill(next);
      if (!out.video) return false;
      if (!started) return ComparePositions(next.position, o.from) >= 0;
      return videoFrameDue(next.end);
    };
  }
  for (;;) {
    CaptureSessionFrame(&f, o.bench, wanted);
    if (o.countAllocations) {
      uint64_t now = AllocCount(AllocDrawing) + AllocCount(AllocSound);
      if (now != allocsBefore) {
        ++allocatingFrames;
        ++allocatingSections[f.section];
      }
      allocsBefore = now;
    }
    if (!started && ComparePositions(f.position, o.from) >= 0) {
      started = true;
      startUnits = f.start;
      startSample = f.audioStart;
    }
    if (started && o.hasTo && ComparePositions(f.position, o.to) >= 0) break;
    if (ending && f.start >= endUnits) break;
    if (f.start >= maxUnits) {
      error = "the show did not end within " + std::to_string(static_cast<long>(o.maxSeconds)) +
              " s of show time (see --max-seconds)";
      break;
    }
    if (out.still) {
      if (isStill(f)) {
        CaptureSessionReadPixels(rgb.data());
        if (!WritePng(o.output.c_str(), rgb.data(), o.width, o.height))
          error = "cannot write " + o.output;
        stillDone = true;
        break;
      }
    } else if (started) {
      // Every video frame due before this frame's end shows it.
      bool read = false;
      while (out.video && videoFrameDue(f.end)) {
        if (!read) CaptureSessionReadPixels(rgb.data());
        read = true;
        if (!VideoWriteFrame(&out.writer, rgb.data())) {
          error = "ffmpeg stopped taking frames";
          break;
        }
        ++videoFrames;
      }
      if (!error.empty()) break;
      uint64_t first = f.audioStart, last = f.audioStart + static_cast<uint64_t>(f.audioFrames);
      if (ending && last > endSample) last = endSample;
      if (first < startSample) first = startSample;
      if (last > first) {
        const int16_t* sound = f.audio + (first - f.audioStart) * 2;
        const int count = static_cast<int>(last - first);
        if (out.wav.file) WavWrite(&out.wav, sound, count);
        if (out.video && !VideoWriteAudio(&out.writer, sound, count)) {
          error = "ffmpeg stopped taking the sound";
          break;
        }
      }
      if (bench) BenchRecord(bench, f.section, f.renderSeconds * 1000.0, f.frameMsWritten);
      ProgressUpdate(&progress, static_cast<double>(f.end - startUnits) / SessionUnitsOfMs(1));
    }
    if (!ending && f.songStage == 2 && f.fadeLevel == 0) {
      ending = true;
      endUnits = f.end + SessionUnitsOfMs(2000);
      endSample = SessionSampleAt(endUnits);
    }
  }
  if (o.countAllocations) AllocHookEnable(false);
  ProgressEnd(&progress);
  if (error.empty() && out.still && !stillDone) error = "the position was never reached";
  if (error.empty() && !started) error = "the --from position was never reached";

  uint64_t shownUnits = f.start > startUnits ? f.start - startUnits : 0;
  if (ending && f.start >= endUnits) shownUnits = endUnits - startUnits;
  uint64_t showFrames = f.index + 1;
  // The report names the GL driver's functions: write it while the driver is still loaded.
  char* allocText = nullptr;
  size_t allocSize = 0;
  if (o.countAllocations) {
    std::FILE* memory = open_memstream(&allocText, &allocSize);
    if (memory) {
      std::fprintf(memory, "Show frames that allocated: %llu of %llu; by section:",
                   static_cast<unsigned long long>(allocatingFrames), static_cast<unsigned long long>(f.index + 1));
      for (int i = 0; i < kCueCount; ++i)
        if (allocatingSections[i] > 0) std::fprintf(memory, " %d:%s %d", kCues[i].song, kCues[i].name, allocatingSections[i]);
      std::fprintf(memory, "\n");
      AllocReport(memory);
      std::fclose(memory);
    }
  }
  CaptureSessionClose();

  if (error.empty() && out.wav.file && !WavClose(&out.wav)) error = "cannot write " + out.wavPath;
  if (error.empty() && out.video) {
    VideoFinish(&out.writer, o.output, &error);
    out.video = false;
  }
  if (!error.empty()) {
    AbortOutputs(&out);
    delete bench;
    std::free(allocText);
    return Fail(error);
  }

  if (bench) {
    char mode[40];
    std::snprintf(mode, sizeof mode, "%dx%dx%d", o.width, o.height, o.bits);
    BenchPrint(bench, mode, stdout);
    delete bench;
  }
  if (allocText) std::fputs(allocText, stdout);
  std::free(allocText);
  if (o.stats || progress.enabled) {
    double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    double showSeconds = static_cast<double>(shownUnits) / unitsPerSecond;
    std::fprintf(stderr, "%llu show frames, %llu video frames, show time %.1f s, wall time %.1f s (%.2fx), "
                 "LoadAllAssets %.1f ms\n",
                 static_cast<unsigned long long>(showFrames), static_cast<unsigned long long>(videoFrames),
                 showSeconds, wallSeconds, wallSeconds > 0 ? showSeconds / wallSeconds : 0.0,
                 captureSession.loadSeconds * 1000.0);
  }
  return 0;
}
