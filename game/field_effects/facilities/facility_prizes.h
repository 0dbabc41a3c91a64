#pragma once
// The facility's record prizes for its record 0: streaks of 20, 50 and 100
// each earn one prize once. A prize is given when the underground goods
// list has a free slot; else it waits, marked as shown without room.
// Claim results: 1-3 the prize given, 4 no room, 0 nothing due. Query
// results: 1-3 the prize due, 4-6 that prize due after a claim without
// room, 0 nothing due. The script gives the goods itself.
//
// Sources: facility_prizes.cpp.
#include "zul/types.h"

struct SaveData;

u32 FacilityPrize_Claim(SaveData *save);
u32 FacilityPrize_Query(SaveData *save);
