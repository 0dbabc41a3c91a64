#pragma once
// The day's two special species: indexes 0-15 into the daily list (archive
// 106 member 8) kept in the special-encounter block, and the flag byte a
// script sets beside them. A new draw must be a species (not an empty entry)
// and differ from both current species; with a short list that may be impossible, so the draw gives up
// after a bounded number of tries and keeps the old indexes.
//
// Sources: daily_pair.cpp.
#include "zul/types.h"

struct SaveData;

inline constexpr u32 DAILY_SPECIES_MAX_DRAWS = 64;

// 1 when a new index was pushed, 0 when the tries ran out.
u32 DailySpecies_DrawNext(SaveData *save);
// The species of the first (0) or second (1) index; 0 for none.
u32 DailySpecies_GetCurrent(SaveData *save, u32 which);
