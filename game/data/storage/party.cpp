/*
 * Keeps the party as a packed array of creature records plus a count, either inside the save block
 * or on a heap. Adding writes at the count, removing closes the gap, and the queries walk the
 * slots below the count. Slot access goes through one bounds check, and counts are clamped on
 * reading so that a bad stored count can't lead past the array. Healing and the level and
 * first-creature searches skip eggs.
 */
#include "game/data/storage/party.h"

#include "game/data/creature/creature_stats.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/save/save_data.h"

#include <cstring>
#include <utility>

namespace {

constexpr u32 kSaveBlockParty = 2;
constexpr u32 kMoveSlots = 4;

// Where a bad slot lands: cleared on each hand-out.
CreatureRecord &Scratch()
{
    // One record serves both overloads of Party_GetCreature, so two bad slots give the same
    // pointer, and the second call wipes anything written through the first.
    static CreatureRecord scratch;
    Creature_Clear(&scratch);
    return scratch;
}

bool HasSpecies(const CreatureRecord *creature)
{
    return Creature_GetValue(creature, CREATURE_VALUE_HAS_SPECIES, nullptr) != 0;
}

bool IsEgg(const CreatureRecord *creature)
{
    return Creature_GetValue(creature, CREATURE_VALUE_IS_EGG, nullptr) != 0;
}

// Tests the stored count and the array size separately, since the count may come from a save: with
// a stored count of 9, slot 7 passes the first test and is stopped by the second. Raises no failed
// check itself; the callers do that.
bool IsBelowCount(const Party *party, u32 slot)
{
    return party != nullptr && slot < party->count && slot < PARTY_CAPACITY;
}

} // namespace

Party *SaveData_GetParty(SaveData *save)
{
    return save != nullptr ? static_cast<Party *>(SaveData_GetBlock(save, kSaveBlockParty)) : nullptr;
}

Party *Party_New(u32 heapId)
{
    auto *party = static_cast<Party *>(Heap_AllocFromHead(heapId, sizeof(Party)));
    if (party != nullptr) {
        // Initialised before it is handed out, so a non-null result is already an empty party.
        Party_Init(party);
    }
    return party;
}

void Party_Init(Party *party)
{
    Party_InitWithCapacity(party, PARTY_CAPACITY);
}

void Party_InitWithCapacity(Party *party, u32 capacity)
{
    if (party == nullptr) {
        Debug_AssertFailed();
        return;
    }
    if (capacity > PARTY_CAPACITY) {
        Debug_AssertFailed();
        capacity = PARTY_CAPACITY;
    }
    party->capacity = capacity;
    party->count = 0;
    // Clears all six records whatever the capacity, so slots beyond a smaller capacity hold no old
    // data either.
    for (CreatureRecord &creature : party->creatures) {
        Creature_Clear(&creature);
    }
}

void Party_Copy(const Party *source, Party *destination)
{
    if (source == nullptr || destination == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // Copies the whole structure, so the destination takes the source's capacity and count as well
    // as its records.
    std::memcpy(destination, source, sizeof(Party));
}

u32 Party_GetCount(const Party *party)
{
    if (party == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    // A stored count past the slots reads as the slots there are.
    return party->count < PARTY_CAPACITY ? party->count : PARTY_CAPACITY;
}

u32 Party_GetCapacity(const Party *party)
{
    if (party == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    // Clamped like the count, so Party_AddCreature can use the result as a bound for the array.
    return party->capacity < PARTY_CAPACITY ? party->capacity : PARTY_CAPACITY;
}

CreatureRecord *Party_GetCreature(Party *party, u32 slot)
{
    if (!IsBelowCount(party, slot)) {
        Debug_AssertFailed();
        return &Scratch();
    }
    return &party->creatures[slot];
}

const CreatureRecord *Party_GetCreature(const Party *party, u32 slot)
{
    // The cast only lets both overloads share one bounds check; the shared code doesn't write to
    // the party.
    return Party_GetCreature(const_cast<Party *>(party), slot);
}

u32 Party_AddCreature(Party *party, const CreatureRecord *creature)
{
    if (party == nullptr || creature == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    // The clamped count makes a stored count above six look full, so the copy below can't land
    // outside the array. A full party is an ordinary result and raises no failed check.
    u32 count = Party_GetCount(party);
    if (count >= Party_GetCapacity(party)) {
        return 0;
    }
    Creature_Copy(creature, &party->creatures[count]);
    party->count = count + 1;
    return 1;
}

u32 Party_RemoveCreature(Party *party, u32 slot)
{
    if (!IsBelowCount(party, slot)) {
        Debug_AssertFailed();
        return 0;
    }
    u32 count = Party_GetCount(party);
    // With four creatures and slot 1 removed, records 2 and 3 move to 1 and 2, record 3 is cleared
    // and the count becomes 3. Removing the last slot moves nothing and only clears it.
    for (u32 i = slot; i + 1 < count; i++) {
        party->creatures[i] = party->creatures[i + 1];
    }
    Creature_Clear(&party->creatures[count - 1]);
    party->count = count - 1;
    return 1;
}

u32 Party_ReplaceCreature(Party *party, u32 slot, const CreatureRecord *creature)
{
    if (!IsBelowCount(party, slot) || creature == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    // Both species tests come before the copy, which overwrites the old record. Replacing one
    // creature with another leaves the count as it was.
    bool had = HasSpecies(&party->creatures[slot]);
    bool has = HasSpecies(creature);
    Creature_Copy(creature, &party->creatures[slot]);
    if (had && !has) {
        party->count--;
    } else if (!had && has && party->count < PARTY_CAPACITY) {
        party->count++;
    }
    return 1;
}

u32 Party_SwapSlots(Party *party, u32 slotA, u32 slotB)
{
    if (!IsBelowCount(party, slotA) || !IsBelowCount(party, slotB)) {
        Debug_AssertFailed();
        return 0;
    }
    std::swap(party->creatures[slotA], party->creatures[slotB]);
    return 1;
}

u32 Party_SwapCreatures(Party *party, u32 slotA, u32 slotB)
{
    return Party_SwapSlots(party, slotA, slotB);
}

void Party_HealAll(Party *party)
{
    u32 count = Party_GetCount(party);
    for (u32 slot = 0; slot < count; slot++) {
        CreatureRecord *creature = &party->creatures[slot];
        if (!HasSpecies(creature) || IsEgg(creature)) {
            continue;
        }
        // Decoded once around the whole group of reads and writes; the value returned has to go
        // back to Creature_Encode below, so every path after this must reach that call.
        u32 decoded = Creature_Decode(creature);
        u32 maxHp = Creature_GetValue(creature, CREATURE_VALUE_MAX_HP, nullptr);
        // Values are passed by address, which is why the maximum and the zero status sit in
        // locals.
        Creature_SetValue(creature, CREATURE_VALUE_HP, &maxHp);
        u32 none = 0;
        Creature_SetValue(creature, CREATURE_VALUE_STATUS, &none);
        for (u32 i = 0; i < kMoveSlots; i++) {
            u32 move = Creature_GetValue(creature, CREATURE_VALUE_MOVE_1 + i, nullptr);
            // An empty move slot gets 0 PP instead of a maximum looked up for no move.
            u32 maxPp = move != 0 ? Creature_GetValue(creature, CREATURE_VALUE_MAX_PP_1 + i, nullptr) : 0;
            Creature_SetValue(creature, CREATURE_VALUE_PP_1 + i, &maxPp);
        }
        Creature_Encode(creature, decoded);
    }
}

u32 Party_HasSpecies(const Party *party, u32 species)
{
    u32 count = Party_GetCount(party);
    for (u32 slot = 0; slot < count; slot++) {
        if (Creature_GetValue(&party->creatures[slot], CREATURE_VALUE_SPECIES, nullptr) == species) {
            return 1;
        }
    }
    return 0;
}

u32 Party_GetHighestLevel(const Party *party)
{
    // Starting at 1 means an empty party, or one of eggs alone, still gives a usable level.
    u32 highest = 1;
    u32 count = Party_GetCount(party);
    for (u32 slot = 0; slot < count; slot++) {
        const CreatureRecord *creature = &party->creatures[slot];
        if (!HasSpecies(creature) || IsEgg(creature)) {
            continue;
        }
        u32 level = Creature_GetValue(creature, CREATURE_VALUE_LEVEL, nullptr);
        highest = level > highest ? level : highest;
    }
    return highest;
}

CreatureRecord *Party_GetFirstNonEgg(Party *party)
{
    u32 count = Party_GetCount(party);
    for (u32 slot = 0; slot < count; slot++) {
        CreatureRecord *creature = &party->creatures[slot];
        if (HasSpecies(creature) && !IsEgg(creature)) {
            // Points into the party itself, so a later removal or swap can put a different
            // creature behind the same pointer.
            return creature;
        }
    }
    return nullptr;
}

void Party_AdvanceMinutes(Party *party, s32 minutes, const void *now)
{
    (void)party;
    (void)minutes;
    (void)now;
}
