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

u32 GlobeData_GetMark(const GlobeData *, u32, u32)
{
    return 0;
}

void GlobeData_SetMark(GlobeData *, u32, u32, u32) {}
