/*
 * Hands out texture VRAM from five regions, each filled from both ends: normal textures come down
 * from the top, 4x4 textures grow up from the bottom. Slot 1 is split into two halves because it
 * holds the index data of 4x4 textures, one half for slot 0 and the other for slot 2. Nothing is
 * freed singly, so space comes back only by a reset or by restoring a saved state. Init fills the
 * fixed region data, and Reset then opens the regions that the slot count allows.
 */
#include "tex_vram/tex_vram.h"
#include "tex_vram/vram_block_list.h"

#include <cstdio>

namespace {

constexpr u32 kRegionCount = 5;

// Ends are offsets within the region; the base is added only when an address leaves the manager.
struct Region {
    u32 low;   // next free byte from the bottom, within the region
    u32 high;  // first used byte of the top, within the region
    u32 active;
    u32 halfSize;
    u16 index;
    u32 base;
};

struct FrmTexVramManager {
    Region regions[kRegionCount];
    u16 slotCount;
    Region *searchOrder[kRegionCount];
};

// Regions 0, 3 and 4 are slots 0, 2 and 3, and regions 1 and 2 are the halves of slot 1.
constexpr u32 kRegionBase[kRegionCount] = { 0x00000, 0x20000, 0x30000, 0x40000, 0x60000 };
constexpr u32 kRegionHalf[kRegionCount] = { 0, 1, 1, 0, 0 };
constexpr u8 kOrderManySlots[kRegionCount] = { 4, 3, 0, 2, 1 };
// Both orders list region numbers, not slots. With two slots, regions 4 and 3 are inactive and
// skipped, so the upper half of slot 1 is tried first, then slot 0, then the lower half.
constexpr u8 kOrderFewSlots[kRegionCount] = { 4, 3, 2, 0, 1 };
// 4x4 texels go to slot 0 or slot 2; their index data to the matching half
// of slot 1.
constexpr u8 k4x4Candidates[2] = { 0, 3 };
constexpr u8 k4x4IndexRegion[2] = { 1, 2 };

FrmTexVramManager sManager;

u32 SizeOf(const Region &region)
{
    return region.halfSize != 0 ? TEX_VRAM_SLOT_SIZE / 2 : TEX_VRAM_SLOT_SIZE;
}

u32 FreeOf(const Region &region)
{
    // Ends restored by FrmTexVramManager_SetState may be crossed; such a region counts as full.
    return region.high >= region.low ? region.high - region.low : 0;
}

// The first region with room wins. A texture never spans two regions, so a large request can fail
// although the free bytes add up to enough.
TexVramKey AllocNormal(u32 size)
{
    for (Region *region : sManager.searchOrder) {
        if (region->active != 0 && FreeOf(*region) >= size) {
            region->high -= size;
            return TexVramKey_Make(region->base + region->high, size, 0);
        }
    }
    return 0;
}

TexVramKey Alloc4x4(u32 size)
{
    for (u32 i = 0; i < 2; ++i) {
        Region &texels = sManager.regions[k4x4Candidates[i]];
        Region &indices = sManager.regions[k4x4IndexRegion[i]];
        // Both spaces are checked before either changes, so a failed try leaves no trace.
        if (texels.active != 0 && FreeOf(texels) >= size && indices.active != 0 && FreeOf(indices) >= size / 2) {
            u32 address = texels.base + texels.low;
            // The hardware finds index data at half the texel offset in the matching half of slot
            // 1, so both ends must advance together. Texels at 0x1000 in slot 0 have their indices
            // at 0x20800, and texels at 0x41000 have theirs at 0x30800. The key carries only the
            // texel address.
            texels.low += size;
            indices.low += size / 2;
            return TexVramKey_Make(address, size, 1);
        }
    }
    return 0;
}

} // namespace

void FrmTexVramManager_Init(u16 slotCount, u32 install)
{
    const u8 *order = slotCount > 2 ? kOrderManySlots : kOrderFewSlots;
    for (u32 i = 0; i < kRegionCount; ++i) {
        Region &region = sManager.regions[i];
        region.index = static_cast<u16>(i);
        region.base = kRegionBase[i];
        region.halfSize = kRegionHalf[i];
        sManager.searchOrder[i] = &sManager.regions[order[i]];
    }
    sManager.slotCount = slotCount > 4 ? 4 : slotCount;
    // The reset needs halfSize and slotCount, so it comes after both are set.
    FrmTexVramManager_Reset();
    if (install != 0) {
        Gfd_AllocTexVram = FrmTexVramManager_Alloc;
        Gfd_FreeTexVram = FrmTexVramManager_Free;
    }
}

void FrmTexVramManager_Reset()
{
    // Two slots or more also open both halves of slot 1.
    u32 active = sManager.slotCount <= 1 ? sManager.slotCount : sManager.slotCount + 1u;
    // One slot opens region 0 alone, two open regions 0 to 2, and four open all five.
    for (u32 i = 0; i < kRegionCount; ++i) {
        Region &region = sManager.regions[i];
        region.active = i < active ? 1 : 0;
        region.low = 0;
        region.high = SizeOf(region);
    }
}

TexVramKey FrmTexVramManager_Alloc(u32 size, u32 is4x4, u32)
{
    u32 rounded = tex_vram::RoundTexSize(size);
    if (rounded == 0) {
        return 0;
    }
    return is4x4 != 0 ? Alloc4x4(rounded) : AllocNormal(rounded);
}

// Keeps the shape of the Gfd free function but releases nothing.
int FrmTexVramManager_Free(TexVramKey)
{
    return 0;
}

void FrmTexVramManager_GetState(FrmTexVramState *state)
{
    if (state == nullptr) {
        return;
    }
    for (u32 i = 0; i < kRegionCount; ++i) {
        // Each region takes two entries, low then high; FrmTexVramManager_SetState reads the same
        // layout.
        state->ends[2 * i] = sManager.regions[i].low;
        state->ends[2 * i + 1] = sManager.regions[i].high;
    }
}

// Goes back to the saved ends, which drops whatever was allocated after the save. Which regions
// are active does not change.
void FrmTexVramManager_SetState(const FrmTexVramState *state)
{
    if (state == nullptr) {
        return;
    }
    for (u32 i = 0; i < kRegionCount; ++i) {
        // Ends beyond the region would hand out space outside texture VRAM.
        Region &region = sManager.regions[i];
        u32 size = SizeOf(region);
        region.low = state->ends[2 * i] <= size ? state->ends[2 * i] : size;
        region.high = state->ends[2 * i + 1] <= size ? state->ends[2 * i + 1] : size;
    }
}

void FrmTexVramManager_ForEachRegion(FrmTexVramRegionVisitor visitor, void *user)
{
    if (visitor == nullptr) {
        return;
    }
    for (const Region &region : sManager.regions) {
        // Inactive regions are visited too, so the visitor must look at the active argument. Both
        // ends are passed as VRAM addresses, not as offsets.
        visitor(region.index, region.base + region.low, region.base + region.high, SizeOf(region), region.active, user);
    }
}

void FrmTexVramManager_Dump()
{
    std::printf("===== VNS_Gfd FrmTexVramManager Dump =====\n");
    std::printf("index : head-Addr   : tail-addr   : free-size \n");
    u32 total = 0;
    u32 freeSum = 0;
    for (const Region &region : sManager.regions) {
        if (region.active != 0) {
            std::printf("%02d    : 0x%08x  : 0x%08x  : 0x%08x  \n", region.index, region.base + region.low,
                region.base + region.high, FreeOf(region));
            // Only active regions count towards the totals, so closed slots do not show up as used
            // space.
            total += SizeOf(region);
            freeSum += FreeOf(region);
        } else {
            std::printf("%02d    : ----------  : ----------  : ----------  \n", region.index);
        }
    }
    tex_vram::PrintUsedLine(total - freeSum, total);
    std::printf("==========================================\n");
}
