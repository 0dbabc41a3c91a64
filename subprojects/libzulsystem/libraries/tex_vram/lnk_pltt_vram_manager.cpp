/*
 * Manages palette VRAM as a list of free blocks, so that single palettes can be given back in any
 * order. Used blocks are not recorded: the key itself carries the address and size that a free
 * needs. List records come from a pool in the caller's work memory, and Init can install the
 * allocator behind the Gfd function pointers.
 */
#include "tex_vram/tex_vram.h"
#include "tex_vram/vram_block_list.h"

#include <cstdio>

using tex_vram::VramBlockList;
using tex_vram::VramBlockPool;

namespace {

struct LnkPlttVramManager {
    VramBlockList list;
    VramBlockPool pool;
    u32 totalSize;
    // Memory supplied by the caller for the block records; it must stay valid for as long as the
    // manager is used.
    void *work;
    u32 workSize;
};

LnkPlttVramManager sManager;

} // namespace

u32 LnkPlttVramManager_GetWorkSize(u32 recordCount)
{
    return recordCount * static_cast<u32>(sizeof(tex_vram::VramBlock));
}

void LnkPlttVramManager_Init(u32 totalSize, void *work, u32 workSize, u32 install)
{
    // Addresses beyond the space cannot be written into a key.
    sManager.totalSize = totalSize <= TEX_VRAM_SIZE ? totalSize : TEX_VRAM_SIZE;
    sManager.work = work;
    sManager.workSize = workSize;
    // The reset builds the pool and list from the three fields above, so they are set first.
    LnkPlttVramManager_Reset();
    if (install != 0) {
        Gfd_AllocPlttVram = LnkPlttVramManager_Alloc;
        Gfd_FreePlttVram = LnkPlttVramManager_Free;
    }
}

// Forgets all allocations and starts again with one free block over the whole space. Keys handed
// out before this must not be freed afterwards, because their space counts as free already.
void LnkPlttVramManager_Reset()
{
    tex_vram::Pool_Init(&sManager.pool, sManager.work, sManager.workSize);
    sManager.list.head = nullptr;
    tex_vram::List_Add(&sManager.list, &sManager.pool, 0, sManager.totalSize);
}

PlttVramKey LnkPlttVramManager_Alloc(u32 size, u32 is4Color, u32)
{
    u32 rounded = tex_vram::RoundPlttSize(size);
    if (rounded == 0) {
        return 0;
    }
    u32 address = 0;
    if (!tex_vram::List_Alloc(&sManager.list, &sManager.pool, rounded, is4Color != 0 ? 8 : 16, &address)) {
        return 0;
    }
    // The list search knows nothing of the 4-colour limit. A block that ends beyond it is
    // therefore put back and the request fails.
    if (is4Color != 0 && address + rounded > PLTT_VRAM_4COLOR_LIMIT) {
        tex_vram::List_Free(&sManager.list, &sManager.pool, address, rounded);
        return 0;
    }
    // The key stores the rounded size, so a later free returns exactly what was taken.
    return PlttVramKey_Make(address, rounded);
}

int LnkPlttVramManager_Free(PlttVramKey key)
{
    u32 size = PlttVramKey_GetSize(key);
    // A key of size 0 has nothing to give back; a record for it would only
    // clutter the list.
    if (size == 0) {
        return LNK_VRAM_FREE_DONE;
    }
    // Giving a block back can need a new record, so the call can fail and its result is passed on
    // to the caller.
    if (!tex_vram::List_Free(&sManager.list, &sManager.pool, PlttVramKey_GetAddress(key), size)) {
        return LNK_VRAM_FREE_NO_RECORD;
    }
    return LNK_VRAM_FREE_DONE;
}

void LnkPlttVramManager_ForEachFreeBlock(VramFreeBlockVisitor visitor, void *user)
{
    tex_vram::List_ForEach(&sManager.list, visitor, user);
}

void LnkPlttVramManager_Dump()
{
    std::printf("=== VNS_Gfd LnkPlttVramManager Dump ===\n");
    std::printf("   address:        size    \n");
    std::printf("=======================================\n");
    std::printf("------ Free Blocks                -----\n");
    tex_vram::List_Print(&sManager.list, sManager.totalSize);
    std::printf("=======================================\n");
}
