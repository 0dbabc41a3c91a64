/*
 * Fills the whole record with zero bytes, leaving nothing of its old contents.
 */
#include "game/data/box_creature_clear.h"

#include <cstring>

void BoxCreature_Clear(BoxCreatureRecord *creature)
{
    std::memset(creature, 0, sizeof *creature);
}
