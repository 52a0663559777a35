// Fuzz target: the LZSS decoder (UnpackMember). The input is a packed member as stored in
// demo.qxd. Each input is decoded twice from a cleared ring (the second pass reads the first
// one's bytes out of the ring), and every result is compared with a plain byte-by-byte
// decoder written here from the format's description: same success, same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "data/archive.h"
#include "fuzz_support.h"

namespace {

// Largest unpacked size this target decodes. NOTE: a limit of the fuzzer, not of the decoder
// (an early end marker legitimately zero-fills any declared size the stream could reach); it
// keeps the runs on the stream's items instead of on clearing megabytes.
constexpr uint32_t kMaxUnpacked = 4u << 20;

// The reference decoder's ring: output byte n always goes to slot n % 4096, each member
// starting at slot 0 over what the previous member left.
struct ReferenceRing {
  uint8_t bytes[4096];
};

uint32_t ReadU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Decodes as the format describes it, one byte at a time. False where UnpackMember must fail.
bool ReferenceUnpack(ReferenceRing* ring, const uint8_t* packed, size_t size, std::vector<uint8_t>* out) {
  if (size < 20 || std::memcmp(packed, "QXPD", 4) != 0) return false;
  if ((packed[10] | packed[11] << 8) != 2) return false;
  const uint32_t outSize = ReadU32(packed + 4);
  // A declared size no stream of this length could produce is refused: each flag byte leads
  // eight items, a 2-byte match gives at most 17 bytes and the end marker takes one byte, so
  // n stream bytes give at most 8n - 9.
  const uint64_t streamBytes = size - 20;
  if (streamBytes < 2 || outSize > 8 * streamBytes - 9) return false;
  out->assign(outSize, 0);
  uint32_t op = 0;
  size_t ip = 20;
  auto put = [&](uint8_t b) {
    ring->bytes[op & 4095] = b;
    (*out)[op++] = b;
  };
  for (;;) {
    if (ip >= size) return false;
    const uint32_t flags = packed[ip++];
    for (uint32_t bit = 0x80; bit; bit >>= 1) {
      if (ip >= size) return false;
      if (!(flags & bit)) {
        if (op >= outSize) return false;
        put(packed[ip++]);
        continue;
      }
      const uint32_t b1 = packed[ip++];
      if (b1 == 0) return true;
      if (ip >= size) return false;
      uint32_t dist = (b1 >> 4) << 8 | packed[ip++];
      if (dist == 0) dist = 4096;
      const uint32_t len = (b1 & 15) + 2;
      if (outSize - op < len) return false;
      for (uint32_t k = 0; k < len; ++k) put(ring->bytes[(op - dist) & 4095]);
    }
  }
}

void CompareWithReference(ReferenceRing* ring, const uint8_t* data, size_t size) {
  std::vector<uint8_t> expected;
  const bool expectOk = ReferenceUnpack(ring, data, size, &expected);
  uint8_t* out = UnpackMember(data, uint32_t(size));
  FuzzCheck((out != nullptr) == expectOk, "UnpackMember succeeds exactly when the stream is valid");
  if (out) {
    FuzzCheck(expected.empty() || std::memcmp(out, expected.data(), expected.size()) == 0,
              "UnpackMember gives the reference decoder's bytes");
    std::free(out);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > UINT32_MAX) return 0;
  if (size >= 8 && ReadU32(data + 4) > kMaxUnpacked) return 0;
  ArchiveDecoderReset();
  ReferenceRing ring = {};
  CompareWithReference(&ring, data, size);
  CompareWithReference(&ring, data, size);
  return 0;
}
