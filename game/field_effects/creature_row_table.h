#pragma once
// The 494-row species table of two small values a row (the first 1-5, the
// second 0 or 1). Its rows are not known yet: every species answers 0 for
// both, which is also the row of species 0. Species 487 in form 1 answers 0
// for the second value in any case.
//
// Sources: creature_row_table.cpp.
#include "zul/types.h"

inline constexpr u32 SPECIES_TABLE_ROWS = 494;

u32 SpeciesTable_GetFirst(u32 species);
u32 SpeciesTable_GetSecond(u32 species, u32 form);
