/*
 * Applies a treat by reading each contest value, adding the matching treat byte and writing the
 * capped sum back through the creature's value accessors.
 */
#include "game/data/goods/treat_rule_stand_in.h"

#include "game/data/creature/creature.h"

#include <algorithm>

void Treat_ApplyToCreature(const Treat *treat, CreatureRecord *creature)
{
    if (treat == nullptr || creature == nullptr) {
        return;
    }
    // The order matters: entry i goes to the contest field i places after the first, with quality
    // last.
    const u8 gains[6] = { treat->flavours[0], treat->flavours[1], treat->flavours[2], treat->flavours[3],
        treat->flavours[4], treat->quality };
    for (u32 i = 0; i < 6; ++i) {
        const u32 field = CREATURE_VALUE_CONTEST_FIRST + i;
        const u32 value = std::min<u32>(Creature_GetValue(creature, field, nullptr) + gains[i], 255);
        Creature_SetValue(creature, field, &value);
    }
    const u32 friendship = Creature_GetValue(creature, CREATURE_VALUE_FRIENDSHIP, nullptr);
    if (friendship < 255) {
        const u32 raised = friendship + 1;
        Creature_SetValue(creature, CREATURE_VALUE_FRIENDSHIP, &raised);
    }
}
