#include "game/data/world/globe_place.h"

u8 GlobeData_GetOwnCountry(const GlobeData *)
{
    return 0;
}

u8 GlobeData_GetOwnRegion(const GlobeData *)
{
    return 0;
}

void GlobeData_AgeMarks(SaveData *) {}
