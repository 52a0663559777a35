// Archive access and the LZSS decoder: loose files, the demo.qxd directory scan, and the
// "QXPD" stream decoder with its process-wide 4096-byte ring.
// Owns the decoder state (archiveDecoder); every file it opens is closed before it returns.
#include "data/archive.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kRingSize = 4096;
constexpr uint32_t kRingMask = kRingSize - 1;
constexpr uint32_t kPackedHeaderSize = 20;
constexpr uint32_t kEntrySize = 24;
constexpr uint32_t kEntryNameSize = 16;
constexpr const char* kArchiveName = "demo.qxd";

// The decoder's process-wide state. writePos always equals outPos modulo 4096 (both start
// at 0 with each member), so the ring holds the member's last 4096 output bytes over
// whatever the previous members left.
struct ArchiveDecoder {
  uint8_t ring[kRingSize];
  uint16_t writePos;
  uint32_t outPos;
};

ArchiveDecoder archiveDecoder = {};

// An archive entry that was found, with the member's place in the file.
struct ArchiveEntry {
  uint32_t storedSize;
  uint32_t offset;
};

uint32_t ReadU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t ReadU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

bool HasMagic(const uint8_t* data, uint64_t size) {
  return size >= 4 && std::memcmp(data, "QXPD", 4) == 0;
}

char FoldCase(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// ASCII case-insensitive match of `name` with a 16-byte directory name; an entry name
// without a NUL in its 16 bytes matches nothing.
bool EntryNameMatches(const char* name, const uint8_t* entryName) {
  for (uint32_t i = 0; i < kEntryNameSize; ++i) {
    char a = name[i];
    char b = char(entryName[i]);
    if (FoldCase(a) != FoldCase(b)) return false;
    if (a == '\0') return true;
  }
  return false;
}

// Opens `name` as a loose file when it is a non-empty regular file; its length in *size.
FILE* OpenLooseFile(const char* name, uint64_t* size) {
  FILE* f = std::fopen(name, "rb");
  if (!f) return nullptr;
  struct stat st;
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
    std::fclose(f);
    return nullptr;
  }
  *size = uint64_t(st.st_size);
  return f;
}

// Opens demo.qxd and scans its directory for `name`. On a match whose member lies wholly
// inside the file, returns the open archive and fills *entry; otherwise null (closed).
FILE* FindArchiveMember(const char* name, ArchiveEntry* entry) {
  FILE* f = std::fopen(kArchiveName, "rb");
  if (!f) return nullptr;
  struct stat st;
  uint8_t header[12];
  if (fstat(fileno(f), &st) != 0 || std::fread(header, 1, sizeof header, f) != sizeof header) {
    std::fclose(f);
    return nullptr;
  }
  const int32_t count = int32_t(ReadU32(header + 8));
  for (int32_t i = 0; i < count; ++i) {
    uint8_t raw[kEntrySize];
    if (std::fread(raw, 1, kEntrySize, f) != kEntrySize) break;
    if (!EntryNameMatches(name, raw)) continue;
    entry->storedSize = ReadU32(raw + 16);
    entry->offset = ReadU32(raw + 20);
    if (uint64_t(entry->offset) + entry->storedSize > uint64_t(st.st_size) ||
        std::fseek(f, long(entry->offset), SEEK_SET) != 0) {
      break;
    }
    return f;
  }
  std::fclose(f);
  return nullptr;
}

// Reads `size` bytes from f into a new buffer (never null for size 0), or null.
uint8_t* ReadWhole(FILE* f, uint64_t size) {
  if (size > UINT32_MAX) return nullptr;
  uint8_t* buffer = static_cast<uint8_t*>(std::malloc(size ? size_t(size) : 1));
  if (!buffer) return nullptr;
  if (std::fread(buffer, 1, size_t(size), f) != size) {
    std::free(buffer);
    return nullptr;
  }
  return buffer;
}

// Size that LoadMember reports for data of `available` bytes whose first bytes are `head`
// (`headSize` of them, up to 20).
uint32_t ReportedSize(const uint8_t* head, size_t headSize, uint64_t available) {
  if (HasMagic(head, headSize)) return headSize >= 8 ? ReadU32(head + 4) : 0;
  return uint32_t(available);
}

// Copies the first `n` output bytes of the member just decoded into the ring, where the
// byte-by-byte decoder would have left them, and sets the positions.
void RingCommit(const uint8_t* out, uint32_t n) {
  ArchiveDecoder& d = archiveDecoder;
  if (n <= kRingSize) {
    std::memcpy(d.ring, out, n);
  } else {
    const uint32_t start = n - kRingSize;  // ring slot of out[start] is start & mask
    const uint32_t slot = start & kRingMask;
    std::memcpy(d.ring + slot, out + start, kRingSize - slot);
    std::memcpy(d.ring, out + start + (kRingSize - slot), slot);
  }
  d.outPos = n;
  d.writePos = uint16_t(n & kRingMask);
}

// Copies one match byte by byte, reading bytes from before the member's start out of the
// ring. `dist` is 1..4096 (a coded distance of 0 means 4096).
inline void CopyMatchFromRing(uint8_t* out, uint32_t op, uint32_t dist, uint32_t len) {
  for (uint32_t k = 0; k < len; ++k) {
    const uint32_t pos = op + k;
    out[pos] = pos >= dist ? out[pos - dist] : archiveDecoder.ring[pos + kRingSize - dist];
  }
}

// Decodes the stream of [ip, end) into out[0, outSize). True on reaching the end marker,
// false when the stream runs off its input or its output; *written counts the bytes out.
// NOTE: the ring is only read here (for bytes before the member's start); RingCommit
// stores the output afterwards, which leaves it exactly as a byte-by-byte ring would.
bool DecodeStream(const uint8_t* ip, const uint8_t* end, uint8_t* out, uint32_t outSize,
                  uint32_t* written) {
  uint32_t op = 0;
  // Slack that lets the fast path run 8 items without checks: 8 matches of 2 input bytes,
  // 7 matches of 17 bytes plus one 16-byte block copy overshoot.
  constexpr uint32_t kFastOut = 8 * 17 + 16;
  for (;;) {
    if (ip >= end) break;
    const uint32_t flags = *ip++;
    if (end - ip >= 16 && outSize - op >= kFastOut && op >= kRingSize) {
      for (uint32_t bit = 0x80; bit; bit >>= 1) {
        if (!(flags & bit)) {
          out[op++] = *ip++;
          continue;
        }
        const uint32_t b1 = *ip++;
        if (b1 == 0) {
          *written = op;
          return true;
        }
        uint32_t dist = ((b1 >> 4) << 8) | *ip++;
        if (dist == 0) dist = kRingSize;
        const uint32_t len = (b1 & 15) + 2;
        uint8_t* dst = out + op;
        const uint8_t* src = dst - dist;
        if (dist >= 16) {
          std::memcpy(dst, src, 16);
          dst[16] = src[16];
        } else {
          for (uint32_t k = 0; k < len; ++k) dst[k] = src[k];
        }
        op += len;
      }
      continue;
    }
    for (uint32_t bit = 0x80; bit; bit >>= 1) {
      if (ip >= end) goto fail;
      if (!(flags & bit)) {
        if (op >= outSize) goto fail;
        out[op++] = *ip++;
        continue;
      }
      const uint32_t b1 = *ip++;
      if (b1 == 0) {
        *written = op;
        return true;
      }
      if (ip >= end) goto fail;
      uint32_t dist = ((b1 >> 4) << 8) | *ip++;
      if (dist == 0) dist = kRingSize;
      const uint32_t len = (b1 & 15) + 2;
      if (outSize - op < len) goto fail;
      CopyMatchFromRing(out, op, dist, len);
      op += len;
    }
  }
fail:
  *written = op;
  return false;
}

}  // namespace

void ArchiveDecoderReset() { archiveDecoder = ArchiveDecoder{}; }

uint8_t* UnpackMember(const uint8_t* packed, uint32_t size) {
  if (!packed || size < kPackedHeaderSize || !HasMagic(packed, size)) return nullptr;
  if (ReadU16(packed + 10) != 2) return nullptr;
  const uint32_t outSize = ReadU32(packed + 4);
  uint8_t* out = static_cast<uint8_t*>(std::malloc(outSize ? outSize : 1));
  if (!out) return nullptr;
  archiveDecoder.writePos = 0;
  archiveDecoder.outPos = 0;
  uint32_t written = 0;
  const bool ok = DecodeStream(packed + kPackedHeaderSize, packed + size, out, outSize, &written);
  RingCommit(out, written);
  if (!ok) {
    std::free(out);
    return nullptr;
  }
  std::memset(out + written, 0, outSize - written);
  return out;
}

uint8_t* LoadMember(const char* name) {
  if (!name) return nullptr;
  uint64_t size = 0;
  uint8_t* buffer = nullptr;
  if (FILE* f = OpenLooseFile(name, &size)) {
    buffer = ReadWhole(f, size);
    std::fclose(f);
  }
  if (!buffer) {
    ArchiveEntry entry;
    FILE* f = FindArchiveMember(name, &entry);
    if (!f) return nullptr;
    size = entry.storedSize;
    buffer = ReadWhole(f, size);
    std::fclose(f);
    if (!buffer) return nullptr;
  }
  if (!HasMagic(buffer, size)) return buffer;
  uint8_t* unpacked = UnpackMember(buffer, uint32_t(size));
  std::free(buffer);
  return unpacked;
}

uint32_t GetMemberSize(const char* name) {
  if (!name) return 0;
  uint8_t head[kPackedHeaderSize];
  uint64_t size = 0;
  if (FILE* f = OpenLooseFile(name, &size)) {
    const size_t got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    if (size > UINT32_MAX) return 0;
    return ReportedSize(head, got, size);
  }
  ArchiveEntry entry;
  FILE* f = FindArchiveMember(name, &entry);
  if (!f) return 0;
  const size_t want = entry.storedSize < sizeof head ? entry.storedSize : sizeof head;
  const size_t got = std::fread(head, 1, want, f);
  std::fclose(f);
  if (got != want) return 0;
  return ReportedSize(head, got, entry.storedSize);
}
