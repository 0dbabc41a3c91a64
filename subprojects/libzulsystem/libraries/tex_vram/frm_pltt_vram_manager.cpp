/*
 * Hands out palette VRAM from both ends of one range, with low growing up and high coming down
 * until they meet. Single blocks are never given back: space returns only through a reset or by
 * restoring a saved state. Init can install the allocator behind the Gfd function pointers, and a
 * key of 0 reports failure.
 */
#include "tex_vram/tex_vram.h"
#include "tex_vram/vram_block_list.h"

#include <cstdio>

namespace {

// Free space is the range from low up to, but not including, high; the two are equal when it is
// full.
struct FrmPlttVramManager {
    u32 low;
    u32 high;
    u32 totalSize;
};

FrmPlttVramManager sManager;

u32 FreeSize()
{
    // A restored state may have low above high. That counts as full, where a bare subtraction
    // would wrap to a huge size.
    return sManager.high >= sManager.low ? sManager.high - sManager.low : 0;
}

PlttVramKey AllocFromLow(u32 size, u32 alignment, bool fourColor)
{
    // The outer remainder turns a full step into 0 when low is already aligned. With low 0x18 and
    // alignment 16 the gap is 8, so a block of 0x20 bytes sits at 0x20 and low becomes 0x40.
    u64 gap = (alignment - sManager.low % alignment) % alignment;
    u64 need = size + gap;
    if (FreeSize() < need || (fourColor && sManager.low + need > PLTT_VRAM_4COLOR_LIMIT)) {
        return 0;
    }
    u32 address = sManager.low + static_cast<u32>(gap);
    sManager.low += static_cast<u32>(need);
    return PlttVramKey_Make(address, size);
}

PlttVramKey AllocFromHigh(u32 size, u32 alignment, bool fourColor)
{
    // Checked first because the subtraction below would wrap.
    if (sManager.high < size) {
        return 0;
    }
    // The start is rounded down, which leaves the padding above the block. With high 0x100, size
    // 0x18 and alignment 16 the gap is 8, and high becomes 0xE0.
    u32 gap = (sManager.high - size) % alignment;
    u64 need = static_cast<u64>(size) + gap;
    if (FreeSize() < need || (fourColor && sManager.high > PLTT_VRAM_4COLOR_LIMIT)) {
        return 0;
    }
    sManager.high -= static_cast<u32>(need);
    return PlttVramKey_Make(sManager.high, size);
}

void PrintState(u32 low, u32 high, u32 freeSize, u32 totalSize)
{
    std::printf("===== VNS_Gfd FrmPlttVramManager Dump ====\n");
    std::printf("head-Addr   : tail-addr   : free-size \n");
    std::printf("0x%08x  : 0x%08x  : 0x%08x  \n", low, high, freeSize);
    tex_vram::PrintUsedLine(totalSize - freeSize, totalSize);
    std::printf("==========================================\n");
}

} // namespace

void FrmPlttVramManager_Init(u32 totalSize, u32 install)
{
    // Addresses beyond the space cannot be written into a key.
    sManager.totalSize = totalSize <= TEX_VRAM_SIZE ? totalSize : TEX_VRAM_SIZE;
    // The reset reads totalSize, so it has to be set before this.
    FrmPlttVramManager_Reset();
    if (install != 0) {
        Gfd_AllocPlttVram = FrmPlttVramManager_Alloc;
        Gfd_FreePlttVram = FrmPlttVramManager_Free;
    }
}

void FrmPlttVramManager_Reset()
{
    sManager.low = 0;
    sManager.high = sManager.totalSize;
}

PlttVramKey FrmPlttVramManager_Alloc(u32 size, u32 is4Color, u32 option)
{
    u32 rounded = tex_vram::RoundPlttSize(size);
    if (rounded == 0) {
        return 0;
    }
    bool fourColor = is4Color != 0;
    u32 alignment = fourColor ? 8 : 16;
    // Option 1 allocates from the bottom, and every other value from the top.
    return option == 1 ? AllocFromLow(rounded, alignment, fourColor) : AllocFromHigh(rounded, alignment, fourColor);
}

int FrmPlttVramManager_Free(PlttVramKey)
{
    return 0;
}

void FrmPlttVramManager_GetState(FrmPlttVramState *state)
{
    if (state != nullptr) {
        state->low = sManager.low;
        state->high = sManager.high;
    }
}

// Restoring an earlier state releases everything allocated since it was saved. Each end is limited
// on its own and their order is not checked here; FrmPlttVramManager_IsValid reports a crossed
// pair.
void FrmPlttVramManager_SetState(const FrmPlttVramState *state)
{
    if (state == nullptr) {
        return;
    }
    sManager.low = state->low <= sManager.totalSize ? state->low : sManager.totalSize;
    sManager.high = state->high <= sManager.totalSize ? state->high : sManager.totalSize;
}

u32 FrmPlttVramManager_IsValid()
{
    return sManager.high >= sManager.low && sManager.totalSize != 0;
}

void FrmPlttVramManager_DumpWith(FrmPlttVramVisitor visitor)
{
    if (visitor != nullptr) {
        visitor(sManager.low, sManager.high, FreeSize(), sManager.totalSize);
    }
}

void FrmPlttVramManager_Dump()
{
    FrmPlttVramManager_DumpWith(PrintState);
}
