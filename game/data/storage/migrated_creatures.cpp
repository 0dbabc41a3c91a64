/*
 * Sets up, empties, counts and copies out of the migrated-creature block in the save. An empty
 * slot is a cleared record, so filled slots are found by asking each creature for its species.
 */
#include "game/data/storage/migrated_creatures.h"

#include "game/data/blocks/save_blocks.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/save/save_data.h"

#include <cstring>

u32 MigratedCreatures_GetSize()
{
    return sizeof(MigratedCreatures);
}

void MigratedCreatures_Init(void *block)
{
    auto *store = static_cast<MigratedCreatures *>(block);
    // Zeroing comes first because it also covers the reserved bytes; run after the clear, it would
    // overwrite what Creature_Clear writes.
    std::memset(store, 0, sizeof *store);
    MigratedCreatures_Clear(store);
}

MigratedCreatures *SaveData_GetMigratedCreatures(SaveData *save)
{
    return static_cast<MigratedCreatures *>(SaveData_GetBlock(save, SAVE_BLOCK_MIGRATED_CREATURES));
}

void MigratedCreatures_Clear(MigratedCreatures *store)
{
    for (CreatureRecord &creature : store->creatures) {
        Creature_Clear(&creature);
    }
}

u32 MigratedCreatures_CountFilled(const MigratedCreatures *store)
{
    u32 count = 0;
    for (const CreatureRecord &creature : store->creatures) {
        // Filled slots need not be adjacent: with creatures in slots 0 and 4 the count is 2, so it
        // is no index of the next free slot.
        if (Creature_GetValue(&creature, CREATURE_VALUE_SPECIES, nullptr) != 0) {
            count++;
        }
    }
    return count;
}

void MigratedCreatures_Get(const MigratedCreatures *store, u32 slot, CreatureRecord *out)
{
    if (slot >= MIGRATED_CREATURE_COUNT) {
        Debug_AssertFailed();
        // The caller's record is written even on a bad slot, so it never keeps old contents.
        Creature_Clear(out);
        return;
    }
    Creature_Copy(&store->creatures[slot], out);
}
