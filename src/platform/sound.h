// The music library: sound output set-up (FSOUND_*) and tracker-module playback (FMUSIC_*)
// over libopenmpt, with output through SDL audio, a silent clock-paced output, or a
// host-driven output in which the caller renders exactly the samples it wants.
//
// Threading: only the main thread calls these functions. With the SDL device output the
// mixing runs on SDL's audio thread; one mutex guards the state both threads touch.
//
// A lost output: the device can stop delivering mid-show (a headset unplugged, the sound
// server restarted, the device taken by another program). The position queries notice it: SDL
// reports the device stopped, or no buffer was taken for one buffer plus 300 ms of clock time
// while a module plays. From then on the position follows the millisecond clock exactly as
// with the silent output, from the frame last heard; the modules are rendered and discarded up
// to it. At most once a second the queries try to open the default device again; on success
// the modules go on from where the clock has brought them. With KESTRALUNE_TRACE set, the
// loss, the first failed attempt and the return are told on stderr.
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
// Driver list of the output type last set, also valid while closed. A back-end that runs but
// lists no devices (dummy, some sound servers) offers one entry, "Default device"; a back-end
// that cannot start offers none.
int FSOUND_GetNumDrivers();
const char* FSOUND_GetDriverName(int driver); // null when out of range

// --- Modules -----------------------------------------------------------------------------
// NOTE: the module is copied; the caller's buffer is free after the call.
MusicModule* FMUSIC_LoadSongMemory(const void* data, int length);
uint8_t FMUSIC_PlaySong(MusicModule* module);   // from order 0; non-zero on success
uint8_t FMUSIC_StopSong(MusicModule* module);
uint8_t FMUSIC_FreeSong(MusicModule* module);
uint8_t FMUSIC_SetMasterVolume(MusicModule* module, int volume);  // 0..256, 150 = start level
uint8_t FMUSIC_SetPaused(MusicModule* module, uint8_t paused);
// Position being heard now (the device's latency is taken off the rendered position); a
// module that is not playing reports where it stands. -1 on a null handle.
int FMUSIC_GetOrder(MusicModule* module);
int FMUSIC_GetRow(MusicModule* module);

// --- Host services beyond the library's own ---------------------------------------------
void SoundSetOutputMode(SoundOutputMode mode);  // takes effect at the next FSOUND_Init
SoundOutputMode SoundGetOutputMode();
// Host-driven output: mixes `frames` stereo frames of every playing module into `out`
// (interleaved 16-bit) and advances their positions. Returns 0 unless initialised in host mode
// with the output delivering (see SoundSimulateOutputLoss).
int SoundRender(int16_t* out, int frames);
// While set, nobody listens: every module plays muted, its order and row moving on exactly as
// when heard, at a small part of the cost; the output is silence. What is mixed after it is
// cleared differs from a heard run's (the voices restart from silence): for a still, not for
// sound that anyone hears.
void SoundSetUnheard(bool unheard);
bool SoundIsUnheard();
int SoundGetMixRate();  // rate of the current initialisation, 0 while closed
// Watches the output: notices a lost one, and about once a second tries to reopen it. The
// position queries call it; a caller that does not query may call it once a frame.
void SoundPoll();
bool SoundOutputIsLost();  // true while the position follows the clock for a lost output
// Tests: while on, the output delivers nothing, as a stopped device (the device callback gives
// silence, SoundRender renders nothing and returns 0), and reopening fails. The host output is
// watched for a loss only while this is on, so capture never loses its output.
void SoundSimulateOutputLoss(bool on);
// Moves a running host-driven output onto the chosen device: the modules play on from where
// the host output left them and the heard position goes on from there without a jump; later
// initialisations use the device too. False, with nothing changed, when the output is not
// host-driven and running, or when the device cannot be opened (FSOUND_GetError says so).
bool SoundMoveToDevice();
// A module that plays nothing: `orders` (1 to 256) orders of 64 empty rows at speed 6 and
// 125 BPM, a row every 120 ms. It stands in for a tune that is missing: its position moves on
// as any module's does (with the output, with the clock when the output is lost, with the
// host's rendering). Null when `orders` is out of range.
MusicModule* SoundLoadSilentModule(int orders);
// True once the position being heard has passed the end of the module's pass through its
// orders since FMUSIC_PlaySong started it: the player has wrapped it back to its start (it
// loops a module at its end) or it has ended. False on a null handle or a stopped module.
bool SoundModuleHasWrapped(MusicModule* module);
// Facts about a loaded module (tests and tools); 0 on a null handle. The duration is that of
// one pass through the orders, in seconds; 0 when the player cannot give a finite one.
int SoundModuleOrderCount(MusicModule* module);
// True when the module in `data` loads but gives only silence throughout (a file cut short
// before its samples): one pass is rendered at a low rate from a private copy, up to the first
// sound; the loaded modules and the output are not touched. False when it does not load or
// when anything is heard.
bool SoundDataIsSilent(const void* data, int length);
int SoundModuleChannelCount(MusicModule* module);
double SoundModuleDuration(MusicModule* module);
// Tests: closes the output, frees every loaded module and restores the default settings
// (buffer 500 ms, output 2, driver 0, mixer 0, device output, no simulated loss).
void SoundReset();
