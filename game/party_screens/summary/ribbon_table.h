#pragma once
// The ribbon table: 80 rows, one per ribbon index, each naming the
// creature field of the ribbon's bit, its picture (a member of archive 39)
// and palette on the summary screen, and its texts in bank 535: the name
// is entry (the index), the description the row's text entry or, for an
// event ribbon, byte n of the 14-byte event-ribbon record + 146.
//
// The ribbon index is taken as a byte; a byte past 79 reads as no row
// (0 from every column, no description, no event slot).
//
// Sources: ribbon_table.cpp.
#include "zul/types.h"

inline constexpr u32 RIBBON_COUNT = 80;
inline constexpr u32 RIBBON_COLUMN_FIELD = 0;
inline constexpr u32 RIBBON_COLUMN_PICTURE = 1;
inline constexpr u32 RIBBON_COLUMN_PALETTE = 2;
inline constexpr u32 RIBBON_COLUMN_NAME = 3;
inline constexpr u32 RIBBON_COLUMN_TEXT = 4;
inline constexpr u32 RIBBON_NAME_BANK = 535;
// The text column's mark of an event ribbon; the low byte is its slot.
inline constexpr u32 RIBBON_TEXT_SPECIAL = 0x8000;
inline constexpr u32 RIBBON_SPECIAL_TEXT_BASE = 146;
inline constexpr u32 RIBBON_SPECIAL_RECORD_SIZE = 14;

// Column 0-4 of the ribbon's row; 0 for a column above 4.
u32 Ribbon_GetInfo(u32 ribbon, u32 column);
inline constexpr auto Ribbon_GetTableValue = Ribbon_GetInfo;
inline constexpr auto RibbonTable_GetValue = Ribbon_GetInfo;
// Whether the low byte of the id names one of the 80 rows.
bool Ribbon_IsValid(u32 ribbon);
// The description's entry in bank 535. A null record reads its bytes as 0.
u32 Ribbon_GetDescriptionEntry(const u8 *specialRibbons, u32 ribbon);
// 0x8000 + n for an event ribbon's row; -1 for the others.
s32 Ribbon_GetSpecialSlot(u32 ribbon);
// The first row whose field is the given one; -1 when none.
s32 Ribbon_FromCreatureField(u32 field);
