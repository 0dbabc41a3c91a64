/*
 * Manages texture VRAM as two lists of free blocks, one for normal and one for 4x4 textures, which
 * draw their records from one shared pool. Reset divides the four slots between them and sets
 * aside the start of slot 1 for 4x4 index data. Alloc and Free then work on the list that the
 * texture's kind selects, and the key remembers that kind.
 */
#include "tex_vram/tex_vram.h"
#include "tex_vram/vram_block_list.h"

#include <algorithm>
#include <cstdio>

using tex_vram::VramBlockList;
using tex_vram::VramBlockPool;

namespace {

struct LnkTexVramManager {
    VramBlockList normal;
    VramBlockList tex4x4;
    VramBlockPool pool;
    u32 totalSize;
    // Bytes of 4x4 texels only; their index data takes half as much again in slot 1.
    u32 size4x4;
    void *work;
    u32 workSize;
};

LnkTexVramManager sManager;

// Takes up to amount from a slot's remaining bytes.
u32 Take(u32 *remaining, u32 *amount)
{
    // What does not fit stays in amount, so the next call carries on with another slot.
    u32 taken = std::min(*remaining, *amount);
    *remaining -= taken;
    *amount -= taken;
    return taken;
}

} // namespace

u32 LnkTexVramManager_GetWorkSize(u32 recordCount)
{
    return recordCount * static_cast<u32>(sizeof(tex_vram::VramBlock));
}

// Tests whether the total reaches past the last byte the 4x4 space needs. Above one slot the
// texels run on into slot 2: 0x30000 bytes end at 0x50000. Up to one slot the index data in slot 1
// ends last: 0x10000 bytes need 0x8000 there, so the total must be at least 0x28000.
u32 LnkTexVramManager_CheckParams(u32 totalSize, u32 size4x4)
{
    if (totalSize == 0 || size4x4 > 0x40000) {
        return 0;
    }
    if (size4x4 == 0) {
        return totalSize <= TEX_VRAM_SIZE;
    }
    if (size4x4 > TEX_VRAM_SLOT_SIZE) {
        return totalSize >= size4x4 + TEX_VRAM_SLOT_SIZE;
    }
    return totalSize >= size4x4 / 2 + TEX_VRAM_SLOT_SIZE;
}

void LnkTexVramManager_Init(u32 totalSize, u32 size4x4, void *work, u32 workSize, u32 install)
{
    sManager.totalSize = totalSize;
    sManager.size4x4 = size4x4;
    sManager.work = work;
    sManager.workSize = workSize;
    LnkTexVramManager_Reset();
    if (install != 0) {
        Gfd_AllocTexVram = LnkTexVramManager_Alloc;
        Gfd_FreeTexVram = LnkTexVramManager_Free;
    }
}

void LnkTexVramManager_Reset()
{
    u32 remaining[4] = { TEX_VRAM_SLOT_SIZE, TEX_VRAM_SLOT_SIZE, TEX_VRAM_SLOT_SIZE, TEX_VRAM_SLOT_SIZE };
    u32 f = sManager.size4x4;
    u32 index = f / 2;
    // A pair that CheckParams refuses places what fits and drops the rest.
    u32 n = sManager.totalSize >= static_cast<u64>(f) + index ? sManager.totalSize - f - index : 0;
    // The 4x4 shares are taken first because they are tied to slots 0, 2 and 1, while normal
    // textures can use what is left anywhere. With a total of 0x80000 and 0x30000 for 4x4, slot 0
    // is all texels, slot 2 is half texels, and 0x18000 of slot 1 holds indices. Normal textures
    // get 0x8000 in slot 1, 0x10000 in slot 2 and all of slot 3.
    u32 f0 = Take(&remaining[0], &f);
    u32 f2 = Take(&remaining[2], &f);
    u32 indexShare = Take(&remaining[1], &index);
    u32 n0 = Take(&remaining[0], &n);
    u32 n1 = Take(&remaining[1], &n);
    u32 n2 = Take(&remaining[2], &n);
    u32 n3 = Take(&remaining[3], &n);

    tex_vram::Pool_Init(&sManager.pool, sManager.work, sManager.workSize);
    sManager.normal.head = nullptr;
    sManager.tex4x4.head = nullptr;
    tex_vram::List_Add(&sManager.tex4x4, &sManager.pool, 0, f0);
    tex_vram::List_Add(&sManager.normal, &sManager.pool, f0, n0);
    tex_vram::List_Add(&sManager.tex4x4, &sManager.pool, 0x40000, f2);
    tex_vram::List_Add(&sManager.normal, &sManager.pool, 0x40000 + f2, n2);
    tex_vram::List_Add(&sManager.normal, &sManager.pool, 0x60000, n3);
    // Normal space in slot 1 starts behind the index data, which is in neither list and so can
    // never be handed out.
    tex_vram::List_Add(&sManager.normal, &sManager.pool, 0x20000 + indexShare, n1);
    // Ranges from neighbouring slots can touch. Without 4x4 space and with a full total, the
    // normal ranges run from 0 to 0x80000 without a gap.
    tex_vram::List_MergeAll(&sManager.normal, &sManager.pool);
    tex_vram::List_MergeAll(&sManager.tex4x4, &sManager.pool);
}

TexVramKey LnkTexVramManager_Alloc(u32 size, u32 is4x4, u32)
{
    u32 rounded = tex_vram::RoundTexSize(size);
    if (rounded == 0) {
        return 0;
    }
    VramBlockList *list = is4x4 != 0 ? &sManager.tex4x4 : &sManager.normal;
    u32 address = 0;
    if (!tex_vram::List_Alloc(list, &sManager.pool, rounded, 1, &address)) {
        return 0;
    }
    // No index space is allocated here, since Reset has already set it aside for the whole 4x4
    // area.
    return TexVramKey_Make(address, rounded, is4x4);
}

int LnkTexVramManager_Free(TexVramKey key)
{
    u32 size = TexVramKey_GetSize(key);
    if (size == 0) {
        // An empty key has its own result here, while the palette manager reports it as done.
        return LNK_VRAM_FREE_EMPTY_KEY;
    }
    // The block must go back to the list it came from, or normal textures could end up in 4x4
    // space.
    VramBlockList *list = TexVramKey_Is4x4(key) != 0 ? &sManager.tex4x4 : &sManager.normal;
    if (!tex_vram::List_Free(list, &sManager.pool, TexVramKey_GetAddress(key), size)) {
        return LNK_VRAM_FREE_NO_RECORD;
    }
    return LNK_VRAM_FREE_DONE;
}

void LnkTexVramManager_ForEachFreeBlock(VramFreeBlockVisitor normal, VramFreeBlockVisitor tex4x4, void *user)
{
    tex_vram::List_ForEach(&sManager.normal, normal, user);
    // Without 4x4 space the second visitor is not called at all.
    if (sManager.size4x4 != 0) {
        tex_vram::List_ForEach(&sManager.tex4x4, tex4x4, user);
    }
}

void LnkTexVramManager_Dump()
{
    std::printf("=== VNS_Gfd LnkTexVramManager Dump ====\n");
    std::printf("   address:        size    \n");
    std::printf("=======================================\n");
    std::printf("------ Normal Texture Free Blocks -----\n");
    tex_vram::List_Print(&sManager.normal, sManager.totalSize);
    if (sManager.size4x4 != 0) {
        std::printf("------ 4x4    Texture Free Blocks -----\n");
        tex_vram::List_Print(&sManager.tex4x4, sManager.size4x4);
    }
    std::printf("=======================================\n");
}
