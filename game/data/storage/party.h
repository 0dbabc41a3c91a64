#pragma once
// The party (save block 2): a capacity of at most six, a count, and six
// creature records by slot. The filled slots come first; every slot past
// the count holds a cleared record. A slot at or past the count is a failed
// check and reaches a scratch record that no one else reads, so that a bad
// slot can neither read stale data nor overwrite the party.
#include "game/data/creature/creature.h"

struct SaveData;

inline constexpr u32 PARTY_CAPACITY = 6;

struct Party {
    u32 capacity;
    u32 count;
    CreatureRecord creatures[PARTY_CAPACITY];
};
static_assert(sizeof(Party) == 1'424);

Party *SaveData_GetParty(SaveData *save);

// A party of capacity 6 from the heap's head; null when the heap has no room.
Party *Party_New(u32 heapId);
// Empties the party with capacity 6.
void Party_Init(Party *party);
// Empties the party; a capacity above 6 is a failed check and becomes 6.
void Party_InitWithCapacity(Party *party, u32 capacity);
void Party_Copy(const Party *source, Party *destination);

u32 Party_GetCount(const Party *party);
u32 Party_GetCapacity(const Party *party);
CreatureRecord *Party_GetCreature(Party *party, u32 slot);
const CreatureRecord *Party_GetCreature(const Party *party, u32 slot);

// 1 when copied into the next slot, 0 when the party is full.
u32 Party_AddCreature(Party *party, const CreatureRecord *creature);
// Later creatures move down, the last slot is cleared and the count
// lowered; 0 for a slot at or past the count.
u32 Party_RemoveCreature(Party *party, u32 slot);
// Copies over a slot below the count. The count follows the species: a
// slot that gains one where it had none adds one, one that loses it
// takes one off.
u32 Party_ReplaceCreature(Party *party, u32 slot, const CreatureRecord *creature);
// Exchanges two creatures below the count; 0 and nothing moved otherwise.
u32 Party_SwapSlots(Party *party, u32 slotA, u32 slotB);
u32 Party_SwapCreatures(Party *party, u32 slotA, u32 slotB);

// HP to its maximum, no status and every move's PP full; eggs and empty
// slots are left alone.
void Party_HealAll(Party *party);
// Eggs count too.
u32 Party_HasSpecies(const Party *party, u32 species);
// The highest level among creatures that have a species and are not eggs,
// at least 1.
u32 Party_GetHighestLevel(const Party *party);
// The first creature that has a species and is not an egg; null when none.
CreatureRecord *Party_GetFirstNonEgg(Party *party);

// The virus days are counted by Party_AdvanceVirusDays (creature_met.h).

// No timed state is known yet beyond the virus days: nothing changes.
void Party_AdvanceMinutes(Party *party, s32 minutes, const void *now);
