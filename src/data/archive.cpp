// Archive access and the LZSS decoder: loose files, the demo.qxd directory scan, the "QXPD"
// stream decoder with its process-wide 4096-byte ring, and the checks that keep hostile files
// out (size claims a stream can meet; only regular files of sane size are opened, by
// platform/files.h).
// Owns the decoder state (archiveDecoder); every file it opens is closed before it returns.
//
// [SECTION] Lookup and the decoder
// [SECTION] Describing what a lookup finds
#include "data/archive.h"

#include <cerrno>
#include <climits>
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

}  // namespace

// [SECTION] Lookup and the decoder

namespace {

void SetProblem(std::string* problem, const std::string& text) {
  if (problem) *problem = text;
}

// Opens `name` as a loose file when it is a non-empty regular file of at most
// kMaxMemberSize bytes; its length in *size. Otherwise null, and *problem says why.
FILE* OpenLooseFile(const char* name, uint64_t* size, std::string* problem) {
  FILE* f = DataFileStream(name, kMaxMemberSize, size, problem);
  if (f && *size == 0) {
    SetProblem(problem, "is empty");
    std::fclose(f);
    return nullptr;
  }
  return f;
}

// How a directory scan ended.
enum class Scan {
  kFound,           // the entry, wholly inside the file
  kNoArchive,       // demo.qxd cannot be opened as a data file
  kHeaderShort,     // fewer than 12 bytes
  kEmpty,           // an entry count below 1
  kNotFound,        // every entry read, none matches
  kDirectoryShort,  // the file ends inside the directory before a match
  kPastEnd,         // the matching entry reaches past the end of the file
  kTooLarge,        // the matching entry is larger than any member may be
};

// Opens demo.qxd and scans its directory for `name`. On a match whose member lies wholly
// inside the file, returns the open archive and fills *entry; otherwise null (closed).
// How the scan ended goes to *scan, and why demo.qxd could not be opened to *problem.
FILE* FindArchiveMember(const char* name, ArchiveEntry* entry, Scan* scan, std::string* problem) {
  uint64_t archiveSize = 0;
  FILE* f = DataFileStream(kArchiveName, kMaxArchiveSize, &archiveSize, problem);
  *scan = Scan::kNoArchive;
  if (!f) return nullptr;
  uint8_t header[12];
  *scan = Scan::kHeaderShort;
  if (std::fread(header, 1, sizeof header, f) != sizeof header) {
    std::fclose(f);
    return nullptr;
  }
  const int32_t count = int32_t(ReadU32(header + 8));
  *scan = count < 1 ? Scan::kEmpty : Scan::kNotFound;
  for (int32_t i = 0; i < count && i < kMaxArchiveEntries; ++i) {
    uint8_t raw[kEntrySize];
    if (std::fread(raw, 1, kEntrySize, f) != kEntrySize) {
      *scan = Scan::kDirectoryShort;
      break;
    }
    if (!EntryNameMatches(name, raw)) continue;
    entry->storedSize = ReadU32(raw + 16);
    entry->offset = ReadU32(raw + 20);
    if (uint64_t(entry->offset) + entry->storedSize > archiveSize ||
        std::fseek(f, long(entry->offset), SEEK_SET) != 0) {
      *scan = Scan::kPastEnd;
      break;
    }
    if (entry->storedSize > kMaxMemberSize) {
      *scan = Scan::kTooLarge;
      break;
    }
    *scan = Scan::kFound;
    return f;
  }
  std::fclose(f);
  return nullptr;
}

// Reads `size` bytes from f into a new buffer (never null for size 0), or null.
uint8_t* ReadWhole(FILE* f, uint64_t size) {
  if (size > kMaxMemberSize) return nullptr;
  uint8_t* buffer = static_cast<uint8_t*>(std::malloc(size ? size_t(size) : 1));
  if (!buffer) return nullptr;
  if (std::fread(buffer, 1, size_t(size), f) != size) {
    std::free(buffer);
    return nullptr;
  }
  return buffer;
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

// NOTE: kept out of line: inlined into UnpackMember it changed the register allocation of the
// decoder's loop, which ran about 3% slower in lz_bench.
__attribute__((noinline)) uint32_t PackedSizeLimit(uint64_t packedSize) {
  if (packedSize < kPackedHeaderSize + 2) return 0;
  const uint64_t stream = packedSize - kPackedHeaderSize;
  if (stream >= kMaxMemberSize) return kMaxMemberSize;
  const uint64_t limit = 8 * stream - 9;
  return limit < kMaxMemberSize ? uint32_t(limit) : kMaxMemberSize;
}

uint32_t StoredMemberSize(const uint8_t* head, size_t headSize, uint64_t storedSize) {
  if (!HasMagic(head, headSize)) return uint32_t(storedSize);
  if (headSize < 8) return 0;
  const uint32_t claim = ReadU32(head + 4);
  if (claim > kMaxMemberSize) return 0;
  // NOTE: only a method-2 header is held to its stream's bound; a member of another method
  // still reports what it claims, though LoadMember cannot unpack it.
  if (headSize >= 12 && ReadU16(head + 10) == 2 && claim > PackedSizeLimit(storedSize)) return 0;
  return claim;
}

std::string PackedClaimProblem(const uint8_t* head, size_t headSize, uint64_t storedSize) {
  if (!HasMagic(head, headSize) || headSize < 8 || StoredMemberSize(head, headSize, storedSize) != 0) return "";
  const uint32_t claim = ReadU32(head + 4);
  if (claim == 0) return "";
  const std::string claims = "claims " + std::to_string(claim) + " unpacked bytes, more than ";
  if (claim > kMaxMemberSize) return claims + "any member may hold";
  return claims + "its " + std::to_string(storedSize) + " packed bytes can produce";
}

void ArchiveDecoderReset() { archiveDecoder = ArchiveDecoder{}; }

uint8_t* UnpackMember(const uint8_t* packed, uint32_t size) {
  if (!packed || size < kPackedHeaderSize || !HasMagic(packed, size)) return nullptr;
  if (ReadU16(packed + 10) != 2) return nullptr;
  const uint32_t outSize = ReadU32(packed + 4);
  // A size the stream cannot produce is a damaged header: refused before allocating it.
  if (outSize > PackedSizeLimit(size)) return nullptr;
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
  if (FILE* f = OpenLooseFile(name, &size, nullptr)) {
    buffer = ReadWhole(f, size);
    std::fclose(f);
  }
  if (!buffer) {
    ArchiveEntry entry;
    Scan scan;
    FILE* f = FindArchiveMember(name, &entry, &scan, nullptr);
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
  if (FILE* f = OpenLooseFile(name, &size, nullptr)) {
    const size_t got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    return StoredMemberSize(head, got, size);
  }
  ArchiveEntry entry;
  Scan scan;
  FILE* f = FindArchiveMember(name, &entry, &scan, nullptr);
  if (!f) return 0;
  const size_t want = entry.storedSize < sizeof head ? entry.storedSize : sizeof head;
  const size_t got = std::fread(head, 1, want, f);
  std::fclose(f);
  if (got != want) return 0;
  return StoredMemberSize(head, got, entry.storedSize);
}

// [SECTION] Describing what a lookup finds

namespace {

// What is wrong with the stored bytes of an asset that LoadMember would unpack, or "" when
// they are plain or decode. Leaves the ring as it was.
std::string PackedDamage(const uint8_t* data, uint64_t size) {
  if (!HasMagic(data, size)) return "";
  if (size < kPackedHeaderSize) return "has a packed header cut short";
  const uint16_t method = ReadU16(data + 10);
  if (method != 2) return "is packed by an unknown method (" + std::to_string(method) + ")";
  const std::string claim = PackedClaimProblem(data, size, size);
  if (!claim.empty()) return claim;
  const ArchiveDecoder saved = archiveDecoder;
  uint8_t* unpacked = UnpackMember(data, uint32_t(size));
  archiveDecoder = saved;
  const bool decodes = unpacked != nullptr;
  std::free(unpacked);
  return decodes ? "" : "is packed but its stream is damaged";
}

// " (N bytes)" for plain bytes, " (N bytes packed, M unpacked)" for a packed member.
std::string SizeNote(const uint8_t* data, uint64_t size) {
  if (!HasMagic(data, size)) return " (" + std::to_string(size) + " bytes)";
  return " (" + std::to_string(size) + " bytes packed, " + std::to_string(ReadU32(data + 4)) +
         " unpacked)";
}

}  // namespace

MemberReport DescribeMember(const char* name) {
  if (!name) return {NoUsableArchive, "no name was given"};
  const std::string loose = std::string("the loose file ") + name;
  std::string passedOver;  // why a loose file of that name is not what is read
  uint64_t size = 0;
  std::string problem;
  if (FILE* f = OpenLooseFile(name, &size, &problem)) {
    uint8_t* buffer = ReadWhole(f, size);
    std::fclose(f);
    if (buffer) {
      const std::string damage = PackedDamage(buffer, size);
      const std::string note = SizeNote(buffer, size);
      std::free(buffer);
      if (damage.empty()) return {FoundLooseFile, loose + note};
      return {LooseFileDamaged, loose + " " + damage};
    }
    passedOver = loose + " cannot be read whole, so it is passed over; ";
  } else if (problem != kDataFileMissing) {
    passedOver = loose + " " + problem + ", so it is passed over; ";
  }

  ArchiveEntry entry;
  Scan scan;
  std::string archiveProblem;
  FILE* f = FindArchiveMember(name, &entry, &scan, &archiveProblem);
  const std::string member = std::string("the member ") + name + " of demo.qxd";
  switch (scan) {
    case Scan::kNoArchive:
      if (archiveProblem != kDataFileMissing) return {NoUsableArchive, passedOver + "demo.qxd " + archiveProblem};
      if (passedOver.empty()) {
        return {NoUsableArchive,
                std::string("there is no loose file ") + name + " and no demo.qxd in " + WorkingDirectory()};
      }
      return {NoUsableArchive, passedOver + "there is no demo.qxd in " + WorkingDirectory()};
    case Scan::kHeaderShort:
      return {NoUsableArchive, passedOver + "demo.qxd is too short to be an archive"};
    case Scan::kEmpty:
      return {NotInArchive, passedOver + "demo.qxd holds no members"};
    case Scan::kNotFound:
      return {NotInArchive, passedOver + "demo.qxd holds no member " + name};
    case Scan::kDirectoryShort:
      return {NotInArchive, passedOver + "the directory of demo.qxd is cut short before any entry " + name};
    case Scan::kPastEnd:
      return {ArchiveMemberDamaged, passedOver + member + " reaches past the end of the archive"};
    case Scan::kTooLarge:
      return {ArchiveMemberDamaged, passedOver + member + " is " + std::to_string(entry.storedSize) +
                                        " bytes, more than any member may hold"};
    case Scan::kFound:
      break;
  }
  uint8_t* buffer = ReadWhole(f, entry.storedSize);
  std::fclose(f);
  if (!buffer) return {ArchiveMemberDamaged, passedOver + member + " cannot be read"};
  const std::string damage = PackedDamage(buffer, entry.storedSize);
  const std::string note = SizeNote(buffer, entry.storedSize);
  std::free(buffer);
  if (!damage.empty()) return {ArchiveMemberDamaged, passedOver + member + " " + damage};
  return {FoundArchiveMember, passedOver + member + note};
}
