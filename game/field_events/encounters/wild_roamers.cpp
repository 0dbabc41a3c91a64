/*
 * Supplies the roaming creatures' side of a wild encounter: one step picks a roamer slot for a
 * map, and the others read that slot's level or build its creature for a battle setup. The slot
 * number is the only link between the steps, since nothing is kept here from one call to the next.
 * Roamer records are only read, and a slot without a record yields 0.
 */
#include "game/field_events/encounters/wild_roamers.h"

#include "game/data/creature/creature.h"
#include "game/data/creature/creature_init.h"
#include "game/data/kinds/base_stats.h"
#include "game/data/world/encounter_block.h"
#include "game/field/battles/battle_setup.h"
#include "game/field/process/field_map.h"
#include "game/field_effects/progress/roaming_creatures.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"

s32 WildEncounter_PickRoamer(SpecialEncounters *block, u32 mapId)
{
    u32 candidates[ROAMER_SLOT_COUNT];
    u32 count = 0;
    for (u32 slot = 0; slot < ROAMER_SLOT_COUNT; slot++) {
        // An inactive slot and a route past the table both read ROAMER_MAP_NONE.
        const u32 map = Roamer_GetCurrentMap(block, slot);
        if (map != ROAMER_MAP_NONE && map == mapId) {
            candidates[count++] = slot;
        }
    }
    // The count is tested first, so a map without roamers uses up no random draw. The even chance
    // covers the map as a whole: with two roamers there, each is met one time in four.
    if (count == 0 || Random_Below(2) == 0) {
        return -1;
    }
    if (count == 1) {
        return static_cast<s32>(candidates[0]);
    }
    return static_cast<s32>(candidates[Random_Below(static_cast<u16>(count))]);
}

u32 WildEncounter_GetRoamerLevel(SpecialEncounters *block, u32 slot)
{
    const RoamerRecord *record = SpecialEncounters_GetRoamer(block, slot);
    return record != nullptr ? Roamer_GetValue(record, ROAMER_FIELD_LEVEL) : 0;
}

u32 WildEncounter_AddRoamer(SpecialEncounters *block, u32 slot, const WildEncounterParams *params,
    BattleSetup *setup)
{
    const RoamerRecord *record = SpecialEncounters_GetRoamer(block, slot);
    if (record == nullptr || setup == nullptr) {
        return 0;
    }
    const u32 species = Roamer_GetValue(record, ROAMER_FIELD_SPECIES);
    if (species < 1 || species > SPECIES_COUNT) {
        Debug_AssertFailed();
        return 0;
    }
    CreatureRecord *creature = Creature_New(HEAP_ID_FIELD_MAP);
    if (creature == nullptr) {
        return 0;
    }
    // Personality and IVs come from the record, so repeated meetings build the same individual.
    Creature_InitWithPersonalityAndIvs(creature, species, Roamer_GetValue(record, ROAMER_FIELD_LEVEL), Roamer_GetValue(record, ROAMER_FIELD_IV_WORD),
        Roamer_GetValue(record, ROAMER_FIELD_PERSONALITY));
    // Status and HP are written after the initialisation so that it cannot overwrite the values
    // carried in the record.
    const u32 values[3][2] = {
        { CREATURE_VALUE_OWNER_ID, params->trainerId },
        { CREATURE_VALUE_STATUS, Roamer_GetValue(record, ROAMER_FIELD_STATUS) },
        { CREATURE_VALUE_HP, Roamer_GetValue(record, ROAMER_FIELD_HP) },
    };
    for (const auto &value : values) {
        Creature_SetValue(creature, value[0], &value[1]);
    }
    const u32 added = BattleSetup_AddCreatureToParty(setup, creature, 1);
    if (added == 0) {
        Debug_AssertFailed();
    }
    // The creature is freed whether or not it was added, so the setup must not depend on this
    // block afterwards.
    Heap_Free(creature);
    return added;
}
