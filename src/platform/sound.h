// The music library: sound output set-up (FSOUND_*) and tracker-module playback (FMUSIC_*)
// over libopenmpt, with output through SDL audio, a silent clock-paced output, or a
// host-driven output in which the caller renders exactly the samples it wants.
//
// Threading: only the main thread calls these functions. With the SDL device output the
// mixing runs on SDL's audio thread; one mutex guards the state both threads touch.
#pragma once
#include <cstdint>

struct MusicModule;  // a loaded module, opaque to callers

// Output back-ends behind FSOUND_Init, picked before it (default: SoundOutputDevice).
enum SoundOutputMode {
  SoundOutputDevice = 0,  // an SDL audio device; mixing on SDL's audio thread
  SoundOutputSilent = 1,  // no device; the position advances with the millisecond clock
  SoundOutputHost = 2,    // no device; the caller renders audio with SoundRender
};

// --- Output set-up ---------------------------------------------------------------------
int FSOUND_SetBufferSize(int ms);             // buffer length in ms (default 500)
int FSOUND_SetOutput(int outputType);         // 1 alsa, 2 desktop default, 3 OSS
int FSOUND_SetDriver(int driver);             // index into FSOUND_GetDriverName's list
int FSOUND_SetMixer(int mixer);               // 0..8, see the mixer list of the launcher
int FSOUND_SetHWND(void* window);             // owner window; kept, otherwise unused
uint8_t FSOUND_Init(int mixRate, int maxChannels, unsigned flags);  // non-zero on success
int FSOUND_GetError();                        // code of the last failure, 0..19
void FSOUND_Close();                          // modules stay valid for a later init
int FSOUND_GetNumDrivers();                   // also valid while closed
const char* FSOUND_GetDriverName(int driver); // null when out of range

// --- Modules -----------------------------------------------------------------------------
// NOTE: the module is copied; the caller's buffer is free after the call.
MusicModule* FMUSIC_LoadSongMemory(const void* data, int length);
uint8_t FMUSIC_PlaySong(MusicModule* module);   // from order 0; non-zero on success
uint8_t FMUSIC_StopSong(MusicModule* module);
uint8_t FMUSIC_FreeSong(MusicModule* module);
uint8_t FMUSIC_SetMasterVolume(MusicModule* module, int volume);  // 0..256, 150 = start level
uint8_t FMUSIC_SetPaused(MusicModule* module, uint8_t paused);
int FMUSIC_GetOrder(MusicModule* module);  // order being heard now; -1 on a null handle
int FMUSIC_GetRow(MusicModule* module);    // row being heard now; -1 on a null handle

// --- Host services beyond the library's own ---------------------------------------------
void SoundSetOutputMode(SoundOutputMode mode);  // takes effect at the next FSOUND_Init
SoundOutputMode SoundGetOutputMode();
// Host-driven output: mixes `frames` stereo frames of every playing module into `out`
// (interleaved 16-bit) and advances their positions. Returns 0 unless initialised in host mode.
int SoundRender(int16_t* out, int frames);
int SoundGetMixRate();  // rate of the current initialisation, 0 while closed
