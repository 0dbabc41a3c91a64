#include "game/field_effects/field_effects.h"

#include "game/system/frame/debug_assert.h"

namespace {

FieldEffect sPool[FIELD_EFFECT_POOL_SIZE];
FieldEffect sLog[FIELD_EFFECT_LOG_SIZE];
u32 sLogCount;

FieldEffect *Add(u32 kind, const MapObject *object, s32 argument, s32 variant, s32 x, s32 y, s32 z,
    const PlayerAvatar *avatar = nullptr, u32 orientation = 0)
{
    const FieldEffect made { kind, object, argument, variant, x, y, z, 1, avatar, 0, orientation };
    if (sLogCount < FIELD_EFFECT_LOG_SIZE) {
        sLog[sLogCount++] = made;
    }
    for (FieldEffect &slot : sPool) {
        if (slot.live == 0) {
            slot = made;
            return &slot;
        }
    }
    Debug_AssertFailed();
    return nullptr;
}

FieldEffect *Add(u32 kind, const MapObject *object, s32 argument = 0, s32 variant = 0)
{
    return Add(kind, object, argument, variant, 0, 0, 0);
}

} // namespace

FieldEffect *FieldEffect_AddTracks(MapObject *object, s32 variant)
{
    return Add(FIELD_EFFECT_TRACKS, object, 0, variant);
}

FieldEffect *FieldEffect_AddGrass(MapObject *object, s32 steppedIn)
{
    return Add(FIELD_EFFECT_GRASS, object, steppedIn);
}

FieldEffect *FieldEffect_AddLongGrass(MapObject *object, s32 steppedIn)
{
    return Add(FIELD_EFFECT_LONG_GRASS, object, steppedIn);
}

FieldEffect *FieldEffect_AddTileEffect17(MapObject *object, s32 argument)
{
    return Add(FIELD_EFFECT_TILE_17, object, argument);
}

FieldEffect *FieldEffect_AddTileEffectA6(MapObject *object, s32 steppedIn)
{
    return Add(FIELD_EFFECT_TILE_A6, object, steppedIn);
}

FieldEffect *FieldEffect_AddGroundMark16(MapObject *object, s32 x, s32 y, s32 z)
{
    return Add(FIELD_EFFECT_GROUND_MARK_16, object, 0, 0, x, y, z);
}

FieldEffect *FieldEffect_AddGroundMarkA4(MapObject *object, s32 x, s32 y, s32 z)
{
    return Add(FIELD_EFFECT_GROUND_MARK_A4, object, 0, 0, x, y, z);
}

FieldEffect *FieldEffect_AddLandingDust(MapObject *object)
{
    return Add(FIELD_EFFECT_LANDING_DUST, object);
}

FieldEffect *FieldEffect_AddEmote(MapObject *object, u32 iconKind, s32 parameter, s32 variant)
{
    return Add(FIELD_EFFECT_EMOTE, object, static_cast<s32>(iconKind), variant, parameter, 0, 0);
}

FieldEffect *PlayerEffect_New(PlayerAvatar *avatar)
{
    return Add(FIELD_EFFECT_PLAYER, nullptr, 0, 0, 0, 0, 0, avatar);
}

FieldEffect *SurfBlob_New(MapObject *object, s32 tileX, s32 tileZ, s32 direction, s32 attached)
{
    return Add(FIELD_EFFECT_SURF_BLOB, object, attached, direction, tileX, 0, tileZ);
}

void SurfBlob_SetRiding(FieldEffect *blob, u32 riding)
{
    if (blob != nullptr) {
        blob->flags = riding;
    }
}

FieldEffect *AltWorldSurfBlob_New(PlayerAvatar *avatar, s32 x, s32 y, s32 z, s32 direction, s32 attached,
    u32 orientation)
{
    return Add(FIELD_EFFECT_ALT_WORLD_SURF_BLOB, nullptr, attached, direction, x, y, z, avatar, orientation);
}

void AltWorldSurfBlob_SetFlags(FieldEffect *blob, u32 bits)
{
    if (blob != nullptr) {
        blob->flags |= bits;
    }
}

void AltWorldSurfBlob_ClearFlags(FieldEffect *blob, u32 bits)
{
    if (blob != nullptr) {
        blob->flags &= ~bits;
    }
}

FieldEffect *ClimbEffect_New(MapObject *object, s32 tileX, s32 tileZ, s32 direction, s32 attached)
{
    return Add(FIELD_EFFECT_CLIMB, object, attached, direction, tileX, 0, tileZ);
}

void ClimbEffect_SetActive(FieldEffect *effect, u32 active)
{
    if (effect != nullptr) {
        effect->flags = active;
    }
}

FieldEffect *FieldEffect_AddPopOut(MapObject *object)
{
    return Add(FIELD_EFFECT_POP_OUT, object);
}

FieldEffect *FieldEffect_AddRadarPatch(s32 tileX, s32 tileZ, s32 variant)
{
    return Add(FIELD_EFFECT_RADAR_PATCH, nullptr, 0, variant, tileX, 0, tileZ);
}

bool FieldEffect_IsRadarPatchDone(const FieldEffect *effect)
{
    return effect == nullptr || effect->live != 0;
}

bool FieldEffect_IsEmoteDone(const FieldEffect *effect)
{
    return effect == nullptr || effect->live != 0;
}

void FieldEffect_Remove(FieldEffect *effect)
{
    if (effect != nullptr) {
        *effect = FieldEffect {};
    }
}

void FieldEffect_Log(u32 kind, const MapObject *object, s32 argument, s32 variant)
{
    if (sLogCount < FIELD_EFFECT_LOG_SIZE) {
        sLog[sLogCount++] = FieldEffect { kind, object, argument, variant, 0, 0, 0, 0, nullptr, 0, 0 };
    }
}

u32 FieldEffect_GetLogCount()
{
    return sLogCount;
}

const FieldEffect *FieldEffect_GetLogEntry(u32 index)
{
    return index < sLogCount ? &sLog[index] : nullptr;
}

u32 FieldEffect_CountLive()
{
    u32 count = 0;
    for (const FieldEffect &slot : sPool) {
        count += slot.live != 0 ? 1 : 0;
    }
    return count;
}

void FieldEffect_ResetAll()
{
    for (FieldEffect &slot : sPool) {
        slot = FieldEffect {};
    }
    sLogCount = 0;
}
