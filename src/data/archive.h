// Archive access: every asset of the show is read through LoadMember / GetMemberSize.
// An asset is a loose file of its name in the current directory, else a member of demo.qxd;
// either may be stored packed ("QXPD", an LZSS stream decoded by UnpackMember).
//
// demo.qxd: 8 bytes not read, entry count (signed 32-bit LE, below 1 means empty), then
// 24-byte entries: 16-byte NUL-terminated name (at most 15 characters), stored size u32,
// offset from the file start u32. A packed member: "QXPD", unpacked size u32, 2 bytes not
// read, method u16 (must be 2), 8 bytes not read, then the coded stream.
//
// Lookup: a non-empty regular file of that name in the current directory wins; otherwise the
// archive is opened, scanned from its start and closed again on every call (nothing cached).
// Names compare ASCII case-insensitively (only A-Z / a-z fold); the first matching entry wins;
// a name of 16 characters or more matches nothing.
//
// NOTE: the decoder's 4096-byte ring is process-wide and is never cleared between members:
// a new member writes from ring position 0 over what the previous one left there, and a
// stream may copy from those older bytes. Not reentrant; one thread only.
//
// Damaged input never reads or writes out of bounds; it fails like a missing asset:
// - a header or directory cut short, or a member reaching past the end of demo.qxd: null / 0;
// - a read of a member that returns fewer bytes than its size (an I/O error): null; a loose
//   file that cannot be read whole is passed over and the archive is searched;
// - a packed header shorter than 20 bytes, a method other than 2: UnpackMember gives null;
// - a stream that runs past the end of its input before the end marker, or that would write
//   more than the unpacked size: null (a broken stream never passes for a good one);
// - a stream that ends early (end marker before the unpacked size) is valid: the rest of
//   the buffer is zero.
// Data shorter than 4 bytes cannot carry the magic and is plain. A member of stored size 0
// gives a valid, non-null buffer from LoadMember and size 0.
//
// Hostile files are refused before anything is read or allocated, as missing ones:
// - only regular files are data: a FIFO, a device, a directory or a socket named like a
//   loose asset is passed over (the archive is searched), and one named demo.qxd is no
//   archive. Files are opened without blocking, so a FIFO never stalls the program;
// - a loose file or member above kMaxMemberSize bytes, stored or unpacked, is refused, and
//   so is a demo.qxd above kMaxArchiveSize; the directory is scanned for at most its first
//   kMaxArchiveEntries entries;
// - a packed member's unpacked size is refused when its stream could never produce that
//   much (PackedSizeLimit). GetMemberSize then reports 0 as LoadMember gives null.
#pragma once
#include <cstdint>
#include <string>

#include "platform/files.h"  // DataFileOpen, DataFileProblem

// Largest member, stored or unpacked, that is read (the show's largest is 650 KB unpacked).
constexpr uint32_t kMaxMemberSize = 64u << 20;
// Largest demo.qxd that is opened (the show's is 3.5 MB).
constexpr uint64_t kMaxArchiveSize = uint64_t(1) << 30;
// Directory entries scanned at most (the show has 64).
constexpr int32_t kMaxArchiveEntries = 65536;

// Whole contents of the named asset (unpacked) in a new malloc'ed buffer, or null.
// NOTE: the caller frees the buffer with free().
uint8_t* LoadMember(const char* name);

// Length of what LoadMember returns for the same name (the unpacked size of a packed asset,
// even when its method is unknown and LoadMember fails), or 0 when the asset is not found
// or its unpacked size is refused (see PackedSizeLimit).
uint32_t GetMemberSize(const char* name);

// Decodes a packed buffer of `size` bytes into a new malloc'ed buffer of its unpacked size,
// or null. The input is not freed. Uses and updates the process-wide ring.
uint8_t* UnpackMember(const uint8_t* packed, uint32_t size);

// Zero-fills the decoder's ring and positions, as at process start (for tests).
void ArchiveDecoderReset();

// Largest unpacked size a method-2 member of `packedSize` bytes (header included) may claim:
// what its stream can produce at most, and never above kMaxMemberSize.
// A stream of n bytes: flag bytes, items (a literal is 1 byte giving 1, a match 2 bytes giving
// at most 17) and the 1-byte end marker, one flag byte per 8 items. With g flag bytes, M
// matches and L literals, g + 2M + L + 1 <= n and M + L + 1 <= 8g, so
// 17M + L <= 8(g + 2M + L + 1) - 9 <= 8n - 9. Groups of eight 17-byte matches (17 bytes
// giving 136) and a last group of seven matches and the end marker reach it exactly whenever
// n = 17k + 16. A stream below 2 bytes has no end marker and never decodes: limit 0.
uint32_t PackedSizeLimit(uint64_t packedSize);

// What GetMemberSize reports for a member stored as `storedSize` bytes whose first bytes are
// `head` (`headSize` of them, at most 20).
uint32_t StoredMemberSize(const uint8_t* head, size_t headSize, uint64_t storedSize);
// Why the unpacked size that packed data claims is refused (it would make StoredMemberSize
// report 0): "claims N unpacked bytes, more than ..."; "" for plain data or a claim that stands.
std::string PackedClaimProblem(const uint8_t* head, size_t headSize, uint64_t storedSize);

// What LoadMember finds for a name, for the callers that tell the user about a failure (the
// archive layer itself reports nothing).
enum MemberFinding {
  FoundLooseFile,       // a loose file that loads
  FoundArchiveMember,   // a member of demo.qxd that loads
  LooseFileDamaged,     // a loose file that is packed but does not decode
  ArchiveMemberDamaged, // a member that lies past the archive's end, is too big or does not decode
  NotInArchive,         // demo.qxd is usable but holds no such member
  NoUsableArchive,      // no demo.qxd, or one that is not a readable archive
};

struct MemberReport {
  MemberFinding finding;
  std::string text;  // one line: where the asset was looked for, what was found, what is wrong
};

// Follows LoadMember's steps for `name` and says what they find. Leaves the decoder's ring as
// it was.
MemberReport DescribeMember(const char* name);
