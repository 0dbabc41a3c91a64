#pragma once
// The data server's frames, as the client and tools/online-service's data
// server both read and write them. A request is a 4-byte total length, a
// 16-bit code, 16-bit 0, the 312-byte identification block and the body; a
// response is a 4-byte total length (counting itself) and the payload.
// Both are scrambled from offset 4 on; the length word travels plain.
// Numbers are little-endian.
//
// Any thread. Sources: src/gds_frame.cpp.
#include "zul/types.h"

inline constexpr u32 GDS_IDENT_BLOCK_SIZE = 312;
inline constexpr u32 GDS_TOKEN_OFFSET = 6;
inline constexpr u32 GDS_TOKEN_SIZE = 301;
inline constexpr u32 GDS_REQUEST_HEADER_SIZE = 320;
inline constexpr u32 GDS_RESPONSE_HEADER_SIZE = 4;

struct GdsCodeSizes {
    u16 code;
    u32 requestSize; // header and body
    u32 bodySize;
    u32 capacity; // the largest response frame, length word included
};

// Null for a code without sizes.
const GdsCodeSizes *GDS_FindCodeSizes(s32 code);
// The largest capacity of the data station's codes (all but 0).
u32 GDS_LargestCapacity();

// In place over bytes 4 to total: byte 4 stays, byte 4 + i is XOR-ed with
// the key table at (n + i + byte 4) mod 256, n = total - 4. Its own inverse.
void GDS_Scramble(u8 *frame, u32 total);

u32 GDS_ReadU32(const u8 *at);
void GDS_WriteU32(u8 *at, u32 value);
void GDS_WriteU16(u8 *at, u16 value);
void GDS_WriteU64(u8 *at, u64 value);
