/*
 * Leaves a record closed, either emptied or as it came in, with the bad mark set on one whose sum
 * fails.
 */
#include "game/data/creature/box_creature_clear.h"

#include "game/system/frame/debug_assert.h"

#include <cstring>

void BoxCreature_Clear(BoxCreatureRecord *creature)
{
    if (creature == nullptr) {
        Debug_AssertFailed();
        return;
    }
    std::memset(creature, 0, sizeof *creature);
    // Declares the zeros to be open blocks; without it the encoder would return at once.
    creature->flags = CREATURE_FLAG_BLOCKS_DECODED;
    BoxCreature_Encode(creature, 1);
}

u32 BoxCreature_CheckEntry(BoxCreatureRecord *creature)
{
    if (creature == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    creature->flags &= static_cast<u16>(~(CREATURE_FLAG_PARTY_DECODED | CREATURE_FLAG_BLOCKS_DECODED));
    if (BoxCreature_GetValue(creature, CREATURE_VALUE_BAD_CHECKSUM, nullptr) != 0) {
        // The read above marked only its copy.
        creature->flags |= CREATURE_FLAG_BAD_CHECKSUM;
        return 0;
    }
    return 1;
}
