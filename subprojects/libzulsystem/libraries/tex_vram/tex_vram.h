#pragma once
// Texture and palette VRAM managers behind four process-wide hooks. Texture
// VRAM is the 512 KiB space of four 128 KiB slots; palette VRAM runs from 0
// to a size the application chooses (at most 512 KiB, so that every address
// fits its key). Callers ask the current hook for space, keep the key and
// give it back through the free hook; uploading is their business.
//
// Two kinds of manager exist for each memory: frame managers (ends that only
// move until a reset or a state restore; free does nothing) and linked-list
// managers (first-fit free lists over caller work memory, merged on free).
// Before any manager is installed the hooks refuse everything. Failure is
// key 0 (never an assertion). Main thread only.
//
// Sources: tex_vram_hooks.cpp, frm_tex_vram_manager.cpp,
// frm_pltt_vram_manager.cpp, lnk_tex_vram_manager.cpp,
// lnk_pltt_vram_manager.cpp (over vram_block_list.h).
#include "zul/types.h"

// Bits 0-15 address / 8, bits 16-30 size / 16, bit 31 the 4x4 flag.
using TexVramKey = u32;
// Bits 0-15 address / 8, bits 16-31 size / 8.
using PlttVramKey = u32;

inline constexpr u32 TEX_VRAM_SIZE = 0x80000;
inline constexpr u32 TEX_VRAM_SLOT_SIZE = 0x20000;
// Sizes that round to these or more cannot be encoded in a key.
inline constexpr u32 TEX_VRAM_SIZE_LIMIT = 0x7FFF0;
inline constexpr u32 PLTT_VRAM_SIZE_LIMIT = 0x7FFF8;
// 4-colour palettes must lie wholly below this address.
inline constexpr u32 PLTT_VRAM_4COLOR_LIMIT = 0x10000;

inline u32 TexVramKey_GetAddress(TexVramKey key) { return (key & 0xFFFF) * 8; }
inline u32 TexVramKey_GetSize(TexVramKey key) { return ((key >> 16) * 16) & 0x7FFF0; }
inline u32 TexVramKey_Is4x4(TexVramKey key) { return key >> 31; }
inline u32 PlttVramKey_GetAddress(PlttVramKey key) { return (key & 0xFFFF) * 8; }
inline u32 PlttVramKey_GetSize(PlttVramKey key) { return (key >> 16) * 8; }
TexVramKey TexVramKey_Make(u32 address, u32 size, u32 is4x4);
PlttVramKey PlttVramKey_Make(u32 address, u32 size);

using TexVramAllocFunc = TexVramKey (*)(u32 size, u32 is4x4, u32 option);
using TexVramFreeFunc = int (*)(TexVramKey key);
using PlttVramAllocFunc = PlttVramKey (*)(u32 size, u32 is4Color, u32 option);
using PlttVramFreeFunc = int (*)(PlttVramKey key);

extern TexVramAllocFunc Gfd_AllocTexVram;
extern TexVramFreeFunc Gfd_FreeTexVram;
extern PlttVramAllocFunc Gfd_AllocPlttVram;
extern PlttVramFreeFunc Gfd_FreePlttVram;

// The hooks' first values: allocations return 0, frees -1.
TexVramKey Gfd_DefaultAllocTexVram(u32 size, u32 is4x4, u32 option);
int Gfd_DefaultFreeTexVram(TexVramKey key);
PlttVramKey Gfd_DefaultAllocPlttVram(u32 size, u32 is4Color, u32 option);
int Gfd_DefaultFreePlttVram(PlttVramKey key);
// Puts the four default operations back.
void Gfd_ResetVramHooks();

// Frame texture manager: five regions (slot 0, the two halves of slot 1
// that hold the 4x4 palette-index data of slots 0 and 2, slot 2, slot 3).
// Normal textures fill regions from the top down in search order; 4x4
// texels fill slot 0 or 2 from the bottom with their index data in step.
struct FrmTexVramState {
    u32 ends[10];  // low end and high end of regions 0-4
};
using FrmTexVramRegionVisitor = void (*)(u32 index, u32 low, u32 high, u32 size, u32 active, void *user);

// slotCount 1-4 (a larger count counts as 4).
void FrmTexVramManager_Init(u16 slotCount, u32 install);
void FrmTexVramManager_Reset();
TexVramKey FrmTexVramManager_Alloc(u32 size, u32 is4x4, u32 option);
int FrmTexVramManager_Free(TexVramKey key);
void FrmTexVramManager_GetState(FrmTexVramState *state);
void FrmTexVramManager_SetState(const FrmTexVramState *state);
void FrmTexVramManager_ForEachRegion(FrmTexVramRegionVisitor visitor, void *user);
void FrmTexVramManager_Dump();

// Frame palette manager: option 1 takes space from the low end, any other
// option from the high end.
struct FrmPlttVramState {
    u32 low;
    u32 high;
};
using FrmPlttVramVisitor = void (*)(u32 low, u32 high, u32 freeSize, u32 totalSize);

void FrmPlttVramManager_Init(u32 totalSize, u32 install);
void FrmPlttVramManager_Reset();
PlttVramKey FrmPlttVramManager_Alloc(u32 size, u32 is4Color, u32 option);
int FrmPlttVramManager_Free(PlttVramKey key);
void FrmPlttVramManager_GetState(FrmPlttVramState *state);
void FrmPlttVramManager_SetState(const FrmPlttVramState *state);
u32 FrmPlttVramManager_IsValid();
void FrmPlttVramManager_DumpWith(FrmPlttVramVisitor visitor);
void FrmPlttVramManager_Dump();

// Linked-list managers keep their block records in the caller's work
// memory, which must outlive them; a reset needs up to six records.
using VramFreeBlockVisitor = void (*)(u32 start, u32 size, void *user);

inline constexpr int LNK_VRAM_FREE_DONE = 0;
inline constexpr int LNK_VRAM_FREE_NO_RECORD = 1;
inline constexpr int LNK_VRAM_FREE_EMPTY_KEY = 2;

u32 LnkTexVramManager_GetWorkSize(u32 recordCount);
u32 LnkTexVramManager_CheckParams(u32 totalSize, u32 size4x4);
void LnkTexVramManager_Init(u32 totalSize, u32 size4x4, void *work, u32 workSize, u32 install);
void LnkTexVramManager_Reset();
TexVramKey LnkTexVramManager_Alloc(u32 size, u32 is4x4, u32 option);
int LnkTexVramManager_Free(TexVramKey key);
void LnkTexVramManager_ForEachFreeBlock(VramFreeBlockVisitor normal, VramFreeBlockVisitor tex4x4, void *user);
void LnkTexVramManager_Dump();

u32 LnkPlttVramManager_GetWorkSize(u32 recordCount);
void LnkPlttVramManager_Init(u32 totalSize, void *work, u32 workSize, u32 install);
void LnkPlttVramManager_Reset();
PlttVramKey LnkPlttVramManager_Alloc(u32 size, u32 is4Color, u32 option);
int LnkPlttVramManager_Free(PlttVramKey key);
void LnkPlttVramManager_ForEachFreeBlock(VramFreeBlockVisitor visitor, void *user);
void LnkPlttVramManager_Dump();
