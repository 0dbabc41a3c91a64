#include "game/field_effects/gimmick_effects_stand_ins.h"

namespace {

constexpr u32 kNone = 0xFF;
u32 sPlaced = kNone;
u32 sActivated = kNone;

} // namespace

void ClockRowEffect_Place(FieldSystem *, u32 rows)
{
    sPlaced = rows;
}

void ClockRowEffect_Activate(FieldSystem *, u32 row)
{
    sActivated = row;
}

u32 ClockRowEffect_GetPlaced()
{
    return sPlaced;
}

u32 ClockRowEffect_GetActivated()
{
    return sActivated;
}

void ClockRowEffect_Reset()
{
    sPlaced = kNone;
    sActivated = kNone;
}
