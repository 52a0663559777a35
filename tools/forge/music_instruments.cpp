// The forge's instrument bank: drums, bass, pad, leads, accordion, pluck, bell and zap, all
// synthesised here. Looped voices hold a whole number of cycles of every partial, start at
// zero and so join seamlessly; one-shots fade to zero before they end.
#include <algorithm>
#include <cmath>

#include "music_compose.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMiddleC = 261.6255653;

struct NoiseRng {
  uint32_t state;
  double Next() {  // -1..1
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
  }
};

// Sets relative note and finetune so that note C-4 plays the sample at `rate` frames/s.
void SampleTune(XmSample& s, double rate) {
  double x = 12.0 * std::log2(rate / 8363.0);
  int rel = static_cast<int>(std::lround(x));
  int fine = static_cast<int>(std::lround((x - rel) * 128.0));
  s.relativeNote = static_cast<int8_t>(std::clamp(rel, -96, 95));
  s.finetune = static_cast<int8_t>(std::clamp(fine, -128, 127));
}

std::vector<int16_t> ToPcm(const std::vector<double>& v, double peak) {
  double max = 1e-9;
  for (double x : v) max = std::max(max, std::fabs(x));
  std::vector<int16_t> out(v.size());
  for (size_t i = 0; i < v.size(); ++i) out[i] = static_cast<int16_t>(std::lround(v[i] / max * peak));
  return out;
}

// Fades the last `frames` to silence so a one-shot ends without a click.
void FadeTail(std::vector<double>& v, size_t frames) {
  frames = std::min(frames, v.size());
  for (size_t i = 0; i < frames; ++i) v[v.size() - 1 - i] *= static_cast<double>(i) / frames;
}

struct Voice {
  int cycles;        // cycles of the fundamental in the loop
  double level;
};

// A seamless loop of `length` frames: every voice is a sum of harmonics whose cycle counts
// are whole numbers, from sine phase 0.
std::vector<double> AdditiveLoop(int length, const std::vector<Voice>& voices, int harmonics,
                                 double (*amplitude)(int)) {
  std::vector<double> table(length);
  for (int i = 0; i < length; ++i) table[i] = std::sin(2.0 * kPi * i / length);
  std::vector<double> v(length, 0.0);
  for (const Voice& voice : voices) {
    for (int h = 1; h <= harmonics; ++h) {
      long k = static_cast<long>(voice.cycles) * h;
      if (k >= length / 2) break;
      double a = amplitude(h) * voice.level;
      if (a == 0.0) continue;
      for (int i = 0; i < length; ++i) v[i] += a * table[(k * i) % length];
    }
  }
  return v;
}

XmInstrument LoopInstrument(const char* name, int length, int cycles, std::vector<double> wave,
                            double peak) {
  XmInstrument inst;
  inst.name = name;
  inst.sample.name = name;
  inst.sample.pcm = ToPcm(wave, peak);
  inst.sample.loopType = XmLoopForward;
  inst.sample.loopStart = 0;
  inst.sample.loopLength = static_cast<uint32_t>(length);
  SampleTune(inst.sample, kMiddleC * length / cycles);
  return inst;
}

XmInstrument OneShot(const char* name, std::vector<double> wave, double rate, double peak) {
  FadeTail(wave, static_cast<size_t>(rate * 0.004));
  size_t ramp = std::min(wave.size(), static_cast<size_t>(rate * 0.0005));
  for (size_t i = 0; i < ramp; ++i) wave[i] *= static_cast<double>(i) / ramp;
  XmInstrument inst;
  inst.name = name;
  inst.sample.name = name;
  inst.sample.pcm = ToPcm(wave, peak);
  SampleTune(inst.sample, rate);
  return inst;
}

XmInstrument Kick() {
  const double rate = 22050;
  std::vector<double> v(static_cast<size_t>(rate * 0.4));
  double phase = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    double t = i / rate;
    double f = 48.0 + 120.0 * std::exp(-t / 0.035);
    phase += 2 * kPi * f / rate;
    double body = std::sin(phase) * std::exp(-t / 0.22);
    double click = std::exp(-t / 0.002) * 0.4 * std::sin(2 * kPi * 1800 * t);
    v[i] = std::tanh(1.6 * (body + click));
  }
  return OneShot("kick", v, rate, 30000);
}

XmInstrument Snare() {
  const double rate = 22050;
  NoiseRng rng{7};
  std::vector<double> v(static_cast<size_t>(rate * 0.28));
  double prev = 0, low = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    double t = i / rate;
    double n = rng.Next();
    low += 0.35 * (n - low);
    double bright = n - 0.6 * low;
    double tone = std::sin(2 * kPi * 190 * t) * std::exp(-t / 0.045) +
                  0.5 * std::sin(2 * kPi * 330 * t) * std::exp(-t / 0.03);
    double noise = (bright + 0.3 * prev) * std::exp(-t / 0.075);
    prev = bright;
    v[i] = 0.55 * tone + 0.8 * noise;
  }
  return OneShot("snare", v, rate, 28000);
}

// Noise with two first differences (a bright hiss), decaying with `decay` seconds.
std::vector<double> Hiss(uint32_t seed, double rate, double seconds, double decay) {
  NoiseRng rng{seed};
  std::vector<double> v(static_cast<size_t>(rate * seconds));
  double a = 0, b = 0;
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

XmInstrument Hat() { return OneShot("hihat", Hiss(11, 44100, 0.09, 0.018), 44100, 20000); }

XmInstrument Cymbal() {
  std::vector<double> v = Hiss(23, 44100, 0.6, 0.18);
  for (size_t i = 0; i < v.size(); ++i) v[i] *= 0.8 + 0.2 * std::sin(2 * kPi * 5400 * i / 44100.0);
  return OneShot("cymbal", v, 44100, 20000);
}

double SawSoft(int h) { return 1.0 / h / (1.0 + (h / 7.0) * (h / 7.0)); }
double SquareSoft(int h) { return (h % 2) ? 1.0 / h / (1.0 + (h / 11.0) * (h / 11.0)) : 0.08 / h; }
double Reed(int h) {
  double formant = 1.0 + 1.2 * std::exp(-((h - 5.0) * (h - 5.0)) / 6.0);
  return formant / std::pow(h, 0.85) / (1.0 + (h / 18.0) * (h / 18.0));
}

XmInstrument Bass() {
  XmInstrument inst = LoopInstrument("bass", 4096, 16,
      AdditiveLoop(4096, {{16, 1.0}}, 40, [](int h) { return SawSoft(h) + (h == 1 ? 0.6 : 0.0); }),
      26000);
  inst.volumeEnvelope = {{0, 64}, {6, 52}, {24, 40}, {200, 34}};
  inst.volumeSustain = 3;
  inst.fadeout = 3000;
  return inst;
}

XmInstrument Pad() {
  XmInstrument inst = LoopInstrument("pad", 32768, 128,
      AdditiveLoop(32768, {{127, 0.8}, {128, 1.0}, {129, 0.8}}, 30, SawSoft), 22000);
  inst.volumeEnvelope = {{0, 0}, {30, 58}, {60, 50}, {100, 46}};
  inst.volumeSustain = 3;
  inst.fadeout = 700;
  inst.vibratoType = 0;
  inst.vibratoSweep = 60;
  inst.vibratoDepth = 2;
  inst.vibratoRate = 10;
  return inst;
}

XmInstrument Lead() {
  XmInstrument inst = LoopInstrument("lead", 2048, 8,
      AdditiveLoop(2048, {{8, 1.0}}, 60, SquareSoft), 24000);
  inst.volumeEnvelope = {{0, 0}, {2, 64}, {16, 48}, {60, 40}};
  inst.volumeSustain = 3;
  inst.fadeout = 1600;
  inst.vibratoType = 0;
  inst.vibratoSweep = 40;
  inst.vibratoDepth = 5;
  inst.vibratoRate = 18;
  return inst;
}

// Three reeds, one in tune and two about 13 cents either side: the beating of a musette.
XmInstrument Accordion() {
  XmInstrument inst = LoopInstrument("accordion", 32768, 128,
      AdditiveLoop(32768, {{127, 0.7}, {128, 1.0}, {129, 0.7}}, 40, Reed), 24000);
  inst.volumeEnvelope = {{0, 0}, {3, 64}, {12, 56}, {80, 52}};
  inst.volumeSustain = 3;
  inst.fadeout = 2400;
  return inst;
}

// A plucked string (Karplus-Strong), tuned by its measured period.
XmInstrument Pluck() {
  const double rate = 22050;
  const int period = 84;
  NoiseRng rng{31};
  std::vector<double> line(period);
  double low = 0;
  for (double& x : line) {
    low += 0.5 * (rng.Next() - low);
    x = low;
  }
  std::vector<double> v(static_cast<size_t>(rate * 1.1));
  for (size_t i = 0; i < v.size(); ++i) {
    size_t j = i % period;
    double next = line[(j + 1) % period];
    double out = line[j];
    line[j] = 0.996 * 0.5 * (out + next);
    v[i] = out;
  }
  XmInstrument inst = OneShot("pluck", v, rate, 26000);
  SampleTune(inst.sample, rate * kMiddleC / (rate / (period + 0.5)));
  return inst;
}

// A two-operator bell an octave above middle C.
XmInstrument Bell() {
  const double rate = 22050;
  std::vector<double> v(static_cast<size_t>(rate * 1.4));
  const double f = 2 * kMiddleC;
  for (size_t i = 0; i < v.size(); ++i) {
    double t = i / rate;
    double index = 2.5 * std::exp(-t / 0.25);
    v[i] = std::sin(2 * kPi * f * t + index * std::sin(2 * kPi * 3.5 * f * t)) * std::exp(-t / 0.45);
  }
  return OneShot("bell", v, rate * 0.5, 24000);
}

// A falling, bit-crushed square: the glitch of a failing engine.
XmInstrument Zap() {
  const double rate = 22050;
  std::vector<double> v(static_cast<size_t>(rate * 0.35));
  double phase = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    double t = i / rate;
    phase += (900.0 * std::exp(-t / 0.08) + 60.0) / rate;
    double sq = std::fmod(phase, 1.0) < 0.5 ? 1.0 : -1.0;
    v[i] = std::round(sq * std::exp(-t / 0.1) * 6.0) / 6.0;
  }
  return OneShot("zap", v, rate, 18000);
}

}  // namespace

std::vector<XmInstrument> MusicInstrumentBank() {
  std::vector<XmInstrument> bank = {Kick(), Snare(), Hat(), Cymbal(), Bass(), Pad(),
                                    Lead(), Accordion(), Pluck(), Bell(), Zap()};
  // Levels that balance the mix (sample volume 0..64).
  const uint8_t volumes[] = {64, 60, 36, 36, 64, 48, 50, 56, 54, 44, 40};
  for (size_t i = 0; i < bank.size(); ++i) bank[i].sample.volume = volumes[i];
  return bank;
}
