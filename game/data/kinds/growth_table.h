#pragma once
// Growth curves: archive 3 holds one member per growth rate, the experience
// of levels 0-100 as 101 u32. A level past 100 reads level 100's entry; an
// absent or short curve reads 0 everywhere, so every amount gives level 1
// (a level is the highest n <= 100 whose entry is at most the experience,
// and at least 1).
#include "zul/types.h"

struct SpeciesData;

inline constexpr u32 CREATURE_LEVEL_MAX = 100;
inline constexpr u32 GROWTH_TABLE_ENTRIES = CREATURE_LEVEL_MAX + 1;

// False (table zeroed) when the curve is absent.
bool GrowthTable_Load(u32 growthRate, u32 table[GROWTH_TABLE_ENTRIES]);
u32 GrowthTable_GetExpForLevel(u32 growthRate, u32 level);
u32 GrowthTable_GetLevelForExp(u32 growthRate, u32 experience);

u32 Species_GetExpForLevel(u32 species, u32 level);
u32 Species_GetLevelForExp(u32 species, u32 experience);
u32 SpeciesData_GetLevelForExp(const SpeciesData *data, u32 species, u32 experience);
