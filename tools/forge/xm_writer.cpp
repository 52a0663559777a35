// Writes XM 1.04 modules: the 336-byte header (276-byte header size, 256-entry order table),
// patterns packed with the note-byte flag scheme, and 263-byte instrument headers each
// followed by one 40-byte sample header and its delta-encoded 16-bit data.
#include "xm_writer.h"

#include <algorithm>

namespace {

// Little-endian byte appender that builds the whole module in memory; U16 and U32 write the low
// byte first, and PatchU16 overwrites two bytes already written, so a length can be filled in
// after the data it measures.
struct ByteWriter {
  std::vector<uint8_t> bytes;
  void U8(unsigned v) { bytes.push_back(static_cast<uint8_t>(v)); }
  void U16(unsigned v) { U8(v & 0xFF); U8((v >> 8) & 0xFF); }
  void U32(uint32_t v) { U16(v & 0xFFFF); U16(v >> 16); }
  // Writes exactly `width` bytes, cutting the string or padding it with zeros, so "ab" at width 4
  // gives 'a', 'b', 0, 0.
  void Text(const std::string& s, size_t width) {
    for (size_t i = 0; i < width; ++i) U8(i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
  }
  void Zeros(size_t n) { bytes.insert(bytes.end(), n, 0); }
  void PatchU16(size_t at, unsigned v) {
    bytes[at] = static_cast<uint8_t>(v & 0xFF);
    bytes[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
  }
};

// Checks every limit the fixed-size fields below rely on, so the writers never have to truncate a
// count or an index; XmWrite returns nothing when this fails.
bool ModuleValid(const XmModule& m) {
  if (m.channels < 1 || m.channels > 32) return false;
  if (m.orders.empty() || m.orders.size() > 256) return false;
  if (m.patterns.empty() || m.patterns.size() > 256) return false;
  if (m.instruments.size() > 128) return false;
  if (m.speed < 1 || m.speed > 31 || m.bpm < 32 || m.bpm > 255) return false;
  if (m.restart < 0 || m.restart >= static_cast<int>(m.orders.size())) return false;
  for (uint8_t order : m.orders) {
    // Each order entry indexes `patterns`, so with 3 patterns only 0..2 pass.
    if (order >= m.patterns.size()) return false;
  }
  for (const XmPattern& p : m.patterns) {
    if (p.rows < 1 || p.rows > 256) return false;
    if (p.cells.size() != static_cast<size_t>(p.rows) * m.channels) return false;
    for (const XmCell& c : p.cells) {
      // Instruments are 1-based with 0 for none, hence `>` rather than `>=`; note 97 is key off.
      if (c.note > 97 || c.instrument > m.instruments.size()) return false;
    }
  }
  for (const XmInstrument& inst : m.instruments) {
    const XmSample& s = inst.sample;
    if (inst.volumeEnvelope.size() > 12) return false;
    // The sustain index must name an existing point; -1 (none) always passes this test.
    if (inst.volumeSustain >= static_cast<int>(inst.volumeEnvelope.size())) return false;
    if (s.volume > 64 || s.loopType > XmLoopPingPong) return false;
    // Keeps pcm.size() * 2 within the 32-bit sample length field written in bytes.
    if (s.pcm.size() > 0x3FFFFFFF) return false;
    // A looped sample needs a non-empty loop inside its frames; the 64-bit sum keeps loopStart +
    // loopLength from wrapping.
    if (s.loopType != XmLoopNone &&
        (s.loopLength == 0 || s.loopStart + static_cast<uint64_t>(s.loopLength) > s.pcm.size()))
      return false;
  }
  return true;
}

void WritePattern(ByteWriter& w, const XmPattern& p) {
  w.U32(9);  // pattern header length
  w.U8(0);   // packing type
  w.U16(p.rows);
  // The packed size is written as 0 here and patched once the cells are written; at most 256 rows
  // × 32 channels × 5 bytes = 40960, which fits 16 bits.
  size_t sizeAt = w.bytes.size();
  w.U16(0);
  size_t start = w.bytes.size();
  for (const XmCell& c : p.cells) {
    // One bit per non-zero field; e.g. note 49 with instrument 1 only gives flags 3, written as
    // 0x83, 49, 1.
    unsigned flags = (c.note ? 1 : 0) | (c.instrument ? 2 : 0) | (c.volume ? 4 : 0) |
                     (c.effect ? 8 : 0) | (c.param ? 16 : 0);
    // With all five fields set, a flag byte would cost one byte more, so the cell is written
    // plain; a plain note byte is at most 97, so bit 7 is clear and a reader can tell the two
    // forms apart.
    if (flags == 31) {
      w.U8(c.note); w.U8(c.instrument); w.U8(c.volume); w.U8(c.effect); w.U8(c.param);
      continue;
    }
    w.U8(0x80 | flags);
    if (flags & 1) w.U8(c.note);
    if (flags & 2) w.U8(c.instrument);
    if (flags & 4) w.U8(c.volume);
    if (flags & 8) w.U8(c.effect);
    if (flags & 16) w.U8(c.param);
  }
  w.PatchU16(sizeAt, static_cast<unsigned>(w.bytes.size() - start));
}

void WriteInstrument(ByteWriter& w, const XmInstrument& inst) {
  const XmSample& s = inst.sample;
  w.U32(263);  // instrument header size
  w.Text(inst.name, 22);
  w.U8(0);     // type
  w.U16(1);    // one sample
  w.U32(40);   // sample header size
  // The 96-byte note-to-sample table is all zeros.
  w.Zeros(96); // every note plays sample 0
  for (int i = 0; i < 12; ++i) {
    bool used = i < static_cast<int>(inst.volumeEnvelope.size());
    w.U16(used ? inst.volumeEnvelope[i].tick : 0);
    // Values are capped at 64; slots past the envelope are zero-filled, so the table always holds
    // 12 points.
    w.U16(used ? std::min<unsigned>(inst.volumeEnvelope[i].value, 64) : 0);
  }
  w.Zeros(48);  // no panning envelope
  w.U8(static_cast<unsigned>(inst.volumeEnvelope.size()));
  w.U8(0);
  w.U8(inst.volumeSustain >= 0 ? inst.volumeSustain : 0);
  w.U8(0);  // volume loop start, end
  w.U8(0);
  w.U8(0);  // panning sustain, loop start, end
  w.U8(0);
  w.U8(0);
  // Bit 0 turns the envelope on and bit 1 its sustain; sustain is set only when there is an
  // envelope.
  unsigned volumeType = inst.volumeEnvelope.empty() ? 0 : 1;
  if (!inst.volumeEnvelope.empty() && inst.volumeSustain >= 0) volumeType |= 2;
  w.U8(volumeType);
  w.U8(0);  // panning type
  w.U8(inst.vibratoType);
  w.U8(inst.vibratoSweep);
  w.U8(inst.vibratoDepth);
  w.U8(inst.vibratoRate);
  w.U16(std::min<unsigned>(inst.fadeout, 0xFFF));
  w.Zeros(22);  // reserved

  bool looped = s.loopType != XmLoopNone;
  // Lengths are in bytes, two per 16-bit frame: 1000 frames give 2000.
  w.U32(static_cast<uint32_t>(s.pcm.size() * 2));
  w.U32(looped ? s.loopStart * 2 : 0);
  w.U32(looped ? s.loopLength * 2 : 0);
  w.U8(s.volume);
  w.U8(static_cast<uint8_t>(s.finetune));
  // Bit 4 marks 16-bit data; the loop type sits in the low bits.
  w.U8(s.loopType | 0x10);  // 16-bit
  w.U8(s.panning);
  w.U8(static_cast<uint8_t>(s.relativeNote));
  w.U8(0);
  w.Text(s.name, 22);
  // Each stored word is the difference from the previous frame, modulo 65536; frames 100, 90 are
  // stored as 100, 0xFFF6.
  int16_t previous = 0;
  for (int16_t v : s.pcm) {
    w.U16(static_cast<uint16_t>(static_cast<uint16_t>(v) - static_cast<uint16_t>(previous)));
    previous = v;
  }
}

}  // namespace

// The 276 counts from its own field through the 256-byte order table, so the patterns follow
// directly, then the instruments in order.
std::vector<uint8_t> XmWrite(const XmModule& m) {
  if (!ModuleValid(m)) return {};
  ByteWriter w;
  w.Text("Extended Module: ", 17);
  w.Text(m.name, 20);
  w.U8(0x1A);
  w.Text("Kestralune forge", 20);
  w.U16(0x0104);
  w.U32(276);
  w.U16(static_cast<unsigned>(m.orders.size()));
  w.U16(m.restart);
  w.U16(m.channels);
  w.U16(static_cast<unsigned>(m.patterns.size()));
  w.U16(static_cast<unsigned>(m.instruments.size()));
  w.U16(1);  // linear frequency table
  w.U16(m.speed);
  w.U16(m.bpm);
  // The order table is always 256 bytes; unused slots are zero.
  for (int i = 0; i < 256; ++i) w.U8(i < static_cast<int>(m.orders.size()) ? m.orders[i] : 0);
  for (const XmPattern& p : m.patterns) WritePattern(w, p);
  for (const XmInstrument& inst : m.instruments) WriteInstrument(w, inst);
  return w.bytes;
}
