#pragma once
// The party: save block 2, a capacity, a count and six creature records
// (1,424 bytes). Only the operations the creature rules need live here so
// far; a slot at or past the count reads as null, and a full party or a
// capacity above six takes nothing more.
//
// Sources: party.cpp.
#include "game/data/creature.h"

inline constexpr u32 PARTY_CAPACITY = 6;

struct Party {
    u32 capacity;
    u32 count;
    CreatureRecord creatures[PARTY_CAPACITY];
};
static_assert(sizeof(Party) == 1'424);

// Empties the party; the capacity is kept within 1-6.
void Party_InitWithCapacity(Party *party, u32 capacity);
u32 Party_GetCount(const Party *party);
CreatureRecord *Party_GetCreature(Party *party, u32 slot);
const CreatureRecord *Party_GetCreature(const Party *party, u32 slot);
// A copy into the next slot; 1 on success, 0 when full.
u32 Party_AddCreature(Party *party, const CreatureRecord *creature);
// 1 when a creature of the species (eggs counted by their species) is in
// the party.
u32 Party_HasSpecies(const Party *party, u32 species);
