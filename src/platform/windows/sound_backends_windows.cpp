// Sound outputs on Windows mean what they say: "Direct Sound" (type 2) is SDL's DirectSound
// back-end, "Windows Multimedia WaveOut" (type 1) its winmm one, and the third entry (type 3)
// SDL's own choice, WASAPI.
#include "platform/sound_backends.h"

const char* SoundBackendForOutput(int outputType) {
  if (outputType == 2) return "directsound";
  if (outputType == 1) return "winmm";
  return nullptr;
}
