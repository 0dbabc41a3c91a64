/*
 * Keeps creatures packed from slot 0, with the count as both the end of the list and the next free
 * slot. Lookups go through Party_GetCount, so a null party acts as an empty one.
 */
#include "game/data/party.h"

#include <cstring>

void Party_InitWithCapacity(Party *party, u32 capacity)
{
    if (party == nullptr) {
        return;
    }
    std::memset(party, 0, sizeof *party);
    // Capacity 3 stays 3, while 0 or 7 becomes 6.
    party->capacity = capacity == 0 || capacity > PARTY_CAPACITY ? PARTY_CAPACITY : capacity;
    for (CreatureRecord &creature : party->creatures) {
        Creature_Clear(&creature);
    }
}

u32 Party_GetCount(const Party *party)
{
    // A stored count of 9 reads as 6, which keeps slot loops inside the array.
    return party == nullptr ? 0 : (party->count > PARTY_CAPACITY ? PARTY_CAPACITY : party->count);
}

CreatureRecord *Party_GetCreature(Party *party, u32 slot)
{
    return slot < Party_GetCount(party) ? &party->creatures[slot] : nullptr;
}

const CreatureRecord *Party_GetCreature(const Party *party, u32 slot)
{
    return slot < Party_GetCount(party) ? &party->creatures[slot] : nullptr;
}

u32 Party_AddCreature(Party *party, const CreatureRecord *creature)
{
    // The limit is at most 6, so the count test below also keeps the write within the array.
    u32 capacity = party == nullptr || party->capacity > PARTY_CAPACITY ? PARTY_CAPACITY : party->capacity;
    if (party == nullptr || creature == nullptr || party->count >= capacity) {
        return 0;
    }
    Creature_Copy(creature, &party->creatures[party->count]);
    party->count++;
    return 1;
}

u32 Party_HasSpecies(const Party *party, u32 species)
{
    for (u32 slot = 0; slot < Party_GetCount(party); slot++) {
        if (Creature_GetValue(&party->creatures[slot], CREATURE_VALUE_SPECIES, nullptr) == species) {
            return 1;
        }
    }
    return 0;
}
