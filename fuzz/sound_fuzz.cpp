// Fuzz target: a tracker module through the sound layer. The input is the module's bytes,
// loaded with FMUSIC_LoadSongMemory under the host-driven output (no audio device), then
// played: a little audio rendered, the position read, paused, the volume set, stopped, freed.
// The mixer setting follows the input's size so every filter set-up gets inputs.
#include <cstdint>
#include <cstdlib>

#include "fuzz_support.h"
#include "platform/sound.h"

namespace {

constexpr int kMixRate = 44100;
constexpr int kRenderFrames = 1024;

struct SoundFuzz {
  int16_t samples[kRenderFrames * 2];
};

SoundFuzz soundFuzz;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  SoundSetOutputMode(SoundOutputHost);
  FuzzCheck(FSOUND_Init(kMixRate, 32, 0) != 0, "host-driven sound output starts");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > (64u << 20)) return 0;
  FSOUND_SetMixer(int(size % 9));
  MusicModule* module = FMUSIC_LoadSongMemory(data, int(size));
  if (!module) return 0;
  SoundModuleOrderCount(module);
  SoundModuleChannelCount(module);
  SoundModuleDuration(module);
  FuzzCheck(FMUSIC_PlaySong(module) != 0, "a loaded module plays");
  for (int i = 0; i < 3; ++i) {
    FuzzCheck(SoundRender(soundFuzz.samples, kRenderFrames) == kRenderFrames, "host output renders");
    FMUSIC_GetOrder(module);
    FMUSIC_GetRow(module);
  }
  FMUSIC_SetPaused(module, 1);
  SoundRender(soundFuzz.samples, 64);
  FMUSIC_SetPaused(module, 0);
  FMUSIC_SetMasterVolume(module, 300);
  SoundRender(soundFuzz.samples, 64);
  FMUSIC_StopSong(module);
  FuzzCheck(FMUSIC_FreeSong(module) != 0, "a loaded module is freed");
  return 0;
}
