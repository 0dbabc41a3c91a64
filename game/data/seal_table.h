#pragma once
// The read-only table of the 80 seal kinds that ball capsules carry: the
// seal's picture (archive 91), name (bank 12), particle effect of the
// send-out (archive 99), the effect's group flag, shop price and shop
// description (bank 542). Row 0 is a placeholder; a seal id is taken as a
// byte, and one above 80 reads row 0.
//
// Sources: seal_table.cpp.
#include "zul/types.h"

inline constexpr u32 SEAL_TABLE_ROWS = 81;

u32 SealTable_GetCharMember(u32 seal);
u32 SealTable_GetNameEntry(u32 seal);
u32 SealTable_GetEffectMember(u32 seal);
u32 SealTable_GetEffectFlag(u32 seal);
u32 SealTable_GetPrice(u32 seal);
u32 SealTable_GetDescriptionEntry(u32 seal);
