// The forge's instrument bank: the drum kit (music_drums.cpp) and the tonal voices made
// here: bass, tuba, pad, choir, square and saw leads, accordion, clarinet, pluck, bell and
// zap. Looped voices hold whole cycles of every partial, so they join seamlessly, and start
// on a zero crossing; one-shots fade to zero before they end. The mix levels balance the bank.
#include <algorithm>
#include <cmath>

#include "music_compose.h"
#include "music_synth.h"

namespace {

constexpr double kPi = kSynthPi;

double SawSoft(int h) { return 1.0 / h / (1.0 + (h / 7.0) * (h / 7.0)); }
double SawBright(int h) { return 1.0 / h / (1.0 + (h / 16.0) * (h / 16.0)); }
double BassWave(int h) { return (h == 1 ? 1.6 : 1.0) / h / (1.0 + (h / 9.0) * (h / 9.0)); }
double SquareSoft(int h) { return (h % 2) ? 1.0 / h / (1.0 + (h / 11.0) * (h / 11.0)) : 0.08 / h; }
double Reed(int h) {
  double formant = 1.0 + 1.2 * std::exp(-((h - 5.0) * (h - 5.0)) / 6.0);
  return formant / std::pow(h, 0.85) / (1.0 + (h / 18.0) * (h / 18.0));
}
double Brass(int h) {
  const double a[8] = {1.0, 0.85, 0.6, 0.38, 0.22, 0.13, 0.07, 0.04};
  return h <= 8 ? a[h - 1] : 0.0;
}
// An open "ah": partials lifted around the second, third and sixth harmonics.
double Vowel(int h) {
  double f = 1.0 + 2.2 * std::exp(-(h - 2.0) * (h - 2.0)) + 1.4 * std::exp(-(h - 3.3) * (h - 3.3) / 1.5) +
             0.6 * std::exp(-(h - 6.0) * (h - 6.0) / 3.0);
  return f / std::sqrt(h) / (1.0 + std::pow(h / 9.0, 4.0));
}
double Woodwind(int h) {
  return (h % 2) ? 1.0 / std::pow(h, 0.9) / (1.0 + (h / 13.0) * (h / 13.0)) : 0.06 / h;
}

XmInstrument Sustained(XmInstrument inst, std::vector<XmEnvelopePoint> env, uint16_t fadeout) {
  inst.volumeEnvelope = std::move(env);
  inst.volumeSustain = static_cast<int>(inst.volumeEnvelope.size()) - 1;
  inst.fadeout = fadeout;
  return inst;
}

XmInstrument WithVibrato(XmInstrument inst, uint8_t sweep, uint8_t depth, uint8_t rate) {
  inst.vibratoType = 0;
  inst.vibratoSweep = sweep;
  inst.vibratoDepth = depth;
  inst.vibratoRate = rate;
  return inst;
}

XmInstrument BassVoice() {
  return Sustained(LoopInstrument("bass", 4096, 16, AdditiveLoop(4096, {{16, 1.0}}, 120, BassWave)),
                   {{0, 64}, {3, 56}, {14, 44}, {100, 40}}, 2400);
}

// The oom of an oom-pah: a round brass note that dies away on its own.
XmInstrument TubaVoice() {
  XmInstrument inst = LoopInstrument("tuba", 2048, 8, AdditiveLoop(2048, {{8, 1.0}}, 8, Brass));
  inst.volumeEnvelope = {{0, 0}, {1, 64}, {6, 52}, {14, 30}, {26, 12}, {40, 0}};
  return inst;
}

XmInstrument PadVoice() {
  return WithVibrato(
      Sustained(LoopInstrument("pad", 32768, 128,
                               AdditiveLoop(32768, {{127, 0.8}, {128, 1.0}, {129, 0.8}}, 30, SawSoft)),
                {{0, 0}, {30, 58}, {60, 50}, {100, 46}}, 600),
      60, 2, 10);
}

XmInstrument ChoirVoice() {
  return WithVibrato(
      Sustained(LoopInstrument("choir", 32768, 128,
                               AdditiveLoop(32768, {{127, 0.7}, {128, 1.0}, {129, 0.7}}, 24, Vowel)),
                {{0, 0}, {40, 60}, {90, 54}}, 500),
      80, 3, 12);
}

XmInstrument LeadVoice() {
  return WithVibrato(Sustained(LoopInstrument("lead", 2048, 8, AdditiveLoop(2048, {{8, 1.0}}, 60, SquareSoft)),
                               {{0, 0}, {2, 64}, {16, 50}, {60, 44}}, 1600),
                     40, 5, 18);
}

XmInstrument SawLeadVoice() {
  return WithVibrato(
      Sustained(LoopInstrument("sawlead", 32768, 128,
                               AdditiveLoop(32768, {{127, 0.7}, {128, 1.0}, {129, 0.7}}, 48, SawBright)),
                {{0, 0}, {2, 64}, {20, 52}, {60, 48}}, 1400),
      50, 4, 20);
}

// Three reeds, one in tune and two about 13 cents either side: the beating of a musette.
XmInstrument AccordionVoice() {
  return WithVibrato(
      Sustained(LoopInstrument("accordion", 32768, 128,
                               AdditiveLoop(32768, {{127, 0.7}, {128, 1.0}, {129, 0.7}}, 40, Reed)),
                {{0, 0}, {3, 64}, {12, 56}, {80, 52}}, 2400),
      0, 1, 40);
}

XmInstrument ClarinetVoice() {
  return WithVibrato(Sustained(LoopInstrument("clarinet", 2048, 8, AdditiveLoop(2048, {{8, 1.0}}, 40, Woodwind)),
                               {{0, 0}, {4, 64}, {20, 54}}, 1800),
                     80, 4, 16);
}

// A plucked string (Karplus-Strong), tuned by its period.
XmInstrument PluckVoice() {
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
    double out = line[j];
    line[j] = 0.996 * 0.5 * (out + line[(j + 1) % period]);
    v[i] = out;
  }
  XmInstrument inst = OneShot("pluck", v, rate);
  SampleTune(inst.sample, rate * kMiddleC / (rate / (period + 0.5)));
  return inst;
}

// A two-operator bell an octave above middle C.
XmInstrument BellVoice() {
  const double rate = 22050;
  std::vector<double> v(static_cast<size_t>(rate * 1.4));
  const double f = 2 * kMiddleC;
  for (size_t i = 0; i < v.size(); ++i) {
    double t = i / rate;
    double index = 2.5 * std::exp(-t / 0.25);
    v[i] = std::sin(2 * kPi * f * t + index * std::sin(2 * kPi * 3.5 * f * t)) * std::exp(-t / 0.45);
  }
  return OneShot("bell", v, rate * 0.5);
}

// A falling, bit-crushed square: the glitch of a failing engine.
XmInstrument ZapVoice() {
  const double rate = 22050;
  std::vector<double> v(static_cast<size_t>(rate * 0.35));
  double phase = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    double t = i / rate;
    phase += (900.0 * std::exp(-t / 0.08) + 60.0) / rate;
    double sq = std::fmod(phase, 1.0) < 0.5 ? 1.0 : -1.0;
    v[i] = std::round(sq * std::exp(-t / 0.1) * 6.0) / 6.0;
  }
  return OneShot("zap", v, rate);
}

// Mix levels in MusicInstrument order.
constexpr double kLevels[InstCount] = {
    1.00, 0.90, 0.75, 0.70, 0.55, 0.60, 0.85, 0.60, 0.60,  // kick .. tambourine
    0.70, 0.95, 0.70, 0.72, 1.00, 0.90, 1.00, 0.70,        // bass .. clarinet
    0.80, 0.75, 0.55,                                      // pluck, bell, zap
};

}  // namespace

double MusicInstrumentLevel(int instrument) {
  return instrument >= 1 && instrument <= InstCount ? kLevels[instrument - 1] : 1.0;
}

std::vector<XmInstrument> MusicInstrumentBank() {
  std::vector<XmInstrument> bank = {
      Kick(), Snare(), Clap(), HatClosed(), HatOpen(), Crash(), Tom(), Riser(), Tambourine(),
      BassVoice(), TubaVoice(), PadVoice(), ChoirVoice(), LeadVoice(), SawLeadVoice(),
      AccordionVoice(), ClarinetVoice(), PluckVoice(), BellVoice(), ZapVoice()};
  for (size_t i = 0; i < bank.size(); ++i)
    bank[i].sample.volume = static_cast<uint8_t>(std::lround(64 * kLevels[i]));
  return bank;
}
