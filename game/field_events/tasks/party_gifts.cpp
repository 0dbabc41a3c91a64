/*
 * Builds a new creature or egg in a temporary record, adds it to the party and frees the record;
 * it can also set a single move of a party member. Arguments that fail the checks are refused
 * before anything is allocated or changed, and the two giving functions report this with 0.
 */
#include "game/field_events/tasks/party_gifts.h"

#include "game/data/creature/creature_init.h"
#include "game/data/creature/creature_met.h"
#include "game/data/creature/creature_moves.h"
#include "game/data/creature/obtained_creature.h"
#include "game/data/storage/party.h"
#include "game/data/world/location_id.h"
#include "game/field/day_care/day_care.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"

namespace {

constexpr u32 kSpeciesLast = 493;
constexpr u32 kLevelLast = 100;
constexpr u32 kEggHeap = 32;
constexpr u32 kEggMetMode = 4;

bool IsGivableSpecies(u32 species)
{
    // 1 and 493 pass, 0 and 494 do not; a negative number passed in wraps to a large u32 and is
    // refused too.
    return species >= 1 && species <= kSpeciesLast;
}

} // namespace

u32 Party_GiveNewCreature(u32 heapId, SaveData *save, u32 species, u32 level, u32 item, u32 metLocation,
    u32 encounter)
{
    Party *party = save == nullptr ? nullptr : SaveData_GetParty(save);
    if (party == nullptr || !IsGivableSpecies(species) || level < 1 || level > kLevelLast) {
        return 0;
    }
    CreatureRecord *creature = Creature_New(heapId);
    if (creature == nullptr) {
        return 0;
    }
    Creature_Init(creature, species, level, CREATURE_IVS_RANDOM, 0, 0, CREATURE_OWNER_ID_NONE, 0);
    Creature_SetTrainerMemo(creature, SaveData_GetTrainerInfo(save), GIFT_BALL, metLocation, encounter, heapId);
    Creature_SetValue(creature, CREATURE_VALUE_HELD_ITEM, &item);
    const u32 added = Party_AddCreature(party, creature);
    // Only a creature that really entered the party is recorded as obtained.
    if (added != 0) {
        SaveData_RecordObtainedCreature(save, creature);
    }
    // Freed whether or not it was added, so the party must hold its own copy.
    Heap_Free(creature);
    return added;
}

u32 Party_GiveNewEgg(SaveData *save, u32 species, u32 eggValue, u32 range, u32 index)
{
    Party *party = save == nullptr ? nullptr : SaveData_GetParty(save);
    // A full party is refused here, before the egg is built.
    if (party == nullptr || !IsGivableSpecies(species) || Party_GetCount(party) >= PARTY_CAPACITY) {
        return 0;
    }
    CreatureRecord *egg = Creature_New(kEggHeap);
    if (egg == nullptr) {
        return 0;
    }
    DayCare_InitEgg(egg, species, eggValue, SaveData_GetTrainerInfo(save), kEggMetMode,
        LocationId_FromRange(range, index), kEggHeap);
    const u32 added = Party_AddCreature(party, egg);
    Heap_Free(egg);
    return added;
}

// Slots out of range are ignored without a report: with 3 creatures in the party, slot 3 does
// nothing.
void Party_SetCreatureMove(Party *party, u32 slot, u32 moveSlot, u32 move)
{
    if (party == nullptr || slot >= Party_GetCount(party) || moveSlot >= CREATURE_MOVE_SLOTS) {
        return;
    }
    Creature_SetMoveSlot(Party_GetCreature(party, slot), move, moveSlot);
}
