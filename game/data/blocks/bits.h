#pragma once
// Bit and nibble helpers over caller-owned storage.
#include "zul/types.h"

// 1 << n; n above 31 is a failed check and gives 0.
u32 Bit_FromIndex(u32 n);
// The index of the lowest set bit, 32 when none is set.
u32 Bit_ToIndex(u32 value);
// The 4-bit value index of an array of bytes: the low nibble of byte
// index / 2 for an even index, the high one for an odd index. The caller's
// array holds index / 2 + 1 bytes at least.
u32 NibbleArray_Get(u32 index, const u8 *bytes);
void NibbleArray_Set(u32 index, u8 *bytes, u32 value);
