// The built demo.qxd and the damaged copies of its members the hardening tests feed the show:
// the archive without some directory entries, a member's stored and plain bytes, random bytes
// and a packed header over a random stream.
#pragma once
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "archive_writer.h"
#include "data/archive.h"

namespace built_archive {

struct BuiltArchive {
  std::vector<uint8_t> bytes;
  std::vector<ArchiveListing> entries;
};

// Read once per test program.
inline const BuiltArchive& Built() {
  static const BuiltArchive built = [] {
    BuiltArchive b;
    std::string error;
    if (ReadFileBytes(KESTRALUNE_BUILD_DIR "/demo.qxd", &b.bytes)) ArchiveReadDirectory(b.bytes, &b.entries, &error);
    return b;
  }();
  return built;
}

inline void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The archive without the directory entries of `names`; the members keep their offsets (the
// directory's place is padded), so only the names are gone.
inline std::vector<uint8_t> ArchiveWithout(const std::vector<std::string>& names) {
  const BuiltArchive& b = Built();
  std::vector<uint8_t> out(b.bytes.begin(), b.bytes.begin() + 12);
  uint32_t kept = 0;
  for (size_t i = 0; i < b.entries.size(); ++i) {
    bool drop = false;
    for (const std::string& n : names) drop = drop || b.entries[i].name == n;
    if (drop) continue;
    const uint8_t* raw = &b.bytes[12 + 24 * i];
    out.insert(out.end(), raw, raw + 24);
    ++kept;
  }
  PutU32(&out[8], kept);
  out.resize(12 + 24 * b.entries.size(), 0);
  out.insert(out.end(), b.bytes.begin() + static_cast<long>(out.size()), b.bytes.end());
  return out;
}

// The member as stored in the archive (packed or not); empty when it is not there.
inline std::vector<uint8_t> StoredBytes(const std::string& name) {
  for (const ArchiveListing& e : Built().entries)
    if (e.name == name) {
      const auto first = Built().bytes.begin() + e.offset;
      return std::vector<uint8_t>(first, first + e.storedSize);
    }
  return {};
}

// What the forge wrote for the member, before packing.
inline std::vector<uint8_t> PlainBytes(const std::string& name) {
  std::vector<uint8_t> bytes;
  ReadFileBytes(std::string(KESTRALUNE_BUILD_DIR "/forge/") + name, &bytes);
  return bytes;
}

inline std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> bytes(n);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
  return bytes;
}

// A valid packed-member header claiming `plainSize` bytes, over `size` bytes of random stream.
inline std::vector<uint8_t> RandomPacked(size_t size, size_t plainSize, uint32_t seed) {
  std::vector<uint8_t> bytes = RandomBytes(size, seed);
  std::memcpy(bytes.data(), "QXPD", 4);
  PutU32(&bytes[4], static_cast<uint32_t>(plainSize));
  bytes[10] = 2;
  bytes[11] = 0;
  return bytes;
}

}  // namespace built_archive
