// The drum kit of the instrument bank: kick, snare, clap, closed and open hats, crash, a
// tuned tom, a noise riser for build-ups and a tambourine, all synthesised here.
#include <algorithm>
#include <cmath>

#include "music_synth.h"

namespace {
constexpr double kPi = kSynthPi;

// Noise has rare tall spikes: a soft clip lifts its body so the hit is heard at its level.
std::vector<double> Tame(std::vector<double> v, double drive) {
  double max = 1e-9;
  for (double x : v) max = std::max(max, std::fabs(x));
  for (double& x : v) x = std::tanh(drive * x / max);
  return v;
}
}  // namespace

XmInstrument Kick() {
  const double rate = 22050;
  std::vector<double> v(static_cast<size_t>(rate * 0.36));
  double phase = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    double t = i / rate;
    double f = 46.0 + 130.0 * std::exp(-t / 0.032);
    phase += 2 * kPi * f / rate;
    double body = std::sin(phase) * std::exp(-t / 0.2);
    double click = std::exp(-t / 0.0025) * 0.45 * std::sin(2 * kPi * 1500 * t);
    v[i] = std::tanh(1.8 * (body + click));
  }
  return OneShot("kick", v, rate);
}

XmInstrument Snare() {
  const double rate = 22050;
  NoiseRng rng{7};
  std::vector<double> v(static_cast<size_t>(rate * 0.3));
  double low = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    double t = i / rate;
    double n = rng.Next();
    low += 0.3 * (n - low);
    double bright = n - 0.5 * low;
    double tone = std::sin(2 * kPi * 185 * t) * std::exp(-t / 0.05) +
                  0.5 * std::sin(2 * kPi * 320 * t) * std::exp(-t / 0.03);
    double noise = bright * (0.25 * std::exp(-t / 0.012) + 0.8 * std::exp(-t / 0.085));
    v[i] = 0.6 * tone + noise;
  }
  return OneShot("snare", v, rate);
}

// Three quick bursts of band-passed noise and a tail, like hands clapping together.
XmInstrument Clap() {
  const double rate = 22050;
  NoiseRng rng{41};
  std::vector<double> v(static_cast<size_t>(rate * 0.3));
  double a = 0, b = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    double t = i / rate;
    double n = rng.Next();
    a += 0.55 * (n - a);
    b += 0.08 * (a - b);
    double band = a - b;
    double env = 0;
    for (int k = 0; k < 3; ++k) {
      double s = t - 0.011 * k;
      if (s >= 0) env = std::max(env, std::exp(-s / 0.004));
    }
    if (t > 0.022) env = std::max(env, 0.7 * std::exp(-(t - 0.022) / 0.07));
    v[i] = band * env;
  }
  return OneShot("clap", v, rate);
}

XmInstrument HatClosed() { return OneShot("hihat", Tame(Hiss(11, 44100, 0.08, 0.016), 4.0), 44100); }

XmInstrument HatOpen() {
  std::vector<double> v = Hiss(13, 44100, 0.42, 0.11);
  for (size_t i = 0; i < v.size(); ++i) v[i] *= 0.75 + 0.25 * std::sin(2 * kPi * 6300 * i / 44100.0);
  return OneShot("openhat", Tame(v, 4.0), 44100);
}

XmInstrument Crash() {
  const double rate = 32000;
  std::vector<double> v = Hiss(23, rate, 1.3, 0.42);
  for (size_t i = 0; i < v.size(); ++i) {
    double t = i / rate;
    double ring = std::sin(2 * kPi * 4100 * t) * std::sin(2 * kPi * 5650 * t);
    v[i] *= 0.75 + 0.25 * ring;
  }
  return OneShot("crash", Tame(v, 4.0), rate);
}

// A tom whose note C-4 sounds an octave below middle C, with a short pitch drop.
XmInstrument Tom() {
  const double rate = 22050;
  const double f = kMiddleC / 2;
  NoiseRng rng{5};
  std::vector<double> v(static_cast<size_t>(rate * 0.45));
  double phase = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    double t = i / rate;
    phase += 2 * kPi * f * (1.0 + 0.5 * std::exp(-t / 0.03)) / rate;
    v[i] = std::tanh(1.4 * std::sin(phase)) * std::exp(-t / 0.16) +
           0.3 * rng.Next() * std::exp(-t / 0.01);
  }
  XmInstrument inst = OneShot("tom", v, rate);
  SampleTune(inst.sample, rate * kMiddleC / f);
  return inst;
}

// One second of noise through a resonant band that sweeps up from 250 Hz to 3.5 kHz while it
// swells: a build-up that lands on the next downbeat (half as fast an octave lower).
XmInstrument Riser() {
  const double rate = 22050;
  NoiseRng rng{77};
  std::vector<double> v(static_cast<size_t>(rate * 1.0));
  double low = 0, band = 0, phase = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    double t = i / rate;
    double u = t / 1.0;
    double fc = 250.0 * std::pow(14.0, u);
    double g = 2.0 * std::sin(kPi * fc / rate);
    double q = 0.35;
    double high = rng.Next() - low - q * band;
    band += g * high;
    low += g * band;
    phase += 2 * kPi * (110.0 * std::pow(8.0, u)) / rate;
    v[i] = (band * 0.8 + 0.25 * std::sin(phase)) * std::pow(u, 1.6);
  }
  return OneShot("riser", v, rate);
}

XmInstrument Tambourine() {
  const double rate = 44100;
  NoiseRng rng{91};
  std::vector<double> v(static_cast<size_t>(rate * 0.22));
  double last = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    double t = i / rate;
    double n = rng.Next();
    double high = n - last;
    last = n;
    double jingle = std::sin(2 * kPi * 6200 * t) + 0.8 * std::sin(2 * kPi * 7900 * t) +
                    0.6 * std::sin(2 * kPi * 9700 * t);
    double env = std::exp(-t / 0.05) + (t > 0.03 ? 0.6 * std::exp(-(t - 0.03) / 0.06) : 0.0);
    v[i] = (0.7 * high + 0.35 * jingle * (0.5 + 0.5 * n)) * env;
  }
  return OneShot("tambourine", Tame(v, 3.0), rate);
}
