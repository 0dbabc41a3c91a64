#pragma once
// Which lock id claimed which of the nine VRAM banks (bits 0-8), for the
// graphics library on the main thread.
#include "zul/types.h"

inline constexpr int OS_VRAM_BANK_COUNT = 9;
inline constexpr u32 OS_VRAM_BANK_MASK = 0x1FF;

void OS_InitVramExclusive();
// 1 when every bank of the mask is free or already owned by the id (they are
// then all the id's), 0 with nothing changed otherwise.
s32 OS_TryLockVram(u32 banks, u16 id);
// Banks owned by another id stay owned.
void OS_UnlockVram(u32 banks, u16 id);
u32 OS_GetOwnedVramBanks();
s32 OS_CountLeadingZeros32(u32 value);
