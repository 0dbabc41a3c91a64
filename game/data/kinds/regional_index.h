#pragma once
// The regional index: numbers 1-210, each the species of a u16 at byte
// 2 x number of archive 145's member 0. A number outside 1-210, an entry
// past the member or naming no species (above 493) gives species 0; a
// species listed nowhere has regional number 0.
#include "zul/types.h"

inline constexpr u32 REGIONAL_INDEX_COUNT = 210;

u32 Species_FromRegionalIndex(u32 number);
// Entry n the species of number n (entry 0 is 0), read once for callers
// that ask about many species.
void RegionalIndex_LoadTable(u16 (&species)[REGIONAL_INDEX_COUNT + 1]);
u32 Species_GetRegionalNumber(u32 species);
// The number shown: the species itself (1-493) in national mode, else its
// regional number.
u32 Species_GetIndexNumber(u32 national, u32 species);
