#pragma once
// The globe's rules of save block 30 (4,088 bytes, little-endian): byte 5
// the player's own country (0 none) and byte 6 the own region, and from
// byte 8 a 2-bit mark per place: country 1-255 and region 0-63, place
// (country - 1) x 64 + region, four places a byte from the low bits up.
// Marks: 0 never met, 1 met today, 2 met before, 3 the own place. Byte 4
// is set once a mark is given to a place outside the home market
// (country 103).
//
// Places outside those ranges read 0 and are never written. A change to
// the saved game's block renews the block's check value (its CRC).
//
// Sources: globe_place.cpp.
#include "zul/types.h"

struct GlobeData;
struct SaveData;

inline constexpr u32 GLOBE_COUNTRY_MAX = 255;
inline constexpr u32 GLOBE_REGION_MAX = 63;

u8 GlobeData_GetOwnCountry(const GlobeData *globe);
u8 GlobeData_GetOwnRegion(const GlobeData *globe);
// Every mark of value 1 becomes 2.
void GlobeData_AgeMarks(SaveData *save);
u32 GlobeData_GetMark(const GlobeData *globe, u32 country, u32 region);
void GlobeData_SetMark(GlobeData *globe, u32 country, u32 region, u32 mark);
// A partner's place (a trade or a link): mark 1 unless it has a mark.
void GlobeData_MarkPartnerPlace(GlobeData *globe, u32 country, u32 region);
// The home place, with mark 3; a place outside the ranges is not stored.
void GlobeData_SetOwnPlace(GlobeData *globe, u32 country, u32 region);
bool GlobeData_HasForeignPlace(const GlobeData *globe);
