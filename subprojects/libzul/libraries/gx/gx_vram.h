#pragma once
// VRAM bank assignment: which of the nine banks serve which purpose, the
// bank control images that go with it, and the purpose bits of dispcnt and
// disp3dcnt. The BG and OBJ images never move with the banks; the bank
// image holds what the assignment places there (reg/reg_memory.h).
#include "zul/types.h"

constexpr u32 GX_VRAM_A = 0x001;
constexpr u32 GX_VRAM_B = 0x002;
constexpr u32 GX_VRAM_C = 0x004;
constexpr u32 GX_VRAM_D = 0x008;
constexpr u32 GX_VRAM_E = 0x010;
constexpr u32 GX_VRAM_F = 0x020;
constexpr u32 GX_VRAM_G = 0x040;
constexpr u32 GX_VRAM_H = 0x080;
constexpr u32 GX_VRAM_I = 0x100;
constexpr u32 GX_VRAM_ALL = 0x1FF;

enum GxVramPurpose {
    GX_VRAM_PURPOSE_LCDC,          // CPU-direct, no purpose
    GX_VRAM_PURPOSE_BG,
    GX_VRAM_PURPOSE_OBJ,
    GX_VRAM_PURPOSE_BG_EXT_PLTT,
    GX_VRAM_PURPOSE_OBJ_EXT_PLTT,
    GX_VRAM_PURPOSE_TEX,
    GX_VRAM_PURPOSE_TEX_PLTT,
    GX_VRAM_PURPOSE_CLEAR_IMAGE,
    GX_VRAM_PURPOSE_COPROCESSOR,
    GX_VRAM_PURPOSE_SUB_BG,
    GX_VRAM_PURPOSE_SUB_OBJ,
    GX_VRAM_PURPOSE_SUB_BG_EXT_PLTT,
    GX_VRAM_PURPOSE_SUB_OBJ_EXT_PLTT,
    GX_VRAM_PURPOSE_COUNT
};

// The owner id under which the library locks the banks it try-sets.
constexpr u16 GX_VRAM_LOCK_ID = 0x4758;

// All purpose masks 0 and every bank control image 0.
void GX_ResetBankState();

// A mask that is not an accepted combination for the purpose is recorded
// (get and size report it) without any register change. For LCDC, set adds
// the banks to the CPU-direct mask and returns its previous value; for the
// other purposes set returns the purpose's previous mask.
u32 GX_SetBankFor(GxVramPurpose purpose, u32 mask);
// 0 and nothing changed when a bank of the mask is locked by another owner.
u32 GX_TrySetBankFor(GxVramPurpose purpose, u32 mask);
// The banks become CPU-direct; returns the previous mask. Not for LCDC.
u32 GX_ResetBankFor(GxVramPurpose purpose);
// The banks are disabled and unlocked; returns the previous mask.
u32 GX_DisableBankFor(GxVramPurpose purpose);
u32 GX_GetBankFor(GxVramPurpose purpose);
u32 GX_GetSizeOf(GxVramPurpose purpose);

u32 GX_GetSizeOfBanks(u32 mask);

// Main BG banks given as an E-G part and an A-D part; the A-D banks follow
// a 128 KiB E-G area, so their offsets start at 1.
void GX_SetBankForBgSplit(u32 efgMask, u32 abcdMask);
u32 GX_TrySetBankForBgSplit(u32 efgMask, u32 abcdMask);

// The last mask given to GX_SetBankForBgExtPltt (the rasteriser's palette base).
u32 GX_GetLastBgExtPlttMask();

inline u32 GX_SetBankForLcdc(u32 mask) { return GX_SetBankFor(GX_VRAM_PURPOSE_LCDC, mask); }
inline u32 GX_TrySetBankForLcdc(u32 mask) { return GX_TrySetBankFor(GX_VRAM_PURPOSE_LCDC, mask); }
inline u32 GX_DisableBankForLcdc() { return GX_DisableBankFor(GX_VRAM_PURPOSE_LCDC); }
inline u32 GX_GetBankForLcdc() { return GX_GetBankFor(GX_VRAM_PURPOSE_LCDC); }
// The host's name for giving the CPU-direct banks up.
inline u32 GX_ReleaseLcdcBanks() { return GX_DisableBankForLcdc(); }

inline void GX_SetBankForBg(u32 mask) { GX_SetBankFor(GX_VRAM_PURPOSE_BG, mask); }
inline u32 GX_TrySetBankForBg(u32 mask) { return GX_TrySetBankFor(GX_VRAM_PURPOSE_BG, mask); }
inline u32 GX_ResetBankForBg() { return GX_ResetBankFor(GX_VRAM_PURPOSE_BG); }
inline u32 GX_DisableBankForBg() { return GX_DisableBankFor(GX_VRAM_PURPOSE_BG); }
inline u32 GX_GetBankForBg() { return GX_GetBankFor(GX_VRAM_PURPOSE_BG); }
inline u32 GX_GetSizeOfBg() { return GX_GetSizeOf(GX_VRAM_PURPOSE_BG); }

inline void GX_SetBankForObj(u32 mask) { GX_SetBankFor(GX_VRAM_PURPOSE_OBJ, mask); }
inline u32 GX_TrySetBankForObj(u32 mask) { return GX_TrySetBankFor(GX_VRAM_PURPOSE_OBJ, mask); }
inline u32 GX_ResetBankForObj() { return GX_ResetBankFor(GX_VRAM_PURPOSE_OBJ); }
inline u32 GX_DisableBankForObj() { return GX_DisableBankFor(GX_VRAM_PURPOSE_OBJ); }
inline u32 GX_GetBankForObj() { return GX_GetBankFor(GX_VRAM_PURPOSE_OBJ); }
inline u32 GX_GetSizeOfObj() { return GX_GetSizeOf(GX_VRAM_PURPOSE_OBJ); }

inline void GX_SetBankForBgExtPltt(u32 mask) { GX_SetBankFor(GX_VRAM_PURPOSE_BG_EXT_PLTT, mask); }
inline u32 GX_TrySetBankForBgExtPltt(u32 mask) { return GX_TrySetBankFor(GX_VRAM_PURPOSE_BG_EXT_PLTT, mask); }
inline u32 GX_ResetBankForBgExtPltt() { return GX_ResetBankFor(GX_VRAM_PURPOSE_BG_EXT_PLTT); }
inline u32 GX_DisableBankForBgExtPltt() { return GX_DisableBankFor(GX_VRAM_PURPOSE_BG_EXT_PLTT); }
inline u32 GX_GetBankForBgExtPltt() { return GX_GetBankFor(GX_VRAM_PURPOSE_BG_EXT_PLTT); }
inline u32 GX_GetSizeOfBgExtPltt() { return GX_GetSizeOf(GX_VRAM_PURPOSE_BG_EXT_PLTT); }

inline void GX_SetBankForObjExtPltt(u32 mask) { GX_SetBankFor(GX_VRAM_PURPOSE_OBJ_EXT_PLTT, mask); }
inline u32 GX_TrySetBankForObjExtPltt(u32 mask) { return GX_TrySetBankFor(GX_VRAM_PURPOSE_OBJ_EXT_PLTT, mask); }
inline u32 GX_ResetBankForObjExtPltt() { return GX_ResetBankFor(GX_VRAM_PURPOSE_OBJ_EXT_PLTT); }
inline u32 GX_DisableBankForObjExtPltt() { return GX_DisableBankFor(GX_VRAM_PURPOSE_OBJ_EXT_PLTT); }
inline u32 GX_GetBankForObjExtPltt() { return GX_GetBankFor(GX_VRAM_PURPOSE_OBJ_EXT_PLTT); }
inline u32 GX_GetSizeOfObjExtPltt() { return GX_GetSizeOf(GX_VRAM_PURPOSE_OBJ_EXT_PLTT); }

inline void GX_SetBankForTex(u32 mask) { GX_SetBankFor(GX_VRAM_PURPOSE_TEX, mask); }
inline u32 GX_TrySetBankForTex(u32 mask) { return GX_TrySetBankFor(GX_VRAM_PURPOSE_TEX, mask); }
inline u32 GX_ResetBankForTex() { return GX_ResetBankFor(GX_VRAM_PURPOSE_TEX); }
inline u32 GX_DisableBankForTex() { return GX_DisableBankFor(GX_VRAM_PURPOSE_TEX); }
inline u32 GX_GetBankForTex() { return GX_GetBankFor(GX_VRAM_PURPOSE_TEX); }
inline u32 GX_GetSizeOfTex() { return GX_GetSizeOf(GX_VRAM_PURPOSE_TEX); }

inline void GX_SetBankForTexPltt(u32 mask) { GX_SetBankFor(GX_VRAM_PURPOSE_TEX_PLTT, mask); }
inline u32 GX_TrySetBankForTexPltt(u32 mask) { return GX_TrySetBankFor(GX_VRAM_PURPOSE_TEX_PLTT, mask); }
inline u32 GX_ResetBankForTexPltt() { return GX_ResetBankFor(GX_VRAM_PURPOSE_TEX_PLTT); }
inline u32 GX_DisableBankForTexPltt() { return GX_DisableBankFor(GX_VRAM_PURPOSE_TEX_PLTT); }
inline u32 GX_GetBankForTexPltt() { return GX_GetBankFor(GX_VRAM_PURPOSE_TEX_PLTT); }
inline u32 GX_GetSizeOfTexPltt() { return GX_GetSizeOf(GX_VRAM_PURPOSE_TEX_PLTT); }

inline void GX_SetBankForClearImage(u32 mask) { GX_SetBankFor(GX_VRAM_PURPOSE_CLEAR_IMAGE, mask); }
inline u32 GX_TrySetBankForClearImage(u32 mask) { return GX_TrySetBankFor(GX_VRAM_PURPOSE_CLEAR_IMAGE, mask); }
inline u32 GX_ResetBankForClearImage() { return GX_ResetBankFor(GX_VRAM_PURPOSE_CLEAR_IMAGE); }
inline u32 GX_DisableBankForClearImage() { return GX_DisableBankFor(GX_VRAM_PURPOSE_CLEAR_IMAGE); }
inline u32 GX_GetBankForClearImage() { return GX_GetBankFor(GX_VRAM_PURPOSE_CLEAR_IMAGE); }
inline u32 GX_GetSizeOfClearImage() { return GX_GetSizeOf(GX_VRAM_PURPOSE_CLEAR_IMAGE); }

inline void GX_SetBankForCoprocessor(u32 mask) { GX_SetBankFor(GX_VRAM_PURPOSE_COPROCESSOR, mask); }
inline u32 GX_TrySetBankForCoprocessor(u32 mask) { return GX_TrySetBankFor(GX_VRAM_PURPOSE_COPROCESSOR, mask); }
inline u32 GX_ResetBankForCoprocessor() { return GX_ResetBankFor(GX_VRAM_PURPOSE_COPROCESSOR); }
inline u32 GX_DisableBankForCoprocessor() { return GX_DisableBankFor(GX_VRAM_PURPOSE_COPROCESSOR); }
inline u32 GX_GetBankForCoprocessor() { return GX_GetBankFor(GX_VRAM_PURPOSE_COPROCESSOR); }
inline u32 GX_GetSizeOfCoprocessor() { return GX_GetSizeOf(GX_VRAM_PURPOSE_COPROCESSOR); }

inline void GX_SetBankForSubBg(u32 mask) { GX_SetBankFor(GX_VRAM_PURPOSE_SUB_BG, mask); }
inline u32 GX_TrySetBankForSubBg(u32 mask) { return GX_TrySetBankFor(GX_VRAM_PURPOSE_SUB_BG, mask); }
inline u32 GX_ResetBankForSubBg() { return GX_ResetBankFor(GX_VRAM_PURPOSE_SUB_BG); }
inline u32 GX_DisableBankForSubBg() { return GX_DisableBankFor(GX_VRAM_PURPOSE_SUB_BG); }
inline u32 GX_GetBankForSubBg() { return GX_GetBankFor(GX_VRAM_PURPOSE_SUB_BG); }
inline u32 GX_GetSizeOfSubBg() { return GX_GetSizeOf(GX_VRAM_PURPOSE_SUB_BG); }

inline void GX_SetBankForSubObj(u32 mask) { GX_SetBankFor(GX_VRAM_PURPOSE_SUB_OBJ, mask); }
inline u32 GX_TrySetBankForSubObj(u32 mask) { return GX_TrySetBankFor(GX_VRAM_PURPOSE_SUB_OBJ, mask); }
inline u32 GX_ResetBankForSubObj() { return GX_ResetBankFor(GX_VRAM_PURPOSE_SUB_OBJ); }
inline u32 GX_DisableBankForSubObj() { return GX_DisableBankFor(GX_VRAM_PURPOSE_SUB_OBJ); }
inline u32 GX_GetBankForSubObj() { return GX_GetBankFor(GX_VRAM_PURPOSE_SUB_OBJ); }
inline u32 GX_GetSizeOfSubObj() { return GX_GetSizeOf(GX_VRAM_PURPOSE_SUB_OBJ); }

inline void GX_SetBankForSubBgExtPltt(u32 mask) { GX_SetBankFor(GX_VRAM_PURPOSE_SUB_BG_EXT_PLTT, mask); }
inline u32 GX_TrySetBankForSubBgExtPltt(u32 mask) { return GX_TrySetBankFor(GX_VRAM_PURPOSE_SUB_BG_EXT_PLTT, mask); }
inline u32 GX_ResetBankForSubBgExtPltt() { return GX_ResetBankFor(GX_VRAM_PURPOSE_SUB_BG_EXT_PLTT); }
inline u32 GX_DisableBankForSubBgExtPltt() { return GX_DisableBankFor(GX_VRAM_PURPOSE_SUB_BG_EXT_PLTT); }
inline u32 GX_GetBankForSubBgExtPltt() { return GX_GetBankFor(GX_VRAM_PURPOSE_SUB_BG_EXT_PLTT); }
inline u32 GX_GetSizeOfSubBgExtPltt() { return GX_GetSizeOf(GX_VRAM_PURPOSE_SUB_BG_EXT_PLTT); }

inline void GX_SetBankForSubObjExtPltt(u32 mask) { GX_SetBankFor(GX_VRAM_PURPOSE_SUB_OBJ_EXT_PLTT, mask); }
inline u32 GX_TrySetBankForSubObjExtPltt(u32 mask) { return GX_TrySetBankFor(GX_VRAM_PURPOSE_SUB_OBJ_EXT_PLTT, mask); }
inline u32 GX_ResetBankForSubObjExtPltt() { return GX_ResetBankFor(GX_VRAM_PURPOSE_SUB_OBJ_EXT_PLTT); }
inline u32 GX_DisableBankForSubObjExtPltt() { return GX_DisableBankFor(GX_VRAM_PURPOSE_SUB_OBJ_EXT_PLTT); }
inline u32 GX_GetBankForSubObjExtPltt() { return GX_GetBankFor(GX_VRAM_PURPOSE_SUB_OBJ_EXT_PLTT); }
inline u32 GX_GetSizeOfSubObjExtPltt() { return GX_GetSizeOf(GX_VRAM_PURPOSE_SUB_OBJ_EXT_PLTT); }
