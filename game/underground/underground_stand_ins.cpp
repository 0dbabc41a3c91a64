/*
 * Gives every caller the same non-null display handle, and maps a treasure to itself.
 */
#include "game/underground/underground_stand_ins.h"

namespace {

u32 sSaveDisplay;

} // namespace

void *SaveDisplay_New(FieldSystem *, u32, u32)
{
    return &sSaveDisplay;
}

void SaveDisplay_Start(void *) {}

void SaveDisplay_End(void *) {}

u32 UndergroundTreasure_GetBagItem(u32 treasure)
{
    return treasure;
}
