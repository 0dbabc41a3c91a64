/*
 * Notes what the field events ask for in file-level state, then passes the request on to the
 * field's effect manager where it can. The clock row calls share two values that are 0xFF when
 * nothing was asked; the marker, kind and option calls share one log struct. Notes are written
 * before the manager is looked up, so a request with a null field system is still recorded.
 */
#include "game/field_effects/kinds/gimmick_effects_stand_ins.h"

#include "game/field_effects/kinds/emote_effects.h"
#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/field_effects/kinds/scene_effects.h"

namespace {

constexpr u32 kNone = 0xFF;
u32 sPlaced = kNone;
u32 sActivated = kNone;
MarkerEffectLog sMarkers {};
u8 sMarkerHandle;

} // namespace

void ClockRowEffect_Place(FieldSystem *fieldSystem, u32 rows)
{
    sPlaced = rows;
    FieldEffect_AddSceneRows(fieldSystem, rows);
}

void ClockRowEffect_Activate(FieldSystem *fieldSystem, u32 row)
{
    sActivated = row;
    FieldEffectManager *manager = fieldSystem != nullptr ? FieldSystem_GetFieldEffects(fieldSystem) : nullptr;
    if (FieldEffectManager_IsKindLoaded(manager, FIELD_EFFECT_KIND_SCENE_ROW)) {
        FieldEffect_FinishSceneRow(fieldSystem, row);
    }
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

void FieldEffects_LoadKind(FieldSystem *fieldSystem, u32 kind)
{
    sMarkers.loadedKind = kind;
    FieldEffectManager *manager = fieldSystem != nullptr ? FieldSystem_GetFieldEffects(fieldSystem) : nullptr;
    // Asking for the same kind again only updates the log, as a kind already loaded is not loaded
    // a second time.
    if (manager != nullptr && !FieldEffectManager_IsKindLoaded(manager, kind)) {
        FieldEffectManager_LoadKind(manager, kind);
    }
}

void FieldEffects_SetKind20Option(FieldSystem *fieldSystem, u32 option, u32 value)
{
    // Option 6 is the emote icons' fog-off flag.
    if (option == 6) {
        sMarkers.kind20Option6 = value;
        FieldEffect_SetEmoteFogOff(fieldSystem, value);
    }
}

void *MarkerEffect_AttachToObject(FieldSystem *fieldSystem, void *object, u32 style, u32 layer)
{
    ++sMarkers.attached;
    sMarkers.lastStyle = style;
    // The style is the reach of the object's beam (kind 32).
    FieldEffectManager *manager = fieldSystem != nullptr ? FieldSystem_GetFieldEffects(fieldSystem) : nullptr;
    // The style is compared while still unsigned, so a huge value is refused here instead of
    // turning into a negative reach in the cast.
    PoolObject *beam = style <= static_cast<u32>(SCENE_BEAM_MAX_REACH)
        ? FieldEffect_AddSceneBeam(manager, static_cast<MapObject *>(object), static_cast<s32>(style), layer)
        : nullptr;
    // Without a beam the result is the address of one static byte, the same for every such call,
    // so it must not be used as a pool object.
    return beam != nullptr ? static_cast<void *>(beam) : static_cast<void *>(&sMarkerHandle);
}

void MarkerEffect_PlaceDoorMarker(FieldSystem *fieldSystem, s32 x, s32 y, s32 z, u32 style)
{
    ++sMarkers.doorMarkers;
    sMarkers.doorX = x;
    sMarkers.doorY = y;
    sMarkers.doorZ = z;
    sMarkers.doorStyle = style;
    // Asked for at the tile's centre less 4.0 in z: the scene model of the
    // door on that tile.
    constexpr s32 kTile = 16 * FX_ONE;
    FieldEffectManager *manager = fieldSystem != nullptr ? FieldSystem_GetFieldEffects(fieldSystem) : nullptr;
    // Division rounds toward zero, so a slightly negative coordinate would land on tile 0; the
    // test refuses it first. For tile 5, z arrives as 84.0, becomes 88.0 and gives 88 / 16 = 5.
    if (x >= 0 && z + 4 * FX_ONE >= 0) {
        FieldEffect_AddSceneModel(manager, x / kTile, (z + 4 * FX_ONE) / kTile, style);
    }
}

const MarkerEffectLog *MarkerEffect_GetLog()
{
    return &sMarkers;
}

void MarkerEffect_ResetLog()
{
    sMarkers = {};
}
