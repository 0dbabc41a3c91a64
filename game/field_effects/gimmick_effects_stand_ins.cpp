/*
 * Stores what was last asked of each effect in static variables, with running counts for the two
 * marker calls, and hands it back through getters.
 */
#include "game/field_effects/gimmick_effects_stand_ins.h"

namespace {

// Differs from the row values 0 to 2, so a request for row 0 can be told from none.
constexpr u32 kNone = 0xFF;
u32 sPlaced = kNone;
u32 sActivated = kNone;
MarkerEffectLog sMarkers {};
u8 sMarkerHandle;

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

void FieldEffects_LoadKind(FieldSystem *, u32 kind)
{
    sMarkers.loadedKind = kind;
}

void FieldEffects_SetKind20Option(FieldSystem *, u32 option, u32 value)
{
    // Other options are ignored and leave the record as it was.
    if (option == 6) {
        sMarkers.kind20Option6 = value;
    }
}

void *MarkerEffect_AttachToObject(FieldSystem *, void *, u32 style, u32)
{
    ++sMarkers.attached;
    sMarkers.lastStyle = style;
    // Each call returns this same address, so the handle can't tell one marker from another.
    return &sMarkerHandle;
}

void MarkerEffect_PlaceDoorMarker(FieldSystem *, s32 x, s32 y, s32 z, u32 style)
{
    ++sMarkers.doorMarkers;
    sMarkers.doorX = x;
    sMarkers.doorY = y;
    sMarkers.doorZ = z;
    sMarkers.doorStyle = style;
}

const MarkerEffectLog *MarkerEffect_GetLog()
{
    return &sMarkers;
}

void MarkerEffect_ResetLog()
{
    sMarkers = {};
}
