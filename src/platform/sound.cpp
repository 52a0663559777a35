// The music library over libopenmpt and SDL audio: output set-up, the module list, the mixer
// that sums every playing module, the heard-position bookkeeping, and the watch over an output
// that stops delivering mid-show. Owns all of SDL's audio subsystem (nothing else in the
// program opens audio).
#include "platform/sound.h"
#include "platform/trace.h"

#include <SDL.h>

#include <libopenmpt/libopenmpt.hpp>
#include <libopenmpt/libopenmpt_ext.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/host_sdl.h"

namespace {

constexpr int kChunkFrames = 256;    // mixing granularity; one position mark per chunk
constexpr int kMarkCount = 1024;     // position marks per module (covers 256 Ki frames)
constexpr int kMaxDeviceFrames = 32768;
constexpr const char* kDefaultDeviceName = "Default device";
constexpr const char* kHostOutputName = "host output";
constexpr uint32_t kStallMs = 300;   // an output silent this long past its buffer is lost
constexpr uint32_t kRetryMs = 1000;  // a lost output is looked for again this often

// Error codes of the library (their texts live with the launcher).
enum : int {
  ErrNone = 0, ErrInitialised = 1, ErrUninitialised = 2, ErrInit = 3, ErrFormat = 6,
  ErrFileFormat = 10, ErrMemory = 12, ErrInvalidParam = 15,
};

struct PositionMark {
  uint64_t frame;  // global frame count at the start of the chunk
  int order;
  int row;
  bool wrapped;    // the module had wrapped back to its start (or ended) by then
};

}  // namespace

struct MusicModule {
  openmpt::module_ext* player = nullptr;
  openmpt::ext::interactive* interactive = nullptr;  // null when the player has no such interface
  bool muted = false;  // every channel muted: the position moves on, nothing is mixed
  bool playing = false;
  bool paused = false;
  int volume = 256;
  float gain = 1.0f;
  double duration = 0.0;  // seconds of one pass through the orders; 0 when endless or unknown
  bool wrapped = false;   // rendered past the end of a pass since FMUSIC_PlaySong
  PositionMark marks[kMarkCount];
  int markHead = 0;   // next slot to write
  int markCount = 0;
};

namespace {

struct SoundState {
  // Settings made before FSOUND_Init.
  int bufferMs = 500;
  int outputType = 2;
  int driver = 0;
  int mixer = 0;
  void* window = nullptr;
  SoundOutputMode mode = SoundOutputDevice;
  int error = ErrNone;

  // Driver list of `listedOutput` (-1: not read yet).
  int listedOutput = -1;
  std::vector<std::string> driverNames;

  // The running output.
  bool initialised = false;
  SoundOutputMode activeMode = SoundOutputDevice;
  int mixRate = 0;
  bool ownsAudioSubsystem = false;
  SDL_AudioDeviceID device = 0;
  int deviceFrames = 0;              // frames per device callback
  uint64_t framesRendered = 0;       // frames mixed since FSOUND_Init
  uint64_t callbackCounter = 0;      // performance counter at the last callback

  // The position paced by the millisecond clock: always with the silent output, and with the
  // device or host output once it is lost. The heard frame is clockBase + clockMs at mixRate.
  uint64_t clockBase = 0;            // heard frame when the clock took over
  uint64_t clockMs = 0;              // milliseconds counted since then
  uint32_t clockLast = 0;            // clock reading of the last catch-up
  uint64_t clockFrame = 0;           // heard frame by the clock at the last catch-up

  // The watch over the output (the device; the host output only while a loss is simulated).
  bool outputLost = false;           // the position follows the clock; the output is closed
  bool simulateLoss = false;         // tests: the output delivers nothing and cannot reopen
  uint64_t deliveries = 0;           // buffers the output has taken (callbacks, SoundRender)
  uint64_t deliveriesSeen = 0;       // main thread: the count at the last poll
  uint32_t deliveryClock = 0;        // main thread: clock reading when the count last moved
  uint32_t retryClock = 0;           // clock reading of the loss or the last reopening attempt
  bool retryTraced = false;          // a failed attempt has been traced during this loss

  std::vector<MusicModule*> modules;  // every loaded module
  bool unheard = false;               // the modules play muted (SoundSetUnheard)
  std::vector<float> mixBuffer;       // kChunkFrames stereo frames, sum of the modules
  std::vector<float> moduleBuffer;    // kChunkFrames stereo frames of one module
  std::mutex mutex;                   // guards everything the audio callback touches
};

SoundState sound;
// libopenmpt writes its load diagnostics here: a stream without a buffer swallows them.
std::ostream quietLog(nullptr);

bool ModuleKnown(const MusicModule* module) {
  return module && std::find(sound.modules.begin(), sound.modules.end(), module) != sound.modules.end();
}

// SDL back-end for an output type; null means SDL's own choice (or SDL_AUDIODRIVER).
const char* BackendForOutput(int outputType) {
  const char* forced = SDL_getenv("SDL_AUDIODRIVER");
  if (forced && *forced) return nullptr;
  return HostSoundBackend(outputType);
}

// Starts SDL audio with the back-end of the output type unless it already runs with it;
// `started` (optional) tells whether this call started it.
bool AudioSubsystemStart(int outputType, bool* started) {
  if (started) *started = false;
  const char* wanted = BackendForOutput(outputType);
  const char* current = SDL_GetCurrentAudioDriver();
  if (current && (!wanted || SDL_strcasecmp(current, wanted) == 0)) return true;
  if (SDL_AudioInit(wanted) != 0) return false;
  sound.ownsAudioSubsystem = true;
  if (started) *started = true;
  return true;
}

void AudioSubsystemStop() {
  if (sound.ownsAudioSubsystem) SDL_AudioQuit();
  sound.ownsAudioSubsystem = false;
}

// Reads the device list of the output type. NOTE: starts SDL audio for a moment while closed.
void DriverListRefresh() {
  sound.driverNames.clear();
  sound.listedOutput = sound.outputType;
  bool started = false;
  if (!AudioSubsystemStart(sound.outputType, &started)) return;
  int count = SDL_GetNumAudioDevices(0);
  for (int i = 0; i < count; ++i) {
    const char* name = SDL_GetAudioDeviceName(i, 0);
    sound.driverNames.push_back(name ? name : kDefaultDeviceName);
  }
  if (sound.driverNames.empty()) sound.driverNames.push_back(kDefaultDeviceName);
  if (started) AudioSubsystemStop();  // NOTE: only what this call started; FSOUND_Init lists too
}

void ModuleApplyMixer(MusicModule* module) {
  int filter = 0, ramping = -1;  // libopenmpt's defaults
  switch (sound.mixer) {
    case 1: case 2: case 3: filter = 1; ramping = 0; break;
    case 5: case 6: case 7: filter = 2; ramping = 0; break;
    case 8: filter = 2; ramping = -1; break;
    default: break;
  }
  module->player->set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH, filter);
  module->player->set_render_param(openmpt::module::RENDER_VOLUMERAMPING_STRENGTH, ramping);
}

// NOTE: the player keeps every muted channel's position, tick and row moving exactly as when
// it sounds, and skips mixing it: the modules' positions stay those of a heard run.
void ModuleMute(MusicModule* module, bool muted) {
  module->muted = muted;
  if (!module->interactive) return;
  const int channels = module->player->get_num_channels();
  for (int c = 0; c < channels; ++c) module->interactive->set_channel_mute_status(c, muted);
}

void ModuleMark(MusicModule* module, uint64_t frame) {
  module->marks[module->markHead] = {frame, module->player->get_current_order(),
                                     module->player->get_current_row(), module->wrapped};
  module->markHead = (module->markHead + 1) % kMarkCount;
  if (module->markCount < kMarkCount) ++module->markCount;
}

// True when a chunk just rendered took the module past the end of its pass: the player gave
// less than asked (the module ended), or the position went back to an earlier order (the
// player loops a module at its end, to its restart order), or back to an earlier row of the
// same order once a whole pass has played (a one-order module looping; earlier in the pass a
// row loop within the pattern goes back the same way).
bool ModuleWrappedSince(MusicModule* module, int orderBefore, int rowBefore, bool ended) {
  if (ended) return true;
  const int order = module->player->get_current_order();
  if (order < orderBefore) return true;
  if (order > orderBefore || module->player->get_current_row() >= rowBefore) return false;
  // NOTE: the player's seconds count from FMUSIC_PlaySong's jump to order 0; the tolerance
  // covers the rounding of tick lengths over a pass.
  return module->duration > 0.0 && module->player->get_position_seconds() + 0.25 >= module->duration;
}

// Mixes `frames` (at most kChunkFrames) of every playing module into mixBuffer.
void MixChunk(int frames) {
  float* mix = sound.mixBuffer.data();
  std::fill(mix, mix + frames * 2, 0.0f);
  for (MusicModule* module : sound.modules) {
    if (!module->playing || module->paused) continue;
    if (module->muted != sound.unheard) ModuleMute(module, sound.unheard);
    ModuleMark(module, sound.framesRendered);
    const int orderBefore = module->player->get_current_order();
    const int rowBefore = module->player->get_current_row();
    float* buf = sound.moduleBuffer.data();
    size_t got = 0;
    try {
      got = module->player->read_interleaved_stereo(sound.mixRate, frames, buf);
    } catch (...) {
      got = 0;
    }
    if (!module->wrapped) module->wrapped = ModuleWrappedSince(module, orderBefore, rowBefore, got < size_t(frames));
    if (module->muted) continue;  // silence
    for (size_t i = 0; i < got * 2; ++i) mix[i] += buf[i] * module->gain;
  }
  sound.framesRendered += frames;
}

void MixToInt16(int16_t* out, int frames) {
  while (frames > 0) {
    int n = std::min(frames, kChunkFrames);
    MixChunk(n);
    if (sound.unheard) {
      std::fill(out, out + n * 2, int16_t{0});
      out += n * 2;
      frames -= n;
      continue;
    }
    const float* mix = sound.mixBuffer.data();
    for (int i = 0; i < n * 2; ++i) {
      float v = std::clamp(mix[i], -1.0f, 1.0f) * 32767.0f;
      out[i] = static_cast<int16_t>(std::lrint(v));
    }
    out += n * 2;
    frames -= n;
  }
}

// True while the position follows the millisecond clock rather than an output.
bool ClockPaced() { return sound.activeMode == SoundOutputSilent || sound.outputLost; }

// Hands the position to the clock from `heard` on, at clock reading `now`.
void ClockFollow(uint64_t heard, uint32_t now) {
  sound.clockBase = heard;
  sound.clockMs = 0;
  sound.clockLast = now;
  sound.clockFrame = heard;
}

// Clock-paced position: renders and discards the audio due by the millisecond clock.
// NOTE: an output lost with audio still in its buffer left the modules ahead of the heard
// frame; nothing is rendered until the clock has caught up with them.
void ClockCatchUp() {
  if (!sound.initialised || !ClockPaced()) return;
  uint32_t now = timeGetTime();
  sound.clockMs += static_cast<uint32_t>(now - sound.clockLast);
  sound.clockLast = now;
  sound.clockFrame = sound.clockBase + sound.clockMs * static_cast<uint64_t>(sound.mixRate) / 1000;
  while (sound.framesRendered < sound.clockFrame) {
    int n = static_cast<int>(std::min<uint64_t>(sound.clockFrame - sound.framesRendered, kChunkFrames));
    MixChunk(n);
  }
}

// SDL's audio thread: mixes the next device buffer. An output that is lost (or that a test
// has made lose itself) gets silence and leaves the modules alone.
void AudioCallback(void*, Uint8* stream, int bytes) {
  std::lock_guard<std::mutex> lock(sound.mutex);
  if (sound.outputLost || sound.simulateLoss) {
    std::memset(stream, 0, static_cast<size_t>(bytes));
    return;
  }
  ++sound.deliveries;
  sound.callbackCounter = SDL_GetPerformanceCounter();
  MixToInt16(reinterpret_cast<int16_t*>(stream), bytes / 4);
}

// The global frame being heard now.
uint64_t HeardFrame() {
  if (ClockPaced()) return sound.clockFrame;
  if (sound.activeMode != SoundOutputDevice || sound.device == 0) return sound.framesRendered;
  // The callback's buffer is heard after the one before it; interpolate since the callback.
  uint64_t latest = sound.framesRendered;
  uint64_t latency = static_cast<uint64_t>(sound.deviceFrames);
  if (latest < latency) return 0;
  uint64_t elapsed = SDL_GetPerformanceCounter() - sound.callbackCounter;
  uint64_t since = elapsed * static_cast<uint64_t>(sound.mixRate) / SDL_GetPerformanceFrequency();
  return latest - latency + std::min(since, latency);
}

// Order, row and wrap being heard of a known module.
PositionMark ModuleHeard(MusicModule* module) {
  ClockCatchUp();
  const PositionMark now = {sound.framesRendered, module->player->get_current_order(),
                            module->player->get_current_row(), module->wrapped};
  if (!module->playing || module->markCount == 0 || !sound.initialised) return now;
  uint64_t heard = HeardFrame();
  // Newest mark at or before the heard frame; the oldest one if the module started later.
  const PositionMark* best = nullptr;
  for (int i = 0; i < module->markCount; ++i) {
    const PositionMark& m = module->marks[(module->markHead - 1 - i + kMarkCount) % kMarkCount];
    best = &m;
    if (m.frame <= heard) break;
  }
  if (heard >= sound.framesRendered) return now;
  return *best;
}

// Order (which = 0) or row (which = 1) being heard of a known module.
int ModuleHeardPosition(MusicModule* module, int which) {
  const PositionMark heard = ModuleHeard(module);
  return which == 0 ? heard.order : heard.row;
}

int BufferFramesFor(int rate) {
  long wanted = static_cast<long>(sound.bufferMs) * rate / 1000;
  int frames = 256;
  while (frames * 2 <= wanted && frames * 2 <= kMaxDeviceFrames) frames *= 2;
  return frames;
}

// Opens device `name` (null: the back-end's default) for the mixing callback, paused;
// `frames` gets its buffer length. 0 on failure.
SDL_AudioDeviceID DeviceOpenNamed(const char* name, int rate, int* frames) {
  SDL_AudioSpec want{}, have{};
  want.freq = rate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(BufferFramesFor(rate));
  want.callback = AudioCallback;
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(name, 0, &want, &have, 0);
  if (device) *frames = have.samples;
  return device;
}

// Opens the chosen driver's device for FSOUND_Init.
bool DeviceOpen(int rate) {
  if (!AudioSubsystemStart(sound.outputType, nullptr)) return false;
  if (sound.listedOutput != sound.outputType) DriverListRefresh();
  const char* name = nullptr;
  int count = SDL_GetNumAudioDevices(0);
  if (sound.driver >= 0 && sound.driver < count) name = SDL_GetAudioDeviceName(sound.driver, 0);
  sound.device = DeviceOpenNamed(name, rate, &sound.deviceFrames);
  if (sound.device == 0) {
    AudioSubsystemStop();
    return false;
  }
  return true;
}

// --- The watch over the output --------------------------------------------------------------

// True while some module is playing and not paused.
bool AnyModuleSounding() {
  for (const MusicModule* module : sound.modules)
    if (module->playing && !module->paused) return true;
  return false;
}

// " at order X row Y" of the first playing module (the show plays one at a time); empty when
// none plays.
std::string TracePosition() {
  for (MusicModule* module : sound.modules) {
    if (!module->playing) continue;
    char text[64];
    std::snprintf(text, sizeof text, " at order %d row %d", ModuleHeardPosition(module, 0),
                  ModuleHeardPosition(module, 1));
    return text;
  }
  return "";
}

// Clock time an output may take no buffer before it counts as lost: one device buffer (the
// callback's own period) plus kStallMs.
uint32_t StallLimitMs() {
  if (sound.activeMode != SoundOutputDevice || sound.mixRate <= 0) return kStallMs;
  return static_cast<uint32_t>(static_cast<uint64_t>(sound.deviceFrames) * 1000 / sound.mixRate) + kStallMs;
}

// Starts the stall count over from clock reading `now`.
void DeliveryWatchRestart(uint32_t now) {
  sound.deliveriesSeen = sound.deliveries;
  sound.deliveryClock = now;
}

// True when the output has stopped delivering: SDL reports the device stopped (removed, its
// sound server gone), or no buffer was taken for StallLimitMs of clock time while a module
// plays. NOTE: the silent output is never watched, the host output only while a loss is
// simulated: frame-exact capture reads no clock here and never loses its output.
bool OutputStopped() {
  if (sound.activeMode == SoundOutputSilent) return false;
  if (sound.activeMode == SoundOutputHost && !sound.simulateLoss) return false;
  if (sound.activeMode == SoundOutputDevice && SDL_GetAudioDeviceStatus(sound.device) == SDL_AUDIO_STOPPED)
    return true;
  uint32_t now = timeGetTime();
  if (sound.deliveries != sound.deliveriesSeen || !AnyModuleSounding()) {
    DeliveryWatchRestart(now);
    return false;
  }
  return static_cast<uint32_t>(now - sound.deliveryClock) > StallLimitMs();
}

// Gives up the output: the position goes on from the frame heard now with the clock.
// Returns the device to close once the mutex is free (0: none).
SDL_AudioDeviceID OutputLose(std::string* trace) {
  uint64_t heard = HeardFrame();
  uint32_t now = timeGetTime();
  sound.outputLost = true;
  ClockFollow(heard, now);
  sound.retryClock = now;
  sound.retryTraced = false;
  if (TraceOn())
    *trace = "sound output lost" + TracePosition() + "; the music position follows the clock";
  SDL_AudioDeviceID device = sound.device;
  sound.device = 0;
  return device;
}

// A device just opened has nothing in its buffer yet: its last callback is dated one buffer
// back, so the heard frame is the last frame rendered, without a jump.
void DeviceStartsEmpty() {
  const uint64_t buffer =
      static_cast<uint64_t>(sound.deviceFrames) * SDL_GetPerformanceFrequency() / sound.mixRate + 1;
  sound.callbackCounter = SDL_GetPerformanceCounter() - buffer;
}

// Takes up an output again (`device` 0 for the host output): the modules stand where the
// clock has brought them, and the output goes on from there.
void OutputRecover(SDL_AudioDeviceID device, int frames, std::string* trace) {
  ClockCatchUp();
  sound.outputLost = false;
  sound.device = device;
  if (device) {
    sound.deviceFrames = frames;
    DeviceStartsEmpty();  // the heard frame starts exactly where the clock left it
  }
  DeliveryWatchRestart(sound.clockLast);
  if (TraceOn()) {
    std::string name = kHostOutputName;
    if (device) {
      const char* driver = SDL_GetCurrentAudioDriver();
      name = std::string(kDefaultDeviceName) + " (" + (driver ? driver : "?") + ")";
    }
    *trace = "sound output back on " + name + TracePosition();
  }
}

// A failed attempt to reopen: traced once per loss.
void RetryFailed(const char* why, std::string* trace) {
  if (!TraceOn() || sound.retryTraced) return;
  sound.retryTraced = true;
  *trace = std::string("sound output not back yet (") + why + "); trying again every second";
}

}  // namespace

int FSOUND_SetBufferSize(int ms) {
  if (sound.initialised) { sound.error = ErrInitialised; return 0; }
  if (ms <= 0) { sound.error = ErrInvalidParam; return 0; }
  sound.bufferMs = ms;
  return 1;
}

int FSOUND_SetOutput(int outputType) {
  if (sound.initialised) { sound.error = ErrInitialised; return 0; }
  sound.outputType = outputType;
  return 1;
}

int FSOUND_SetDriver(int driver) {
  if (sound.initialised) { sound.error = ErrInitialised; return 0; }
  sound.driver = driver;
  return 1;
}

// NOTE: allowed while initialised (the launcher changes the mixer at once); applies to every
// loaded module.
int FSOUND_SetMixer(int mixer) {
  std::lock_guard<std::mutex> lock(sound.mutex);
  sound.mixer = mixer;
  for (MusicModule* module : sound.modules) ModuleApplyMixer(module);
  return 1;
}

int FSOUND_SetHWND(void* window) {
  sound.window = window;
  return 1;
}

uint8_t FSOUND_Init(int mixRate, int, unsigned) {
  if (sound.initialised) { sound.error = ErrInitialised; return 0; }
  if (mixRate <= 0) { sound.error = ErrInvalidParam; return 0; }
  sound.error = ErrNone;
  sound.mixBuffer.assign(kChunkFrames * 2, 0.0f);
  sound.moduleBuffer.assign(kChunkFrames * 2, 0.0f);
  sound.activeMode = sound.mode;
  sound.mixRate = mixRate;
  sound.framesRendered = 0;
  sound.outputLost = false;
  sound.deliveries = 0;
  const uint32_t now = timeGetTime();
  ClockFollow(0, now);
  DeliveryWatchRestart(now);
  for (MusicModule* module : sound.modules) {
    module->markCount = 0;
    ModuleApplyMixer(module);
  }
  if (sound.activeMode == SoundOutputDevice) {
    if (!DeviceOpen(mixRate)) {
      sound.error = ErrInit;
      sound.mixRate = 0;
      return 0;
    }
    sound.callbackCounter = SDL_GetPerformanceCounter();
  }
  sound.initialised = true;
  if (sound.device) SDL_PauseAudioDevice(sound.device, 0);
  return 1;
}

int FSOUND_GetError() { return sound.error; }

void FSOUND_Close() {
  if (!sound.initialised) return;
  if (sound.device) SDL_CloseAudioDevice(sound.device);  // waits for the callback to finish
  sound.device = 0;
  AudioSubsystemStop();
  std::lock_guard<std::mutex> lock(sound.mutex);
  sound.initialised = false;
  sound.outputLost = false;
  sound.mixRate = 0;
  for (MusicModule* module : sound.modules) {
    module->playing = false;
    module->paused = false;
    module->markCount = 0;
  }
}

int FSOUND_GetNumDrivers() {
  if (sound.listedOutput != sound.outputType) DriverListRefresh();
  return static_cast<int>(sound.driverNames.size());
}

const char* FSOUND_GetDriverName(int driver) {
  if (sound.listedOutput != sound.outputType) DriverListRefresh();
  if (driver < 0 || driver >= static_cast<int>(sound.driverNames.size())) return nullptr;
  return sound.driverNames[driver].c_str();
}

MusicModule* FMUSIC_LoadSongMemory(const void* data, int length) {
  if (!data || length <= 0) { sound.error = ErrInvalidParam; return nullptr; }
  openmpt::module_ext* player = nullptr;
  try {
    player = new openmpt::module_ext(data, static_cast<size_t>(length), quietLog);
    player->set_repeat_count(-1);
  } catch (const std::bad_alloc&) {
    delete player;
    sound.error = ErrMemory;
    return nullptr;
  } catch (...) {
    delete player;
    sound.error = ErrFileFormat;
    return nullptr;
  }
  MusicModule* module = new MusicModule;
  module->player = player;
  module->interactive = static_cast<openmpt::ext::interactive*>(player->get_interface(openmpt::ext::interactive_id));
  module->gain = 1.0f;
  const double seconds = player->get_duration_seconds();
  module->duration = std::isfinite(seconds) && seconds > 0.0 ? seconds : 0.0;
  std::lock_guard<std::mutex> lock(sound.mutex);
  ModuleApplyMixer(module);
  sound.modules.push_back(module);
  return module;
}

uint8_t FMUSIC_PlaySong(MusicModule* module) {
  std::lock_guard<std::mutex> lock(sound.mutex);
  if (!ModuleKnown(module)) return 0;
  if (!sound.initialised) { sound.error = ErrUninitialised; return 0; }
  ClockCatchUp();
  module->player->set_position_order_row(0, 0);
  module->playing = true;
  module->paused = false;
  module->wrapped = false;
  module->markCount = 0;
  return 1;
}

uint8_t FMUSIC_StopSong(MusicModule* module) {
  std::lock_guard<std::mutex> lock(sound.mutex);
  if (!ModuleKnown(module)) return 0;
  ClockCatchUp();
  module->playing = false;
  module->paused = false;
  return 1;
}

uint8_t FMUSIC_FreeSong(MusicModule* module) {
  std::lock_guard<std::mutex> lock(sound.mutex);
  if (!ModuleKnown(module)) return 0;
  ClockCatchUp();
  sound.modules.erase(std::find(sound.modules.begin(), sound.modules.end(), module));
  delete module->player;
  delete module;
  return 1;
}

uint8_t FMUSIC_SetMasterVolume(MusicModule* module, int volume) {
  std::lock_guard<std::mutex> lock(sound.mutex);
  if (!ModuleKnown(module)) return 0;
  ClockCatchUp();
  module->volume = std::clamp(volume, 0, 256);
  module->gain = module->volume / 256.0f;
  return 1;
}

uint8_t FMUSIC_SetPaused(MusicModule* module, uint8_t paused) {
  std::lock_guard<std::mutex> lock(sound.mutex);
  if (!ModuleKnown(module)) return 0;
  ClockCatchUp();
  module->paused = paused != 0;
  return 1;
}

int FMUSIC_GetOrder(MusicModule* module) {
  SoundPoll();
  std::lock_guard<std::mutex> lock(sound.mutex);
  if (!ModuleKnown(module)) return -1;
  return ModuleHeardPosition(module, 0);
}

int FMUSIC_GetRow(MusicModule* module) {
  SoundPoll();
  std::lock_guard<std::mutex> lock(sound.mutex);
  if (!ModuleKnown(module)) return -1;
  return ModuleHeardPosition(module, 1);
}

MusicModule* SoundLoadSilentModule(int orders) {
  if (orders < 1 || orders > 256) { sound.error = ErrInvalidParam; return nullptr; }
  // An XM of one empty pattern of 64 rows on two channels, played `orders` times, with no
  // instruments: header, order table, then the pattern (every cell packed as "nothing").
  constexpr int kChannels = 2, kRows = 64;
  std::vector<uint8_t> xm;
  auto put = [&](const void* data, size_t n) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    xm.insert(xm.end(), bytes, bytes + n);
  };
  auto put16 = [&](unsigned v) { xm.push_back(uint8_t(v)); xm.push_back(uint8_t(v >> 8)); };
  auto put32 = [&](unsigned v) { put16(v & 0xFFFF); put16(v >> 16); };
  char text[20] = {};
  put("Extended Module: ", 17);
  std::memcpy(text, "silence", 7);
  put(text, 20);
  xm.push_back(0x1A);
  put(text, 20);
  put16(0x0104);
  put32(276);  // header size, this field included
  put16(unsigned(orders));
  put16(0);    // restart order
  put16(kChannels);
  put16(1);    // patterns
  put16(0);    // instruments
  put16(1);    // linear frequencies
  put16(6);    // speed
  put16(125);  // BPM
  xm.resize(xm.size() + 256, 0);  // every order plays pattern 0
  put32(9);    // pattern header size
  xm.push_back(0);  // packing type
  put16(kRows);
  put16(kRows * kChannels);
  xm.resize(xm.size() + kRows * kChannels, 0x80);
  return FMUSIC_LoadSongMemory(xm.data(), static_cast<int>(xm.size()));
}

bool SoundModuleHasWrapped(MusicModule* module) {
  SoundPoll();
  std::lock_guard<std::mutex> lock(sound.mutex);
  return ModuleKnown(module) && module->playing && ModuleHeard(module).wrapped;
}

void SoundSetOutputMode(SoundOutputMode mode) { sound.mode = mode; }

void SoundSetUnheard(bool unheard) {
  std::lock_guard<std::mutex> lock(sound.mutex);
  sound.unheard = unheard;
}

bool SoundIsUnheard() {
  std::lock_guard<std::mutex> lock(sound.mutex);
  return sound.unheard;
}

SoundOutputMode SoundGetOutputMode() { return sound.mode; }

int SoundRender(int16_t* out, int frames) {
  std::lock_guard<std::mutex> lock(sound.mutex);
  if (!sound.initialised || sound.activeMode != SoundOutputHost || !out || frames < 0) return 0;
  if (sound.outputLost || sound.simulateLoss) return 0;
  if (frames > 0) ++sound.deliveries;
  MixToInt16(out, frames);
  return frames;
}

void SoundPoll() {
  std::string trace;
  SDL_AudioDeviceID closing = 0;
  bool reopen = false;
  {
    std::lock_guard<std::mutex> lock(sound.mutex);
    if (!sound.initialised) return;
    if (!sound.outputLost) {
      if (OutputStopped()) closing = OutputLose(&trace);
    } else {
      ClockCatchUp();
      // NOTE: an attempt waits until the clock has passed what the lost device had rendered
      // ahead; the output then starts exactly at the heard frame.
      if (static_cast<uint32_t>(sound.clockLast - sound.retryClock) >= kRetryMs &&
          sound.clockFrame >= sound.framesRendered) {
        sound.retryClock = sound.clockLast;
        if (sound.simulateLoss) RetryFailed("loss simulated", &trace);
        else if (sound.activeMode == SoundOutputHost) OutputRecover(0, 0, &trace);
        else reopen = true;
      }
    }
  }
  // NOTE: closing waits for SDL's audio thread to finish its wait for the device, up to about
  // one buffer (SDL's dummy back-end: two): the picture stalls that long once, at the loss,
  // while the position keeps to the clock. Opening starts a new thread. Neither may hold the
  // mutex the callback takes.
  if (closing) SDL_CloseAudioDevice(closing);
  if (reopen) {
    int frames = 0;
    SDL_AudioDeviceID device = 0;
    if (AudioSubsystemStart(sound.outputType, nullptr))
      device = DeviceOpenNamed(nullptr, sound.mixRate, &frames);
    {
      std::lock_guard<std::mutex> lock(sound.mutex);
      if (device) OutputRecover(device, frames, &trace);
      else RetryFailed(SDL_GetError(), &trace);
    }
    if (device) SDL_PauseAudioDevice(device, 0);
  }
  if (!trace.empty()) Trace("%s", trace.c_str());
}

void SoundSimulateOutputLoss(bool on) {
  std::lock_guard<std::mutex> lock(sound.mutex);
  sound.simulateLoss = on;
  if (on && sound.initialised) DeliveryWatchRestart(timeGetTime());
}

bool SoundMoveToDevice() {
  {
    std::lock_guard<std::mutex> lock(sound.mutex);
    if (!sound.initialised || sound.activeMode != SoundOutputHost || sound.outputLost) return false;
  }
  // NOTE: the new device is paused until it is set up below; no callback runs meanwhile.
  if (!DeviceOpen(sound.mixRate)) {
    sound.error = ErrInit;
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(sound.mutex);
    sound.mode = SoundOutputDevice;
    sound.activeMode = SoundOutputDevice;
    DeviceStartsEmpty();  // the heard frame starts at the last frame the host output rendered
    DeliveryWatchRestart(timeGetTime());
  }
  SDL_PauseAudioDevice(sound.device, 0);
  return true;
}

bool SoundOutputIsLost() {
  std::lock_guard<std::mutex> lock(sound.mutex);
  return sound.outputLost;
}

int SoundGetMixRate() { return sound.mixRate; }

int SoundModuleOrderCount(MusicModule* module) {
  std::lock_guard<std::mutex> lock(sound.mutex);
  return ModuleKnown(module) ? module->player->get_num_orders() : 0;
}

bool SoundDataIsSilent(const void* data, int length) {
  if (!data || length <= 0) return false;
  // One pass at 4 kHz mono, up to the first sound: a few milliseconds for a module that plays.
  // A silent pass costs little more (nothing is mixed) and is cut off after ten minutes.
  constexpr int kRate = 4000;
  constexpr size_t kMaxFrames = size_t(kRate) * 600;
  std::vector<float> buffer(1024);
  try {
    openmpt::module probe(data, static_cast<size_t>(length), quietLog);
    size_t done = 0, got = 0;
    while (done < kMaxFrames && (got = probe.read(kRate, buffer.size(), buffer.data())) > 0) {
      for (size_t k = 0; k < got; ++k)
        if (std::fabs(buffer[k]) > 1e-4f) return false;
      done += got;
    }
  } catch (...) {
    return false;
  }
  return true;
}

int SoundModuleChannelCount(MusicModule* module) {
  std::lock_guard<std::mutex> lock(sound.mutex);
  return ModuleKnown(module) ? module->player->get_num_channels() : 0;
}

double SoundModuleDuration(MusicModule* module) {
  std::lock_guard<std::mutex> lock(sound.mutex);
  if (!ModuleKnown(module)) return 0.0;
  // The player answers infinity for some damaged modules.
  const double seconds = module->player->get_duration_seconds();
  return std::isfinite(seconds) && seconds > 0.0 ? seconds : 0.0;
}

void SoundReset() {
  FSOUND_Close();
  std::lock_guard<std::mutex> lock(sound.mutex);
  for (MusicModule* module : sound.modules) {
    delete module->player;
    delete module;
  }
  sound.modules.clear();
  sound.bufferMs = 500;
  sound.outputType = 2;
  sound.driver = 0;
  sound.mixer = 0;
  sound.window = nullptr;
  sound.mode = SoundOutputDevice;
  sound.simulateLoss = false;
  sound.unheard = false;
  sound.error = ErrNone;
  sound.listedOutput = -1;
  sound.driverNames.clear();
}
