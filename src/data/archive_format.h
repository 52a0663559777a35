// The layout of demo.qxd and of its packed members, read by data/archive.cpp and written by
// tools/pack: one description for both (header-only). All integers are little-endian
// (data/byte_order.h).
//
// Archive: a 12-byte header ("QXDARCH\0", then the entry count, u32 at 8), the directory of
// 24-byte entries (a 16-byte name, NUL-terminated and matched without regard to ASCII case;
// the stored size, u32 at 16; the member's offset in the file, u32 at 20), then the members.
//
// Packed member: a 20-byte header ("QXPD", the unpacked size u32 at 4, the method u16 at 10:
// 2 is the LZSS stream), then the coded stream: flag bytes, literals and matches of 2 to 17
// bytes at distances within a 4096-byte ring, and the end marker. A stored member that does
// not begin with "QXPD" is the member itself.
#pragma once
#include <cstdint>

constexpr char kArchiveMagic[8] = {'Q', 'X', 'D', 'A', 'R', 'C', 'H', '\0'};
constexpr uint32_t kArchiveHeaderSize = 12;
constexpr uint32_t kArchiveCountAt = 8;
constexpr uint32_t kArchiveEntrySize = 24;
constexpr uint32_t kArchiveEntryNameSize = 16;
constexpr uint32_t kArchiveEntryStoredSizeAt = 16;
constexpr uint32_t kArchiveEntryOffsetAt = 20;
// Longest member name: the entry's 16 bytes keep a NUL.
constexpr uint32_t kArchiveMaxNameLength = kArchiveEntryNameSize - 1;

constexpr char kPackedMagic[4] = {'Q', 'X', 'P', 'D'};
constexpr uint32_t kPackedHeaderSize = 20;
constexpr uint32_t kPackedUnpackedSizeAt = 4;
constexpr uint32_t kPackedMethodAt = 10;
constexpr uint16_t kPackedMethodLzss = 2;
constexpr uint32_t kPackedRingSize = 4096;
constexpr uint32_t kPackedMinMatch = 2;
constexpr uint32_t kPackedMaxMatch = 17;
