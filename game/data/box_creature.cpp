/*
 * Reports a null record, empties the caller's text for the two name ids and answers 0, never
 * looking into the record's bytes.
 */
#include "game/data/box_creature.h"

#include "game/system/frame/debug_assert.h"
#include "game/system/text/string.h"

u32 BoxCreature_GetValue(const BoxCreatureRecord *creature, u32 field, void *out)
{
    if (creature == nullptr) {
        Debug_AssertFailed();
    }
    if ((field == CREATURE_FIELD_NICKNAME || field == CREATURE_FIELD_ORIGINAL_TRAINER_NAME) && out != nullptr) {
        String_Clear(static_cast<String *>(out));
    }
    return 0;
}
