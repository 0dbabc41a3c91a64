#pragma once
// The ribbon table: 80 rows, one per ribbon index. So far the field column
// (the creature field of the ribbon's bit) and the name column are kept: a
// ribbon's name is entry (its index) of bank 535.
//
// Sources: ribbon_table.cpp.
#include "zul/types.h"

inline constexpr u32 RIBBON_COUNT = 80;
inline constexpr u32 RIBBON_COLUMN_FIELD = 0;
inline constexpr u32 RIBBON_COLUMN_NAME = 3;
inline constexpr u32 RIBBON_NAME_BANK = 535;

// Column 0-4 of the row of the ribbon (low byte of the id): column 0 the
// creature field, column 3 the name's entry in bank 535. Other columns,
// and ribbons past 79, give 0.
u32 Ribbon_GetInfo(u32 ribbon, u32 column);
inline constexpr auto Ribbon_GetTableValue = Ribbon_GetInfo;
inline constexpr auto RibbonTable_GetValue = Ribbon_GetInfo;
// Whether the low byte of the id names one of the 80 rows.
bool Ribbon_IsValid(u32 ribbon);
// The first row whose field is the given one; -1 when none.
s32 Ribbon_FromCreatureField(u32 field);
// The event ribbon's slot in the special ribbon record (rows 73-79 and
// 25-27; any other row gives 0).
u32 RibbonTable_GetSpecialSlot(u32 row);
