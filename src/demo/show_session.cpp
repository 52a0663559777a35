// The show session (see show_session.h): finding the data, the modules, the music, one frame
// step for every host, closing and the reset to the process's first state.
#include "demo/show_session.h"

#include <GL/gl.h>

#include <chrono>
#include <cstdlib>

#include "data/archive.h"
#include "demo/crash_scene.h"
#include "demo/cues.h"
#include "demo/demo_state.h"
#include "demo/ostrvo_scene.h"
#include "demo/pec_scenes.h"
#include "demo/timeline.h"
#include "demo/tn_scene.h"
#include "demo/zbrl_scenes.h"
#include "fx/crt_rand.h"
#include "fx/effects.h"
#include "fx/particles.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/sound.h"

const char* const kSongNames[3] = {"sredina.xm", "njihanje.xm", "gipsi.xm"};

ShowSession showSession;

// [SECTION] Opening

ShowDataFound ShowFindData(const std::vector<std::string>& places, std::string* problem) {
  const std::string here = DataFileProblem("demo.qxd", kMaxArchiveSize);
  if (here.empty()) return kDataHere;
  if (FileReadable("demo.qxd")) {
    *problem = here;
    return kDataUnusableHere;
  }
  for (const std::string& dir : places)
    if (DataFileProblem((dir + "/demo.qxd").c_str(), kMaxArchiveSize).empty() && ChangeDirectory(dir.c_str()))
      return kDataMoved;
  return kDataMissing;
}

std::vector<std::string> ShowDataPlaces() {
  const std::string dir = ExecutableDirectory();
  if (dir.empty()) return {};
  return {dir + "/../share/kestralune", dir};
}

std::string SongLoadReport(const char* name, const uint8_t* module, uint32_t size, bool loaded) {
  const std::string song = std::string("the music module ") + name;
  if (!module) return "cannot load " + song + ": " + DescribeMember(name).text;
  if (!loaded) {
    return "cannot load " + song + ": " + DescribeMember(name).text +
           " is not a module the music library can read";
  }
  if (SoundDataIsSilent(module, static_cast<int>(size))) {
    return "warning: " + song + " plays only silence; " + DescribeMember(name).text +
           " may be cut short";
  }
  return "";
}

bool ShowLoadSong(int slot, std::string* report) {
  const char* name = kSongNames[slot];
  uint32_t size = 0;
  uint8_t* module = LoadMemberSized(name, &size);
  if (module) show.songHandles[slot] = FMUSIC_LoadSongMemory(module, static_cast<int>(size));
  const bool loaded = module && show.songHandles[slot];
  *report = SongLoadReport(name, module, size, loaded);
  // NOTE: the music library keeps its own copy of the module.
  std::free(module);
  return loaded;
}

void ShowSessionRenderMusic(int mixRate, int refreshHz) {
  ShowSession& s = showSession;
  s.music = kMusicRendered;
  s.mixRate = mixRate;
  s.refreshHz = refreshHz;
  s.unitsPerMs = refreshHz > 0 ? static_cast<uint64_t>(refreshHz) : 1;
  s.now = 0;
  s.audioRendered = 0;
  s.frameCount = 0;
  s.audio.resize(static_cast<size_t>(mixRate) * 2);  // one second: no allocation while stepping
}

void ShowSessionHearMusic() { showSession.music = kMusicHeard; }

bool ShowSessionStartMusic() {
  FMUSIC_SetMasterVolume(show.songHandles[0], 150);
  return FMUSIC_PlaySong(show.songHandles[0]) != 0;
}

// [SECTION] Stepping

uint64_t SessionUnitsOfMs(uint64_t ms) { return ms * showSession.unitsPerMs; }

uint64_t SessionSampleAt(uint64_t units) {
  return units * static_cast<uint64_t>(showSession.mixRate) / (1000 * showSession.unitsPerMs);
}

int ShowSectionOf(int stageBefore, int stageAfter, int order) {
  int song = stageAfter + 1;
  if (stageAfter != stageBefore) order = 0;
  if (order < 0) order = 0;
  const int cue = CueFind(song, static_cast<uint32_t>(order));
  return cue < 0 ? 0 : cue;
}

namespace {

double SecondsSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The one frame step: `wanted` decides whether it is seen when given, else `seen` does.
void Step(ShowFrame* frame, const PictureFilter* wanted, bool seen, ShowWait wait) {
  ShowSession& s = showSession;
  const int32_t frameMs = show.frameMs;
  const int stageBefore = demo.songStage;
  frame->index = s.frameCount++;
  frame->frameMs = frameMs;
  frame->position = ShowPositionNow();
  // The frame lasts its period, or one refresh of the modelled display if that is longer.
  uint64_t duration = SessionUnitsOfMs(frameMs > 0 ? static_cast<uint64_t>(frameMs) : 0);
  if (s.refreshHz > 0 && duration < 1000) duration = 1000;  // 1000 units = 1/HZ s
  frame->start = s.now;
  frame->end = s.now + duration;

  // A frame nobody looks at only has to leave behind what the next frame reads of it. The
  // next frame is of the same section, bar the first of a section, which starts from a clear.
  if (wanted && *wanted) seen = (*wanted)(*frame);
  const LastFrameUse nextReads = seen          ? kReadsPicture
                                 : s.nextSeen ? TimelineNextReadsToward(s.nextSeen->song, static_cast<uint32_t>(s.nextSeen->order))
                                              : TimelineNextReads();
  FrameConfineBegin(nextReads);
  void (*phase)(int) = s.phaseHook;
  const auto t0 = std::chrono::steady_clock::now();
  if (phase) phase(1);
  Timeline();
  if (wait == kShowFinish) glFinish();
  else if (wait == kShowFlush) glFlush();
  if (phase) phase(0);
  frame->renderSeconds = SecondsSince(t0);
  FrameConfineEnd(nextReads);

  frame->frameMsWritten = show.frameMs;
  frame->songStage = demo.songStage;
  frame->fadeLevel = demo.fadeLevel;
  frame->section = ShowSectionOf(stageBefore, demo.songStage, frame->position.order);
  frame->audio = nullptr;
  frame->audioFrames = 0;
  frame->audioStart = s.audioRendered;
  if (s.music != kMusicRendered) {
    s.now = frame->end;
    return;
  }
  ClockAdvance(static_cast<uint32_t>(frame->end / s.unitsPerMs - s.now / s.unitsPerMs));
  s.now = frame->end;
  // NOTE: exactly the music due by the frame's end, counted from the session's start, not per
  // frame: periods whose samples are not whole numbers carry their remainder to later frames.
  const uint64_t due = SessionSampleAt(s.now);
  const int count = static_cast<int>(due - s.audioRendered);
  if (static_cast<size_t>(count) * 2 > s.audio.size()) s.audio.resize(static_cast<size_t>(count) * 2);
  // NOTE: a song stops for good when the next one starts (SongSwitch): one that stops before
  // the music is listened to need not be mixed.
  const bool songGoneBeforeHeard = s.musicFrom && demo.songStage + 1 < s.musicFrom->song && !SoundIsUnheard();
  if (phase) phase(2);
  if (songGoneBeforeHeard) SoundSetUnheard(true);
  SoundRender(s.audio.data(), count);
  if (songGoneBeforeHeard) SoundSetUnheard(false);
  if (phase) phase(0);
  frame->audio = s.audio.data();
  frame->audioFrames = count;
  s.audioRendered = due;
}

}  // namespace

void ShowSessionStep(ShowFrame* frame, bool seen, ShowWait wait) { Step(frame, nullptr, seen, wait); }

void ShowSessionStepFiltered(ShowFrame* frame, const PictureFilter& wanted, ShowWait wait) {
  Step(frame, &wanted, true, wait);
}

// [SECTION] Closing and the reset

void ShowSessionClose() {
  for (MusicModule*& song : show.songHandles) {
    FMUSIC_StopSong(song);
    FMUSIC_FreeSong(song);
    song = nullptr;
  }
  FSOUND_Close();
  SoundSetUnheard(false);
  showSession.music = kMusicHeard;
}

void ShowSessionReset() {
  showSession = ShowSession{};
  DemoStateReset();
  ShowStateReset();
  CrtRandReset();
  ParticleStateReset();
  EffectsStateReset();
  OstrvoStateReset();
  PecStateReset();
  TnStateReset();
  ZbrlStateReset();
  CrashStateReset();
}
