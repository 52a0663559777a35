// Sound outputs on a POSIX desktop: the first entry ("Direct Sound", type 2) is whatever the
// desktop runs (PipeWire, PulseAudio, ALSA), type 1 ALSA itself, type 3 OSS.
#include "platform/sound_backends.h"

const char* SoundBackendForOutput(int outputType) {
  if (outputType == 1) return "alsa";
  if (outputType == 3) return "dsp";
  return nullptr;
}
