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
#pragma once
#include <cstdint>

// Whole contents of the named asset (unpacked) in a new malloc'ed buffer, or null.
// NOTE: the caller frees the buffer with free().
uint8_t* LoadMember(const char* name);

// Length of what LoadMember returns for the same name (the unpacked size of a packed asset,
// even when its method is unknown and LoadMember fails), or 0 when the asset is not found.
uint32_t GetMemberSize(const char* name);

// Decodes a packed buffer of `size` bytes into a new malloc'ed buffer of its unpacked size,
// or null. The input is not freed. Uses and updates the process-wide ring.
uint8_t* UnpackMember(const uint8_t* packed, uint32_t size);

// Zero-fills the decoder's ring and positions, as at process start (for tests).
void ArchiveDecoderReset();
