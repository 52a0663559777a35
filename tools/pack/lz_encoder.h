// The packer's LZSS encoder: writes "QXPD" method-2 members that UnpackMember decodes.
// Matches are found with exact 2-byte hash chains over the 4096-byte window and the parse is
// chosen by dynamic programming over coded bits (optimal for this fixed-cost format).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Coded stream only (flag bytes, items, end marker), without the 20-byte header.
// NOTE: a stream never refers to bytes before its own start, so it decodes the same whatever
// the decoder's ring holds from earlier members, and it never codes B1 = 0 (the end marker)
// as a match: a match of length 2 needs a distance of 256 to 4095.
std::vector<uint8_t> LzEncodeStream(const uint8_t* data, size_t size);

// A whole packed member: "QXPD", unpacked size, method 2, then LzEncodeStream's output.
// Empty when size does not fit in 32 bits.
std::vector<uint8_t> LzPackMember(const uint8_t* data, size_t size);

// What an archive stores for this data: the packed member when it is smaller than the data,
// else the data itself. Data that begins with "QXPD" is always packed (stored plain it would
// be read as a packed member).
std::vector<uint8_t> LzStoreMember(const uint8_t* data, size_t size);

// True when stored bytes are a packed member (they begin with "QXPD").
bool LzIsPacked(const uint8_t* stored, size_t size);
