// Fixtures of the sound tests: small XM modules made with the forge's writer, and helpers that
// render through the host-driven output and measure what comes out.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/sound.h"
#include "xm_writer.h"

namespace sound_fixture {

constexpr int kRate = 44100;
constexpr int kSpeed = 6;
constexpr int kBpm = 125;
constexpr int kFramesPerRow = kRate * 5 / 2 / kBpm * kSpeed;  // 5292

// A module of `orders` 64-row patterns on 4 channels: a looped wave (sine, or a harmonic-rich
// one) held from row 0 of every pattern.
inline std::vector<uint8_t> MakeModule(int orders, int note = 49, bool bright = false) {
  XmModule m;
  m.name = "test";
  m.channels = 4;
  m.speed = kSpeed;
  m.bpm = kBpm;
  XmInstrument inst;
  inst.name = "wave";
  for (int i = 0; i < 256; ++i) {
    double x = 2 * 3.14159265358979 * i / 256;
    double v = bright ? (std::sin(x) + 0.5 * std::sin(7 * x) + 0.3 * std::sin(13 * x)) / 1.8 : std::sin(x);
    inst.sample.pcm.push_back(static_cast<int16_t>(std::lround(v * 20000)));
  }
  inst.sample.loopType = XmLoopForward;
  inst.sample.loopLength = 256;
  m.instruments.push_back(inst);
  for (int o = 0; o < orders; ++o) {
    XmPattern p;
    p.cells.assign(64 * m.channels, XmCell{});
    p.cells[0].note = static_cast<uint8_t>(note);
    p.cells[0].instrument = 1;
    m.patterns.push_back(p);
    m.orders.push_back(static_cast<uint8_t>(o));
  }
  return XmWrite(m);
}

// A module of `orders` empty 64-row patterns with one note, in the last row of order `noteOrder`
// (-1: no note at all).
inline std::vector<uint8_t> MakeLateModule(int orders, int noteOrder) {
  XmModule m;
  m.name = "late";
  m.channels = 4;
  XmInstrument inst;
  inst.name = "wave";
  for (int i = 0; i < 256; ++i) inst.sample.pcm.push_back(static_cast<int16_t>(std::lround(std::sin(i / 40.0) * 20000)));
  m.instruments.push_back(inst);
  for (int o = 0; o < orders; ++o) {
    XmPattern p;
    p.cells.assign(64 * m.channels, XmCell{});
    if (o == noteOrder) p.cells[63 * m.channels] = XmCell{49, 1, 0, 0, 0};
    m.patterns.push_back(p);
    m.orders.push_back(static_cast<uint8_t>(o));
  }
  return XmWrite(m);
}

inline MusicModule* Load(const std::vector<uint8_t>& bytes) {
  return FMUSIC_LoadSongMemory(bytes.data(), static_cast<int>(bytes.size()));
}

inline std::vector<int16_t> Render(int frames) {
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
  // Uneven pieces: the position must not depend on how the caller slices the audio.
  int done = 0, piece = 700;
  while (done < frames) {
    int n = std::min(piece, frames - done);
    EXPECT_EQ(SoundRender(out.data() + done * 2, n), n);
    done += n;
    piece = piece == 700 ? 1999 : 700;
  }
  return out;
}

inline double Rms(const std::vector<int16_t>& v) {
  double sum = 0;
  for (int16_t s : v) sum += static_cast<double>(s) * s;
  return std::sqrt(sum / v.size());
}

}  // namespace sound_fixture
