// Archive access: every asset of the show is read through LoadMember / GetMemberSize.
// An asset is a loose file of its name in the current directory, else a member of demo.qxd;
// either may be stored packed ("QXPD", an LZSS stream decoded by UnpackMember).
#pragma once
#include <cstdint>

// Whole contents of the named asset (unpacked) in a new malloc'ed buffer, or null.
// NOTE: the caller frees the buffer with free().
uint8_t* LoadMember(const char* name);

// Length of what LoadMember returns for the same name (the unpacked size of a packed asset),
// or 0 when the asset is not found.
uint32_t GetMemberSize(const char* name);

// Decodes a packed buffer of `size` bytes into a new malloc'ed buffer of its unpacked size,
// or null. The input is not freed.
uint8_t* UnpackMember(const uint8_t* packed, uint32_t size);
