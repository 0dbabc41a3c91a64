#pragma once
// The game's checksums: a byte sum and the CRC-16 that guards every save
// block, save page and extra-area footer (CRC-16/CCITT-FALSE: polynomial
// 0x1021, initial 0xFFFF, MSB first, no final XOR).
#include "zul/types.h"

s32 Math_ByteSum(const void *data, u32 length);

// Builds the table once, in 512 bytes from the head of the heap.
void Crc16_InitTable(u32 heapId);
u16 Crc16_Compute(const void *data, u32 length);
