#pragma once
// The first-stage species each species hatches from. The data file of
// 2-byte entries it comes from is not in the data tree yet, so every
// species is its own first stage until it is; a species outside 0-493 is a
// failed check and gives 0.
//
// Sources: first_stages.cpp.
#include "zul/types.h"

u32 Species_GetEggSpecies(u32 species);
