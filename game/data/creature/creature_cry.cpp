/*
 * Plays a cry through the sound layer, either with the species and form read from a record or with
 * values the caller supplies. The two functions of the second kind make the same call and differ
 * in the flag: one passes the caller's, the other 0.
 */
#include "game/data/creature/creature_cry.h"

#include "game/data/creature/creature.h"
#include "game/sound/sound.h"

s32 Creature_PlayCry(const CreatureRecord *creature)
{
    if (creature == nullptr) {
        return 0;
    }
    u32 species = Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr);
    u32 form = Creature_GetValue(creature, CREATURE_VALUE_FORM, nullptr);
    return Sound_PlayCreatureCry(species, form);
}

s32 Creature_PlayBattleCry(const void *voiceRecord, u32 kind, u32 species, u32 form, s32 pan, s32 volume,
    s32 flag, u32 heapId, u32 motionKind)
{
    (void)motionKind;
    return Sound_PlayCryForAnimation(voiceRecord, kind, species, form, pan, volume, flag, heapId);
}

s32 Creature_PlayCryOrRecording(const void *voiceRecord, u32 kind, u32 species, u32 form, s32 pan, s32 volume,
    u32 heapId)
{
    return Sound_PlayCryForAnimation(voiceRecord, kind, species, form, pan, volume, 0, heapId);
}
