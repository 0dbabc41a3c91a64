#pragma once
// Stands in for the globe's rules of save block 30 (the player's own place
// and the marks of the players met); the online globe (game/online) gives
// the block its layout and replaces these here in the data model.
//
// Until then both place codes read 0, "no place set", and the day's ageing
// of the marks changes nothing.
//
// Sources: globe_place.cpp.
#include "zul/types.h"

struct GlobeData;
struct SaveData;

u8 GlobeData_GetOwnCountry(const GlobeData *globe);
u8 GlobeData_GetOwnRegion(const GlobeData *globe);
// Every mark of value 1 becomes 2, and the block's checksum is renewed.
void GlobeData_AgeMarks(SaveData *save);
// The mark of a place: 0 never met, 1 met today, 2 met before. Until the
// block has its layout no mark is kept: every place reads 0.
u32 GlobeData_GetMark(const GlobeData *globe, u32 country, u32 region);
void GlobeData_SetMark(GlobeData *globe, u32 country, u32 region, u32 mark);
