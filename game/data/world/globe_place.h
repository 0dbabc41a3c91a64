#pragma once
// The player's own place on the globe (save block 30). The globe's layout
// is not built yet: both codes read 0, "no place set".
//
// Sources: globe_place.cpp.
#include "zul/types.h"

struct GlobeData;

u8 GlobeData_GetOwnCountry(const GlobeData *globe);
u8 GlobeData_GetOwnRegion(const GlobeData *globe);
