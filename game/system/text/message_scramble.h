#pragma once
// The storage scrambling of message banks. Entry records are XORed with a
// word from the entry index and the bank key; texts with a 16-bit key
// stream from the entry index alone. XOR makes each routine its own
// inverse, and a text prefix unscrambles on its own.
#include "zul/types.h"

struct MessageEntryInfo {
    u32 offset; // bytes from the start of the bank
    u32 length; // codes, the terminator included
};
static_assert(sizeof(MessageEntryInfo) == 8);

void MessageLoader_DescrambleEntryInfo(MessageEntryInfo *info, u32 index, u16 bankKey);
void MessageLoader_DescrambleChars(u16 *codes, u32 count, u32 index);
// A plain copy; the source needs no alignment.
void MessageLoader_CopyChars(const void *source, u16 *destination, u32 byteCount);
