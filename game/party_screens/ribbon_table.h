#pragma once
// The ribbon table: 80 rows, one per ribbon index. So far only the name
// column is kept: a ribbon's name is entry (its index) of bank 535.
//
// Sources: ribbon_table.cpp.
#include "zul/types.h"

inline constexpr u32 RIBBON_COUNT = 80;
inline constexpr u32 RIBBON_COLUMN_NAME = 3;
inline constexpr u32 RIBBON_NAME_BANK = 535;

// Column 0-4 of the row of the ribbon (low byte of the id); column 3 is
// the name's entry in bank 535. Other columns, and ribbons past 79, give 0.
u32 Ribbon_GetTableValue(u32 ribbon, u32 column);
// Whether the low byte of the id names one of the 80 rows.
bool Ribbon_IsValid(u32 ribbon);
