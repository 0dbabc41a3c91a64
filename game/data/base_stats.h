#pragma once
// Species base data and the regional index. Until the data model's species
// data lands every base value reads 0 and no species has a regional number.
#include "zul/types.h"

inline constexpr u32 SPECIES_COUNT = 493;

enum SpeciesValue : u32 {
    SPECIES_VALUE_GENDER_RATIO = 18, // 255: genderless
};

inline constexpr u32 SPECIES_GENDER_RATIO_NONE = 255;

u32 Species_GetValue(u32 species, u32 field);
// 0 when the species has none.
u32 Species_GetRegionalNumber(u32 species);
