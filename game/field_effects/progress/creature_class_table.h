#pragma once
// A small class (0-5) and a flag (0 or 1) for every species 0-493, read by
// one script command. Species outside the table answer 0 for both; species
// 487 in form 1 answers flag 0.
//
// Sources: creature_class_table.cpp.
#include "zul/types.h"

inline constexpr u32 SPECIES_CLASS_TABLE_ROWS = 494;
inline constexpr u32 SPECIES_TABLE_ROWS = SPECIES_CLASS_TABLE_ROWS;

u32 SpeciesClass_GetClass(u32 species);
u32 SpeciesClass_GetFlag(u32 species, u32 form);

// Earlier names.
inline u32 SpeciesTable_GetFirst(u32 species)
{
    return SpeciesClass_GetClass(species);
}
inline u32 SpeciesTable_GetSecond(u32 species, u32 form)
{
    return SpeciesClass_GetFlag(species, form);
}
