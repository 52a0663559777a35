// Fuzz target: a tracker module through the sound layer. The input is the module's bytes,
// loaded with FMUSIC_LoadSongMemory under the host-driven output (no audio device), then
// played: a little audio rendered, the position read, paused, the volume set, stopped, freed.
// The mixer setting follows the input's size so every filter set-up gets inputs: one in 32 of
// them, the rest play at the default. A module's first change of filter makes the player build
// its filter tables afresh (hundreds of thousands of cos and sin calls, the same for every
// module, some fifteen times the cost of loading a small module), which was a third of the time
// per input when every input changed it and still a fifth when a quarter of them did.
//
// The module player is a library built without the fuzzer's coverage, so the fuzzer cannot learn
// its way past a module's headers from random bytes. For XM inputs a structure-aware mutator
// (in the libFuzzer build) therefore mutates one part at a time (the song's fields and order
// table, one pattern's packed cells or row count, the pattern list itself, or the instruments
// with their samples) and writes every length and count the parts' new sizes imply, so most
// mutants reach the player's pattern and sample code instead of its header checks. One mutation
// in sixteen is a plain byte mutation of the whole file, so damaged headers keep being tried.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "fuzz_support.h"
#include "platform/sound.h"

namespace {

constexpr int kMixRate = 44100;
constexpr int kRenderFrames = 1024;

struct SoundFuzz {
  int16_t samples[kRenderFrames * 2];
};

SoundFuzz soundFuzz;

// Runs a loop `count` times. libFuzzer counts each edge's hits in ranges (1, 2, 3, 4-7, ...,
// 128+), so every instance turns one property of what the uninstrumented player did (orders,
// channels, length, where it got to, how loud) into features that keep the inputs showing it.
template <int kProperty>
__attribute__((noinline)) void Observe(uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) asm volatile("" ::: "memory");
}

// How many of the rendered samples are not silent, in steps of 64.
uint32_t AudibleSteps(const int16_t* samples, int count) {
  uint32_t audible = 0;
  for (int i = 0; i < count; ++i) audible += samples[i] != 0;
  return audible / 64;
}

}  // namespace

#ifdef KESTRALUNE_LIBFUZZER
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

// The parts of an XM file: the header up to the end of its order table, the patterns (their
// 9-byte headers are rewritten on output), and everything after them as bytes (instruments,
// samples, whatever follows).
struct XmPattern {
  uint16_t rows;
  std::vector<uint8_t> cells;
};

struct XmModule {
  std::vector<uint8_t> head;
  std::vector<XmPattern> patterns;
  std::vector<uint8_t> instruments;
};

constexpr char kXmMagic[] = "Extended Module: ";
constexpr size_t kXmMagicSize = 17;
constexpr size_t kXmHeaderSizeAt = 60;  // the header's size counts from here
constexpr size_t kXmFieldsAt = 64;      // song length, restart, channels, patterns, instruments, ...
constexpr size_t kXmMinHead = 80;       // up to the order table
constexpr size_t kXmPatternHeader = 9;
constexpr size_t kXmInstrumentFixed = 29;  // size, name, type, sample count
constexpr size_t kXmSampleHeader = 40;
constexpr uint16_t kXmMaxPatterns = 256;
constexpr uint16_t kXmMaxInstruments = 128;
constexpr uint16_t kXmMaxSamples = 16;

uint16_t XmU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t XmU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void XmPut16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void XmPut32(uint8_t* p, uint32_t v) {
  XmPut16(p, v);
  XmPut16(p + 2, v >> 16);
}

// Splits an XM file into its parts; false for anything else. A file cut short keeps the
// patterns that are whole, and the cut one's cells as far as they go.
bool XmSplit(const uint8_t* data, size_t size, XmModule* module) {
  if (size < kXmMinHead || std::memcmp(data, kXmMagic, kXmMagicSize) != 0) return false;
  const uint64_t headEnd = kXmHeaderSizeAt + uint64_t(XmU32(data + kXmHeaderSizeAt));
  if (headEnd < kXmMinHead || headEnd > size) return false;
  module->head.assign(data, data + headEnd);
  size_t at = size_t(headEnd);
  const uint16_t declared = XmU16(data + kXmFieldsAt + 6);
  for (uint16_t p = 0; p < declared && p < kXmMaxPatterns && size - at >= kXmPatternHeader; ++p) {
    const uint32_t headerSize = XmU32(data + at);
    if (headerSize < kXmPatternHeader || headerSize > size - at) break;
    const size_t cellsAt = at + headerSize;
    const size_t cells = std::min<size_t>(XmU16(data + at + 7), size - cellsAt);
    module->patterns.push_back({XmU16(data + at + 5), std::vector<uint8_t>(data + cellsAt, data + cellsAt + cells)});
    at = cellsAt + cells;
  }
  module->instruments.assign(data + at, data + size);
  return true;
}

// Makes the instruments' own sizes and counts agree with the bytes there are; returns how many
// whole instruments the bytes hold.
uint16_t XmFixInstruments(std::vector<uint8_t>* bytes) {
  uint8_t* b = bytes->data();
  const size_t n = bytes->size();
  size_t at = 0;
  uint16_t count = 0;
  while (count < kXmMaxInstruments && n - at >= kXmInstrumentFixed + 4) {
    uint32_t headerSize = XmU32(b + at);
    if (headerSize < kXmInstrumentFixed + 4) XmPut32(b + at, headerSize = kXmInstrumentFixed + 4);
    if (headerSize > n - at) break;
    uint16_t samples = XmU16(b + at + 27);
    if (samples > kXmMaxSamples) XmPut16(b + at + 27, samples = kXmMaxSamples);
    XmPut32(b + at + kXmInstrumentFixed, kXmSampleHeader);
    const size_t sampleHeaders = at + headerSize;
    if (samples * kXmSampleHeader > n - sampleHeaders) break;
    size_t left = n - sampleHeaders - samples * kXmSampleHeader;
    size_t dataBytes = 0;
    for (uint16_t s = 0; s < samples; ++s) {
      uint8_t* length = b + sampleHeaders + s * kXmSampleHeader;
      const size_t fits = std::min<size_t>(XmU32(length), left);
      XmPut32(length, uint32_t(fits));
      left -= fits;
      dataBytes += fits;
    }
    at = sampleHeaders + samples * kXmSampleHeader + dataBytes;
    ++count;
  }
  return count;
}

// Writes the module with every count and length made to agree; returns its size, at most
// maxSize (a module too big for that is cut, which the player must survive too).
size_t XmJoin(XmModule* module, uint8_t* out, size_t maxSize) {
  uint8_t* head = module->head.data();
  std::memcpy(head, kXmMagic, kXmMagicSize);
  head[37] = 0x1A;
  uint8_t* fields = head + kXmFieldsAt;
  const uint16_t songLength = XmU16(fields);
  XmPut16(fields, songLength < 1 ? 1 : songLength > 256 ? 256 : songLength);
  const uint16_t channels = XmU16(fields + 4);
  XmPut16(fields + 4, channels < 1 ? 1 : channels > 32 ? 32 : channels);
  XmPut16(fields + 6, uint32_t(module->patterns.size()));
  XmPut16(fields + 8, XmFixInstruments(&module->instruments));

  std::vector<uint8_t> bytes(module->head);
  for (XmPattern& pattern : module->patterns) {
    if (pattern.cells.size() > 0xFFFF) pattern.cells.resize(0xFFFF);
    uint8_t header[kXmPatternHeader] = {};
    XmPut32(header, kXmPatternHeader);
    XmPut16(header + 5, pattern.rows < 1 ? 1 : pattern.rows > 256 ? 256 : pattern.rows);
    XmPut16(header + 7, uint32_t(pattern.cells.size()));
    bytes.insert(bytes.end(), header, header + kXmPatternHeader);
    bytes.insert(bytes.end(), pattern.cells.begin(), pattern.cells.end());
  }
  bytes.insert(bytes.end(), module->instruments.begin(), module->instruments.end());
  const size_t size = std::min(bytes.size(), maxSize);
  std::memcpy(out, bytes.data(), size);
  return size;
}

// Mutates `bytes` in place with libFuzzer's own mutations, up to `room` bytes longer.
void XmMutateBytes(std::vector<uint8_t>* bytes, size_t room) {
  const size_t size = bytes->size();
  bytes->resize(size + room + 1);  // +1: LLVMFuzzerMutate needs a byte to work on
  bytes->resize(LLVMFuzzerMutate(bytes->data(), size ? size : 1, bytes->size()));
}

// Mutates a fixed-size range of `bytes` in place.
void XmMutateRange(std::vector<uint8_t>* bytes, size_t from) {
  if (from >= bytes->size()) return;
  std::vector<uint8_t> range(bytes->begin() + long(from), bytes->end());
  const size_t size = range.size();
  XmMutateBytes(&range, 0);
  range.resize(size);
  std::copy(range.begin(), range.end(), bytes->begin() + long(from));
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
  XmModule module;
  std::minstd_rand random(seed);
  const unsigned choice = random() % 16;
  if (choice == 0 || !XmSplit(data, size, &module)) return LLVMFuzzerMutate(data, size, maxSize);
  std::vector<XmPattern>& patterns = module.patterns;
  if (choice <= 3 || (choice <= 11 && patterns.empty())) {
    XmMutateRange(&module.head, kXmFieldsAt);
  } else if (choice <= 8) {
    XmPattern& pattern = patterns[random() % patterns.size()];
    if (random() % 4 == 0) pattern.rows = uint16_t(1 + random() % 256);
    XmMutateBytes(&pattern.cells, std::min<size_t>(pattern.cells.size() + 64, 4096));
  } else if (choice <= 11) {
    const size_t which = random() % patterns.size();
    if (random() % 2 && patterns.size() < kXmMaxPatterns) {
      XmPattern copy = patterns[which];
      patterns.insert(patterns.begin() + long(random() % (patterns.size() + 1)), std::move(copy));
    } else {
      patterns.erase(patterns.begin() + long(which));
    }
  } else {
    XmMutateRange(&module.instruments, 0);
  }
  return XmJoin(&module, data, maxSize);
}
#endif

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  SoundSetOutputMode(SoundOutputHost);
  FuzzCheck(FSOUND_Init(kMixRate, 32, 0) != 0, "host-driven sound output starts");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > (64u << 20)) return 0;
  FSOUND_SetMixer(size % 32 == 0 ? int(size / 32 % 9) : 0);
  MusicModule* module = FMUSIC_LoadSongMemory(data, int(size));
  if (!module) return 0;
  Observe<0>(uint32_t(SoundModuleOrderCount(module)));
  Observe<1>(uint32_t(SoundModuleChannelCount(module)));
  const double seconds = SoundModuleDuration(module);
  FuzzCheck(std::isfinite(seconds) && seconds >= 0.0, "a module's duration is a finite number of seconds");
  Observe<2>(uint32_t(std::min(seconds, 1e9)));
  FuzzCheck(FMUSIC_PlaySong(module) != 0, "a loaded module plays");
  for (int i = 0; i < 3; ++i) {
    FuzzCheck(SoundRender(soundFuzz.samples, kRenderFrames) == kRenderFrames, "host output renders");
    Observe<3>(AudibleSteps(soundFuzz.samples, kRenderFrames * 2));
    Observe<4>(uint32_t(FMUSIC_GetOrder(module)));
    Observe<5>(uint32_t(FMUSIC_GetRow(module)));
  }
  FMUSIC_SetPaused(module, 1);
  SoundRender(soundFuzz.samples, 64);
  FMUSIC_SetPaused(module, 0);
  FMUSIC_SetMasterVolume(module, 300);
  SoundRender(soundFuzz.samples, 64);
  FMUSIC_StopSong(module);
  FuzzCheck(FMUSIC_FreeSong(module) != 0, "a loaded module is freed");
  return 0;
}
