/*
 * Returns the creature's form value unchanged as its icon form.
 */
#include "game/graphics/creature_icon.h"

#include "game/data/box_creature.h"

u32 CreatureIcon_GetForm(const BoxCreatureRecord *creature)
{
    return BoxCreature_GetValue(creature, CREATURE_VALUE_FORM, nullptr);
}
