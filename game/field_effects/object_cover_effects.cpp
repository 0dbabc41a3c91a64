/*
 * Keeps hidden-cover records in a fixed pool, where a zero live field marks a free slot, and
 * counts the covers made.
 */
#include "game/field_effects/object_cover_effects.h"

#include "game/system/frame/debug_assert.h"

namespace {

FieldEffect sPool[OBJECT_COVER_POOL_SIZE];
u32 sMadeCover;

// Add counts through this pointer without a test, so a kind must have a counter here before it is
// added.
u32 *MadeCounter(u32 kind)
{
    return kind == FIELD_EFFECT_HIDDEN_COVER ? &sMadeCover : nullptr;
}

FieldEffect *Add(MapObject *object, u32 kind, s32 variant)
{
    for (FieldEffect &effect : sPool) {
        if (effect.live == 0) {
            // The final 1 marks the slot as taken.
            effect = FieldEffect { kind, object, 0, variant, 0, 0, 0, 1 };
            ++*MadeCounter(kind);
            return &effect;
        }
    }
    Debug_AssertFailed();
    return nullptr;
}

} // namespace

FieldEffect *FieldEffect_AddHiddenCover(MapObject *object, u32 coverKind)
{
    // Only the low two bits are kept, so 5 becomes 1.
    return Add(object, FIELD_EFFECT_HIDDEN_COVER, static_cast<s32>(coverKind & 3));
}

u32 ObjectCover_CountLive(u32 kind, const MapObject *object)
{
    u32 count = 0;
    for (const FieldEffect &effect : sPool) {
        if (effect.live != 0 && effect.kind == kind && (object == nullptr || effect.object == object)) {
            count++;
        }
    }
    return count;
}

u32 ObjectCover_CountMade(u32 kind)
{
    const u32 *made = MadeCounter(kind);
    return made != nullptr ? *made : 0;
}

void ObjectCover_ResetAll()
{
    for (FieldEffect &effect : sPool) {
        effect = FieldEffect {};
    }
    sMadeCover = 0;
}
