/*
 * Converts between bit indexes and masks, and packs two 4-bit values into each byte of a caller's
 * array.
 */
#include "game/data/blocks/bits.h"

#include "game/system/frame/debug_assert.h"

u32 Bit_FromIndex(u32 n)
{
    if (n > 31) {
        Debug_AssertFailed();
        return 0;
    }
    return 1u << n;
}

u32 Bit_ToIndex(u32 value)
{
    for (u32 n = 0; n < 32; n++) {
        if (value & (1u << n)) {
            return n;
        }
    }
    return 32;
}

u32 NibbleArray_Get(u32 index, const u8 *bytes)
{
    u32 shift = (index & 1) * 4;
    return (bytes[index / 2] >> shift) & 0xF;
}

void NibbleArray_Set(u32 index, u8 *bytes, u32 value)
{
    // Index 5 gives byte 2 and shift 4; the mask keeps the other nibble, and value & 0xF stops a
    // large value spilling over.
    u32 shift = (index & 1) * 4;
    u8 &byte = bytes[index / 2];
    byte = static_cast<u8>((byte & ~(0xF << shift)) | ((value & 0xF) << shift));
}
