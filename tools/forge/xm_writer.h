// FastTracker 2 extended module (XM 1.04) records and the writer that turns them into the
// bytes of an .xm file: header, packed patterns, instruments with one 16-bit sample each.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One pattern cell. note: 0 none, 1..96 C-0..B-7 (49 is C-4), 97 key off; instrument 1-based,
// 0 none; volume: the raw volume-column byte (0 none, 0x10 + v sets volume v of 0..64).
struct XmCell {
  uint8_t note = 0;
  uint8_t instrument = 0;
  uint8_t volume = 0;
  uint8_t effect = 0;
  uint8_t param = 0;
};

struct XmPattern {
  int rows = 64;
  std::vector<XmCell> cells;  // rows x channels, row-major
};

enum : uint8_t { XmLoopNone = 0, XmLoopForward = 1, XmLoopPingPong = 2 };

struct XmSample {
  std::string name;
  std::vector<int16_t> pcm;  // mono 16-bit
  uint32_t loopStart = 0;    // in sample frames
  uint32_t loopLength = 0;   // in sample frames; 0 with XmLoopNone
  uint8_t loopType = XmLoopNone;
  uint8_t volume = 64;       // 0..64
  int8_t finetune = 0;       // 1/128 semitone
  uint8_t panning = 128;
  int8_t relativeNote = 0;   // semitones added to the played note
};

struct XmEnvelopePoint {
  uint16_t tick;
  uint16_t value;  // 0..64
};

struct XmInstrument {
  std::string name;
  XmSample sample;
  std::vector<XmEnvelopePoint> volumeEnvelope;  // at most 12 points; empty = no envelope
  int volumeSustain = -1;                       // point index held until key off, -1 none
  uint16_t fadeout = 0;                         // volume fade after key off (0..0xFFF)
  uint8_t vibratoType = 0, vibratoSweep = 0, vibratoDepth = 0, vibratoRate = 0;
};

struct XmModule {
  std::string name;
  int channels = 8;  // 1..32
  int speed = 6;     // ticks per row
  int bpm = 125;
  int restart = 0;   // order index to loop back to
  std::vector<uint8_t> orders;  // 1..256 pattern indices
  std::vector<XmPattern> patterns;
  std::vector<XmInstrument> instruments;
};

// Bytes of the module as an .xm file; empty when the records break the format's limits
// (order, pattern, instrument or channel counts, rows, cell counts, envelope points,
// pattern or sample indices).
std::vector<uint8_t> XmWrite(const XmModule& module);
