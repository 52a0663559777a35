// Sample-making helpers of the instrument bank (see music_synth.h).
#include "music_synth.h"

#include <algorithm>
#include <cmath>

void SampleTune(XmSample& s, double rate) {
  // x is the sample rate's distance in semitones above 8363 Hz. It is split into a rounded
  // semitone count and a remainder in 1/128 semitone. For 44100 Hz, x ≈ 28.79, so relativeNote is
  // 29 and finetune is -27.
  double x = 12.0 * std::log2(rate / 8363.0);
  int rel = static_cast<int>(std::lround(x));
  int fine = static_cast<int>(std::lround((x - rel) * 128.0));
  if (fine > 127) { fine -= 128; ++rel; }
  s.relativeNote = static_cast<int8_t>(std::clamp(rel, -96, 95));
  s.finetune = static_cast<int8_t>(std::clamp(fine, -128, 127));
}

std::vector<int16_t> ToPcm(const std::vector<double>& v, double peak) {
  // Starting at 1e-9 keeps an all-zero input from dividing by zero; it stays all zeros.
  double max = 1e-9;
  for (double x : v) max = std::max(max, std::fabs(x));
  std::vector<int16_t> out(v.size());
  for (size_t i = 0; i < v.size(); ++i) out[i] = static_cast<int16_t>(std::lround(v[i] / max * peak));
  return out;
}

std::vector<double> AdditiveLoop(int length, const std::vector<Partial>& voices, int harmonics,
                                 double (*amplitude)(int)) {
  std::vector<double> table(static_cast<size_t>(length));
  // One sine cycle across the loop. Harmonic h of a voice reads it at voice.cycles*h steps per
  // sample, so every partial completes whole cycles and the loop joins seamlessly.
  for (int i = 0; i < length; ++i) table[i] = std::sin(2.0 * kSynthPi * i / length);
  std::vector<double> v(static_cast<size_t>(length), 0.0);
  NoiseRng rng{1234};
  for (const Partial& voice : voices) {
    for (int h = 1; h <= harmonics; ++h) {
      long k = static_cast<long>(voice.cycles) * h;
      // Partials at or above half the loop length would alias, so that voice's remaining harmonics
      // are skipped.
      if (k >= length / 2) break;
      double a = amplitude(h) * voice.level;
      // Scattered phases for detuned voices: they then drift apart and together smoothly
      // instead of all peaking at one point of the loop. One voice keeps its wave's shape.
      double u = (rng.Next() + 1.0) * 0.5;
      long offset = voices.size() > 1 ? static_cast<long>(u * length) % length : 0;
      if (a == 0.0) continue;
      for (int i = 0; i < length; ++i) v[i] += a * table[(k * i + offset) % length];
    }
  }
  // Start the loop on a rising zero crossing (the loop is periodic, so any start joins).
  for (int i = 1; i < length; ++i) {
    if (v[i - 1] < 0.0 && v[i] >= 0.0) {
      // The loop starts on whichever of the two samples around the crossing is nearer zero.
      std::rotate(v.begin(), v.begin() + (std::fabs(v[i - 1]) < std::fabs(v[i]) ? i - 1 : i), v.end());
      break;
    }
  }
  return v;
}

XmInstrument LoopInstrument(const char* name, int length, int cycles,
                            const std::vector<double>& wave) {
  XmInstrument inst;
  inst.name = name;
  inst.sample.name = name;
  inst.sample.pcm = ToPcm(wave, 30000);
  inst.sample.loopType = XmLoopForward;
  inst.sample.loopStart = 0;
  inst.sample.loopLength = static_cast<uint32_t>(length);
  // Each period is length/cycles samples, so playing at kMiddleC*length/cycles samples per second
  // sounds at kMiddleC cycles per second.
  SampleTune(inst.sample, kMiddleC * length / cycles);
  return inst;
}

XmInstrument OneShot(const char* name, std::vector<double> wave, double rate) {
  // A 4 ms linear fade-out and a 0.5 ms fade-in keep the sample from clicking. At 44100 Hz these
  // are 176 and 22 samples.
  size_t tail = std::min(wave.size(), static_cast<size_t>(rate * 0.004));
  for (size_t i = 0; i < tail; ++i) wave[wave.size() - 1 - i] *= static_cast<double>(i) / tail;
  size_t ramp = std::min(wave.size(), static_cast<size_t>(rate * 0.0005));
  for (size_t i = 0; i < ramp; ++i) wave[i] *= static_cast<double>(i) / ramp;
  XmInstrument inst;
  inst.name = name;
  inst.sample.name = name;
  inst.sample.pcm = ToPcm(wave, 30000);
  SampleTune(inst.sample, rate);
  return inst;
}

std::vector<double> Hiss(uint32_t seed, double rate, double seconds, double decay) {
  NoiseRng rng{seed};
  std::vector<double> v(static_cast<size_t>(rate * seconds));
  double a = 0, b = 0;
  // Differencing the noise twice tilts it towards high frequencies. The exponential then decays it
  // with time constant decay seconds.
  for (size_t i = 0; i < v.size(); ++i) {
    double n = rng.Next();
    double d1 = n - a;
    a = n;
    double d2 = d1 - b;
    b = d1;
    v[i] = d2 * std::exp(-(i / rate) / decay);
  }
  return v;
}
