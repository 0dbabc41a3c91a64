/*
 * Passes fills, zeroing and copies to the platform's memory routines, reordering arguments where
 * needed, and counts the bits set in a mask.
 */
#include "base/hlx_fill.h"

#include "mi/mi_memory.h"

#include <bit>

void HLXi_Fill32(void *area, u32 value, u32 size)
{
    MIi_CpuClear32(value, area, size);
}

void HLXi_Zero32(void *area, u32 size)
{
    MIi_CpuClear32(0, area, size);
}

void HLXi_Fill16(void *area, u16 value, u32 size)
{
    MIi_CpuClear16(value, area, size);
}

void HLXi_Fill16b(void *area, u16 value, u32 size)
{
    MIi_CpuClear16(value, area, size);
}

void HLXi_Zero16(void *area, u32 size)
{
    MIi_CpuClear16(0, area, size);
}

void HLXi_Zero16b(void *area, u32 size)
{
    MIi_CpuClear16(0, area, size);
}

void HLXi_Copy16(const void *source, void *destination, u32 size)
{
    MIi_CpuCopy16(source, destination, size);
}

void HLXi_Zero8(void *area, u32 size)
{
    MI_CpuFill8(area, 0, size);
}

// Reads exactly four bytes, so the mask must be at least that long: FF 01 00 00 gives 8 + 1 = 9.
u32 HLXi_CountMaskBits(const u8 *mask)
{
    u32 count = 0;
    for (u32 i = 0; i < 4; i++) {
        count += static_cast<u32>(std::popcount(mask[i]));
    }
    return count;
}
