// The packer's LZSS encoder: match search over exact 2-byte hash chains, then an optimal
// parse by coded bits (a literal costs 9 bits, a match 17), then the flag-byte stream.
#include "lz_encoder.h"

#include "data/archive_format.h"
#include "data/byte_order.h"

#include <cstring>

namespace {

constexpr uint32_t kWindow = kPackedRingSize;  // largest distance; coded as 0
constexpr uint32_t kMinMatch = kPackedMinMatch;
constexpr uint32_t kMaxMatch = kPackedMaxMatch;
constexpr uint32_t kLiteralBits = 9;
constexpr uint32_t kMatchBits = 17;
constexpr uint32_t kHeaderSize = kPackedHeaderSize;
// Candidates tried per position: bounds the search on highly repetitive data (a run of one
// byte value would otherwise try the whole window at every position).
constexpr uint32_t kMaxChain = 256;

// The best matches found at one position.
struct MatchCandidates {
  uint8_t longest = 0;       // longest usable match, 0 when none of 3 or more
  uint16_t longestDist = 0;  // its distance (1..4096)
  uint16_t pairDist = 0;     // a distance of 256..4095 that matches 2 bytes, 0 when none
};

// True when a match at this distance codes a zero top nibble in B1, so that it needs a
// length of at least 3 (length 2 would code B1 = 0, the end marker).
bool IsNearDistance(uint32_t dist) { return ((dist % kWindow) >> 8) == 0; }

// Finds, for every position, the longest match and a 2-byte match usable as length 2.
// NOTE: candidates lie inside the data only (distance <= position), never in the ring of an
// earlier member.
std::vector<MatchCandidates> FindMatches(const uint8_t* data, size_t size) {
  std::vector<MatchCandidates> found(size);
  if (size < kMinMatch) return found;
  std::vector<int64_t> head(65536, -1);
  std::vector<int64_t> prev(kWindow, -1);
  for (size_t i = 0; i + kMinMatch <= size; ++i) {
    const uint32_t key = data[i] | uint32_t(data[i + 1]) << 8;
    const uint32_t limit = uint32_t(size - i < kMaxMatch ? size - i : kMaxMatch);
    MatchCandidates& c = found[i];
    uint32_t best = 0;
    uint32_t tries = 0;
    for (int64_t p = head[key]; p >= 0 && i - size_t(p) <= kWindow && tries < kMaxChain;
         p = prev[p % kWindow], ++tries) {
      const uint32_t dist = uint32_t(i - size_t(p));
      const bool near = IsNearDistance(dist);
      if (!near && c.pairDist == 0) c.pairDist = uint16_t(dist);
      if (best >= kMinMatch && (best >= limit || data[p + best] != data[i + best])) continue;
      uint32_t len = kMinMatch;
      while (len < limit && data[p + len] == data[i + len]) ++len;
      if (len > best && (len > kMinMatch || !near)) {
        best = len;
        c.longestDist = uint16_t(dist);
        if (best == limit) break;
      }
    }
    c.longest = uint8_t(best > kMinMatch ? best : 0);
    prev[i % kWindow] = head[key];
    head[key] = int64_t(i);
  }
  return found;
}

// Appends one item to the stream, opening a new flag byte every eight items.
struct StreamWriter {
  std::vector<uint8_t>& out;
  size_t flagAt = 0;
  uint32_t items = 8;

  void Begin(bool match) {
    if (items == 8) {
      flagAt = out.size();
      out.push_back(0);
      items = 0;
    }
    if (match) out[flagAt] |= uint8_t(0x80 >> items);
    ++items;
  }
  void Literal(uint8_t b) {
    Begin(false);
    out.push_back(b);
  }
  void Match(uint32_t len, uint32_t dist) {
    Begin(true);
    out.push_back(uint8_t(((dist % kWindow) >> 8) << 4 | (len - 2)));
    out.push_back(uint8_t(dist & 0xFF));
  }
  void End() {
    Begin(true);
    out.push_back(0);
  }
};

}  // namespace

std::vector<uint8_t> LzEncodeStream(const uint8_t* data, size_t size) {
  const std::vector<MatchCandidates> found = FindMatches(data, size);
  // cost[i]: fewest coded bits for data[i..size); step[i]: length chosen at i (1 = literal).
  std::vector<uint64_t> cost(size + 1, 0);
  std::vector<uint8_t> step(size + 1, 1);
  for (size_t i = size; i-- > 0;) {
    uint64_t best = cost[i + 1] + kLiteralBits;
    uint8_t choice = 1;
    const MatchCandidates& c = found[i];
    if (c.pairDist != 0 && cost[i + 2] + kMatchBits < best) {
      best = cost[i + 2] + kMatchBits;
      choice = 2;
    }
    for (uint32_t len = 3; len <= c.longest; ++len) {
      if (cost[i + len] + kMatchBits <= best) {
        best = cost[i + len] + kMatchBits;
        choice = uint8_t(len);
      }
    }
    cost[i] = best;
    step[i] = choice;
  }

  std::vector<uint8_t> out;
  out.reserve(size + size / 8 + 4);
  StreamWriter writer{out};
  for (size_t i = 0; i < size; i += step[i]) {
    const MatchCandidates& c = found[i];
    if (step[i] == 1) {
      writer.Literal(data[i]);
    } else if (step[i] == 2) {
      writer.Match(2, c.pairDist);
    } else {
      writer.Match(step[i], c.longestDist);
    }
  }
  writer.End();
  return out;
}

std::vector<uint8_t> LzPackMember(const uint8_t* data, size_t size) {
  if (size > UINT32_MAX) return {};
  std::vector<uint8_t> out(kHeaderSize, 0);
  std::memcpy(out.data(), kPackedMagic, sizeof kPackedMagic);
  WriteLe32(&out[kPackedUnpackedSizeAt], uint32_t(size));
  out[kPackedMethodAt] = kPackedMethodLzss;
  const std::vector<uint8_t> stream = LzEncodeStream(data, size);
  out.insert(out.end(), stream.begin(), stream.end());
  return out;
}

bool LzIsPacked(const uint8_t* stored, size_t size) {
  return size >= sizeof kPackedMagic && std::memcmp(stored, kPackedMagic, sizeof kPackedMagic) == 0;
}

std::vector<uint8_t> LzStoreMember(const uint8_t* data, size_t size) {
  if (size < 4) return std::vector<uint8_t>(data, data + size);
  std::vector<uint8_t> packed = LzPackMember(data, size);
  if (packed.empty()) return {};
  if (packed.size() < size || LzIsPacked(data, size)) return packed;
  return std::vector<uint8_t>(data, data + size);
}
