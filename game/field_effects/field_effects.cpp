/*
 * Keeps effect records in two static arrays: a pool whose slots the callers hold by pointer, and a
 * log of copies taken at creation. The blob and climb creators go through Add, which logs first
 * and then claims a slot whose live is 0. Later flag changes and removal touch just the pool, so a
 * log entry keeps its first state.
 */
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
    // A full log drops the new entry but the effect is still made; a full pool fails after the
    // creation has been logged.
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











FieldEffect *SurfBlob_New(MapObject *object, s32 tileX, s32 tileZ, s32 direction, s32 attached)
{
    return Add(FIELD_EFFECT_SURF_BLOB, object, attached, direction, tileX, 0, tileZ);
}

void SurfBlob_SetRiding(FieldEffect *blob, u32 riding)
{
    if (blob != nullptr) {
        // Replaces the whole word, unlike the alternate blob's calls, which change single bits.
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
        // Other bits stay: flags 2 with bits 1 gives 3.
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





void FieldEffect_Remove(FieldEffect *effect)
{
    if (effect != nullptr) {
        *effect = FieldEffect {};
    }
}

void FieldEffect_Log(u32 kind, const MapObject *object, s32 argument, s32 variant, s32 x, s32 y, s32 z)
{
    if (sLogCount < FIELD_EFFECT_LOG_SIZE) {
        // live is 0 here because no pool slot stands behind the entry.
        sLog[sLogCount++] = FieldEffect { kind, object, argument, variant, x, y, z, 0, nullptr, 0, 0 };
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
    // The old entries stay in memory, but GetLogEntry refuses any index from the count up.
    sLogCount = 0;
}
