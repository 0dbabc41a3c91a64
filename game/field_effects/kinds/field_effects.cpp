/*
 * Keeps the requested effects in a fixed array with one count, which is both the next slot to
 * write and the limit for reads, so a reset only zeroes it.
 */
#include "game/field_effects/kinds/field_effects.h"

namespace {

FieldEffect sLog[FIELD_EFFECT_LOG_SIZE];
u32 sLogCount;

} // namespace

void FieldEffect_Log(u32 kind, const MapObject *object, s32 argument, s32 variant, s32 x, s32 y, s32 z)
{
    if (sLogCount < FIELD_EFFECT_LOG_SIZE) {
        sLog[sLogCount++] = FieldEffect { kind, object, argument, variant, x, y, z };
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

void FieldEffect_ResetAll()
{
    sLogCount = 0;
}
