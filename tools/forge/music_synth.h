// Sample-making helpers of the instrument bank: a noise generator, tuning, one-shots that
// fade to silence, and additive loops that hold whole cycles of every partial (seamless).
#pragma once
#include <cstdint>
#include <vector>

#include "xm_writer.h"

constexpr double kSynthPi = 3.14159265358979323846;
constexpr double kMiddleC = 261.6255653;

struct NoiseRng {
  uint32_t state;
  double Next() {  // -1..1
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
  }
};

// Relative note and finetune so that note C-4 plays the sample at `rate` frames/s.
void SampleTune(XmSample& s, double rate);
// Scales to a peak of `peak` and rounds to 16 bits.
std::vector<int16_t> ToPcm(const std::vector<double>& v, double peak);

struct Partial {
  int cycles;    // cycles of the fundamental in the loop
  double level;
};
// A loop of `length` frames: for every voice the harmonics h = 1.. (while below Nyquist)
// with amplitude(h), each a whole number of cycles in the loop (so it joins cleanly), at
// scattered phases when there are several voices; the loop starts on a rising zero crossing.
std::vector<double> AdditiveLoop(int length, const std::vector<Partial>& voices, int harmonics,
                                 double (*amplitude)(int));
// A forward-looped instrument whose loop holds `cycles` cycles of middle C.
XmInstrument LoopInstrument(const char* name, int length, int cycles,
                            const std::vector<double>& wave);
// A one-shot at `rate` frames/s: a short fade-in and a fade to zero at the end.
XmInstrument OneShot(const char* name, std::vector<double> wave, double rate);
// Bright noise (second difference of white noise) decaying over `decay` seconds.
std::vector<double> Hiss(uint32_t seed, double rate, double seconds, double decay);

// The drum kit (music_drums.cpp).
XmInstrument Kick();
XmInstrument Snare();
XmInstrument Clap();
XmInstrument HatClosed();
XmInstrument HatOpen();
XmInstrument Crash();
XmInstrument Tom();
XmInstrument Riser();
XmInstrument Tambourine();
