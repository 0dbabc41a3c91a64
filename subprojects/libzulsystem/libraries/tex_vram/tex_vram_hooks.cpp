/*
 * Callers allocate and free through four global function pointers, which start on stubs that
 * refuse, so they can be called before a manager is installed.
 */
#include "tex_vram/tex_vram.h"

TexVramAllocFunc Gfd_AllocTexVram = Gfd_DefaultAllocTexVram;
TexVramFreeFunc Gfd_FreeTexVram = Gfd_DefaultFreeTexVram;
PlttVramAllocFunc Gfd_AllocPlttVram = Gfd_DefaultAllocPlttVram;
PlttVramFreeFunc Gfd_FreePlttVram = Gfd_DefaultFreePlttVram;

TexVramKey TexVramKey_Make(u32 address, u32 size, u32 is4x4)
{
    // Low bits are dropped, so the address must be a multiple of 8 and the size of 16. Address
    // 0x20000, size 0x100 and no flag pack to 0x00104000.
    return ((address / 8) & 0xFFFF) | (((size / 16) & 0x7FFF) << 16) | ((is4x4 != 0 ? 1u : 0u) << 31);
}

PlttVramKey PlttVramKey_Make(u32 address, u32 size)
{
    return ((address / 8) & 0xFFFF) | (((size / 8) & 0xFFFF) << 16);
}

TexVramKey Gfd_DefaultAllocTexVram(u32, u32, u32)
{
    return 0;
}

int Gfd_DefaultFreeTexVram(TexVramKey)
{
    return -1;
}

PlttVramKey Gfd_DefaultAllocPlttVram(u32, u32, u32)
{
    return 0;
}

int Gfd_DefaultFreePlttVram(PlttVramKey)
{
    return -1;
}

void Gfd_ResetVramHooks()
{
    Gfd_AllocTexVram = Gfd_DefaultAllocTexVram;
    Gfd_FreeTexVram = Gfd_DefaultFreeTexVram;
    Gfd_AllocPlttVram = Gfd_DefaultAllocPlttVram;
    Gfd_FreePlttVram = Gfd_DefaultFreePlttVram;
}
