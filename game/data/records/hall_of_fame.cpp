/*
 * Keeps the parties of past wins in a ring of records inside a save block. Adding one fills the
 * slot that comes next, overwriting the oldest once the ring is full, while a separate total goes
 * on counting up to its limit. Readers name a record by its distance from the newest, 0 being the
 * newest, and one helper turns that into a slot. A record that does not exist reads as an all-zero
 * one, so callers get empty values instead of an error.
 */
#include "game/data/records/hall_of_fame.h"

#include "game/data/blocks/save_blocks.h"
#include "game/data/storage/party.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/text/string.h"

#include <cstring>

namespace {

const HallOfFameRecord kEmptyRecord {};

// The nickname keeps 10 characters, the trainer name 7, each then ended.
void CopyName(u16 *destination, const u16 *source, u32 length)
{
    u32 i = 0;
    // Stops one code before the length, so there is room for at least one end code even when the
    // source has none.
    while (i + 1 < length && source[i] != CHAR_END) {
        destination[i] = source[i];
        i++;
    }
    // Fills the whole rest, not just one code: with length 8, a name of 3 characters is followed
    // by 5 end codes, and nothing of an older name remains.
    while (i < length) {
        destination[i++] = CHAR_END;
    }
}

void FillEntry(HallOfFameEntry *entry, const CreatureRecord *creature)
{
    u16 nickname[HALL_OF_FAME_NICKNAME_LENGTH];
    u16 trainerName[HALL_OF_FAME_TRAINER_NAME_LENGTH];
    entry->species = static_cast<u16>(Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr));
    entry->level = static_cast<u8>(Creature_GetValue(creature, CREATURE_VALUE_LEVEL, nullptr));
    entry->form = static_cast<u8>(Creature_GetValue(creature, CREATURE_VALUE_FORM, nullptr));
    entry->personality = Creature_GetValue(creature, CREATURE_VALUE_PERSONALITY, nullptr);
    entry->trainerId = Creature_GetValue(creature, CREATURE_VALUE_OWNER_ID, nullptr);
    Creature_GetValue(creature, CREATURE_VALUE_NICKNAME_CHARS, nickname);
    Creature_GetValue(creature, CREATURE_VALUE_OWNER_NAME_CHARS, trainerName);
    CopyName(entry->nickname, nickname, HALL_OF_FAME_NICKNAME_LENGTH);
    CopyName(entry->trainerName, trainerName, HALL_OF_FAME_TRAINER_NAME_LENGTH);
    // Counts up from the first move's value id, so the four move ids must follow one another.
    for (u32 m = 0; m < 4; m++) {
        entry->moves[m] = static_cast<u16>(Creature_GetValue(creature, CREATURE_VALUE_MOVE_1 + m, nullptr));
    }
}

// The slot n records back from the newest; the empty record when there is
// none or the stored next slot is out of range.
const HallOfFameRecord &RecordAt(const HallOfFame *hallOfFame, u32 n)
{
    if (n >= HallOfFame_GetRecordCount(hallOfFame) || hallOfFame->nextSlot >= HALL_OF_FAME_SLOTS) {
        Debug_AssertFailed();
        return kEmptyRecord;
    }
    // Adding the slot count before subtracting keeps the unsigned sum from going below zero. With
    // next slot 3, n = 1 gives slot 1; with next slot 0, n = 0 gives the last slot.
    u32 slot = (hallOfFame->nextSlot + HALL_OF_FAME_SLOTS - 1 - n) % HALL_OF_FAME_SLOTS;
    return hallOfFame->records[slot];
}

} // namespace

u32 HallOfFame_GetSize()
{
    return sizeof(HallOfFame);
}

void HallOfFame_Init(void *data)
{
    std::memset(data, 0, sizeof(HallOfFame));
}

void HallOfFame_AppendParty(HallOfFame *hallOfFame, const Party *party, const RtcDate *date)
{
    // At the limit nothing is written at all, neither the party nor the date, so the newest record
    // stays the newest.
    if (hallOfFame->total >= HALL_OF_FAME_MAX_ENTRIES) {
        return;
    }
    if (hallOfFame->nextSlot >= HALL_OF_FAME_SLOTS) {
        Debug_AssertFailed();
        // A damaged next slot is put right here, where the block may be changed; RecordAt only
        // reads and gives the empty record instead.
        hallOfFame->nextSlot = 0;
    }
    HallOfFameRecord &record = hallOfFame->records[hallOfFame->nextSlot];
    // HallOfFame_GetCreatureCount stops at the first species 0, so entries left from a larger
    // party in this slot would be counted as part of the new one.
    std::memset(record.creatures, 0, sizeof record.creatures);
    u32 stored = 0;
    u32 count = Party_GetCount(party);
    for (u32 slot = 0; slot < count && stored < HALL_OF_FAME_CREATURES; slot++) {
        const CreatureRecord *creature = Party_GetCreature(party, slot);
        // Eggs are left out and the others move up: creature, egg, creature fills entries 0 and 1.
        // A gap would end the count too early.
        if (Creature_GetValue(creature, CREATURE_VALUE_IS_EGG, nullptr) == 0) {
            FillEntry(&record.creatures[stored++], creature);
        }
    }
    record.year = static_cast<u16>(date->year);
    record.month = static_cast<u8>(date->month);
    record.day = static_cast<u8>(date->day);
    // The slot wraps around, but the total does not, so it still gives the number of wins after
    // old records are gone.
    hallOfFame->nextSlot = (hallOfFame->nextSlot + 1) % HALL_OF_FAME_SLOTS;
    hallOfFame->total++;
}

void HallOfFame_AddEntry(HallOfFame *hallOfFame, const Party *party, const RtcDate *date)
{
    HallOfFame_AppendParty(hallOfFame, party, date);
}

u32 HallOfFame_GetRecordCount(const HallOfFame *hallOfFame)
{
    return hallOfFame->total < HALL_OF_FAME_SLOTS ? hallOfFame->total : HALL_OF_FAME_SLOTS;
}

u32 HallOfFame_GetCount(const HallOfFame *hallOfFame, u32 which)
{
    if (which != 0) {
        Debug_AssertFailed();
        return 0;
    }
    return HallOfFame_GetRecordCount(hallOfFame);
}

// Numbers the wins from 1: with a total of 60, the newest (n = 0) is 60 and the one before it 59.
// The result 0 means there is no such win.
u32 HallOfFame_GetEntryNumber(const HallOfFame *hallOfFame, u32 n)
{
    return n < hallOfFame->total ? hallOfFame->total - n : 0;
}

u32 HallOfFame_GetCreatureCount(const HallOfFame *hallOfFame, u32 n)
{
    const HallOfFameRecord &record = RecordAt(hallOfFame, n);
    u32 count = 0;
    while (count < HALL_OF_FAME_CREATURES && record.creatures[count].species != 0) {
        count++;
    }
    return count;
}

void HallOfFame_GetCreature(const HallOfFame *hallOfFame, u32 n, u32 creature, HallOfFameCreature *out)
{
    const HallOfFameRecord &record = RecordAt(hallOfFame, n);
    // An index out of range fails the check but still fills the output, from an empty entry.
    if (creature >= HALL_OF_FAME_CREATURES) {
        Debug_AssertFailed();
    }
    const HallOfFameEntry &entry
        = creature < HALL_OF_FAME_CREATURES ? record.creatures[creature] : kEmptyRecord.creatures[0];
    out->personality = entry.personality;
    out->trainerId = entry.trainerId;
    out->species = entry.species;
    out->level = entry.level;
    out->form = entry.form;
    std::memcpy(out->moves, entry.moves, sizeof out->moves);
    // The stored names may lack their end code; the string copies stop at the slot.
    if (out->nickname != nullptr) {
        String_CopyCharsN(out->nickname, entry.nickname, HALL_OF_FAME_NICKNAME_LENGTH);
    }
    // Either name pointer may be null when the caller has no use for that name.
    if (out->trainerName != nullptr) {
        String_CopyCharsN(out->trainerName, entry.trainerName, HALL_OF_FAME_TRAINER_NAME_LENGTH);
    }
}

void HallOfFame_GetDate(const HallOfFame *hallOfFame, u32 n, RtcDate *out)
{
    const HallOfFameRecord &record = RecordAt(hallOfFame, n);
    out->year = record.year;
    out->month = record.month;
    out->day = record.day;
    // The record keeps no weekday, so this 0 says nothing about the real day.
    out->weekday = 0;
}
