/*
 * Reads trainer records, party members and message rows from the archives and turns them into
 * creatures and text. A battle party takes three steps: TrainerData_Load fills the record,
 * TrainerParty_Load fetches the raw members and their byte count, and TrainerParty_Build decodes
 * them into a party using both. Message lookups go from the trainer's offset to its rows in the
 * table, and the matching row number selects the text. Short or missing archive data ends in zero
 * records, fewer members or empty strings.
 */
#include "game/data/trainers/trainer_data.h"

#include "game/data/creature/creature_init.h"
#include "game/data/creature/creature_moves.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/items/item_data.h"
#include "game/data/kinds/base_stats.h"
#include "game/data/kinds/growth_table.h"
#include "game/data/kinds/move_data.h"
#include "game/data/storage/party.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/numbers/random.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"

#include <cstring>

namespace {

// Bytes of difficulty, an unused byte, level and species with form, which come before the optional
// item and moves.
constexpr u32 kMemberHead = 6;
constexpr u32 kIvScale = 31;
constexpr u32 kDifficultyMax = 255;
constexpr u32 kGenderByteMale = 0x88;
constexpr u32 kGenderByteFemale = 0x78;

// Low byte first, built from single bytes so that the address needs no alignment: 0x19 then 0x04
// gives 0x0419.
u32 Read16(const u8 *bytes, u32 offset)
{
    return static_cast<u32>(bytes[offset]) | static_cast<u32>(bytes[offset + 1]) << 8;
}

// Ids run from 0 to count - 1, and 0 stands for none.
u32 KnownOrNone(u32 value, u32 count)
{
    return value < count ? value : 0;
}

} // namespace

u32 TrainerData_Load(u32 trainerId, TrainerDataRecord *record)
{
    if (record == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    std::memset(record, 0, sizeof *record);
    u32 read = Archive_ReadMemberUpToById(record, TRAINER_ARCHIVE_DATA, trainerId, sizeof *record);
    if (read != sizeof *record) {
        // A short read may have filled part of the record, so it is zeroed again and no half-read
        // trainer gets out.
        std::memset(record, 0, sizeof *record);
        return 0;
    }
    return 1;
}

u32 TrainerDataRecord_GetValue(const TrainerDataRecord *record, u32 field)
{
    if (record == nullptr) {
        return 0;
    }
    switch (field) {
    case TRAINER_DATA_PARTY_KIND:
        return record->partyKind;
    case TRAINER_DATA_CLASS:
        return record->trainerClass;
    case TRAINER_DATA_UNKNOWN_2:
        return record->unknown2;
    case TRAINER_DATA_PARTY_SIZE:
        return record->partySize;
    case TRAINER_DATA_ITEM_1:
    case TRAINER_DATA_ITEM_1 + 1:
    case TRAINER_DATA_ITEM_1 + 2:
    case TRAINER_DATA_ITEM_1 + 3:
        // The four item fields are consecutive numbers, so field 6 reads items[2].
        return record->items[field - TRAINER_DATA_ITEM_1];
    case TRAINER_DATA_AI_FLAGS:
        return record->aiFlags;
    case TRAINER_DATA_BATTLE_KIND:
        return record->battleKind;
    default:
        return 0;
    }
}

u32 TrainerData_GetValue(u32 trainerId, u32 field)
{
    TrainerDataRecord record;
    // The result can be ignored because a failed load leaves a zero record, which makes every
    // field read 0. Each call reads the archive again; for several fields, load once and use
    // TrainerDataRecord_GetValue.
    TrainerData_Load(trainerId, &record);
    return TrainerDataRecord_GetValue(&record, field);
}

u32 TrainerParty_GetMemberSize(u32 partyKind)
{
    // The six head bytes plus the two of the capsule. Four moves add 8 and an item 2, so kind 3
    // comes to 18, the size the party buffer is based on.
    u32 size = 8;
    size += (partyKind & TRAINER_PARTY_MOVES) != 0 ? 8 : 0;
    size += (partyKind & TRAINER_PARTY_ITEM) != 0 ? 2 : 0;
    return size;
}

u32 TrainerParty_Load(u32 trainerId, void *buffer)
{
    if (buffer == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    std::memset(buffer, 0, TRAINER_PARTY_BUFFER_SIZE);
    // The read stops at the buffer's size. The returned byte count is what TrainerParty_Build
    // needs as membersSize, since the zeroed rest of the buffer holds no members.
    return Archive_ReadMemberUpToById(buffer, TRAINER_ARCHIVE_PARTY, trainerId, TRAINER_PARTY_BUFFER_SIZE);
}

u32 TrainerClass_GetGender(u32 trainerClass)
{
    switch (trainerClass) {
    case 1:
    case 3:
    case 10:
    case 18:
    case 25:
    case 33:
    case 35:
    case 36:
    case 85:
        return 1;
    default:
        return 0;
    }
}

u32 TrainerClass_GetThrowPose(u32 trainerClass)
{
    switch (trainerClass) {
    case 0:
        return 0;
    case 1:
        return 1;
    case TRAINER_CLASS_RIVAL:
        return 2;
    case 103:
        return 8;
    case 104:
        return 9;
    default:
        // 90 gives row 3 and 94 gives row 7. Classes that match nothing fall back to their gender
        // and so share rows 0 and 1.
        if (trainerClass >= 90 && trainerClass <= 94) {
            return trainerClass - 87;
        }
        return TrainerClass_GetGender(trainerClass);
    }
}

u32 TrainerClass_GetPersonalityBase(u32 trainerClass)
{
    return TrainerClass_GetGender(trainerClass) == 1 ? kGenderByteFemale : kGenderByteMale;
}

u32 TrainerParty_MakePersonality(u32 trainerId, u32 trainerClass, u32 species, u32 level, u32 difficulty)
{
    // A state of its own, so that the game's running sequence is untouched.
    u32 state = trainerId + species + level + difficulty;
    // Stays 0 for class 0, whose personality is then just the gender byte, 0x88.
    u32 r = 0;
    // The class sets how many steps are taken, so two classes with the same sum of inputs normally
    // end on different values. The same inputs give the same personality each time.
    for (u32 n = 0; n < trainerClass; n++) {
        r = Random_NextFromState(&state);
    }
    // The shift leaves the low byte zero, so adding the base sets that byte exactly and the random
    // part can't disturb the gender byte.
    return (r << 8) + TrainerClass_GetPersonalityBase(trainerClass);
}

u32 TrainerParty_Build(u32 trainerId, const TrainerDataRecord *record, const void *members, u32 membersSize,
    Party *party, u32 heapId)
{
    (void)heapId;
    if (record == nullptr || party == nullptr || (members == nullptr && membersSize != 0)) {
        Debug_AssertFailed();
        return 0;
    }
    Party_InitWithCapacity(party, PARTY_CAPACITY);
    // Unknown bits are dropped here so that the member size and the optional fields below are
    // decided by the same two bits.
    u32 kind = record->partyKind & (TRAINER_PARTY_MOVES | TRAINER_PARTY_ITEM);
    u32 memberSize = TrainerParty_GetMemberSize(kind);
    u32 size = record->partySize < TRAINER_MEMBER_MAX ? record->partySize : TRAINER_MEMBER_MAX;
    const u8 *bytes = static_cast<const u8 *>(members);
    // Stops at the first member that doesn't fit whole: a party size of 3 with 40 bytes of 18-byte
    // members builds two, as the third would end at 54. Null members with size 0 never enter the
    // loop.
    for (u32 i = 0; i < size && (i + 1) * memberSize <= membersSize; i++) {
        const u8 *member = bytes + i * memberSize;
        u32 difficulty = member[0];
        u32 level = Read16(member, 2);
        // Clamped before use, because the level also feeds the personality.
        level = level == 0 ? 1 : level > CREATURE_LEVEL_MAX ? CREATURE_LEVEL_MAX : level;
        // Species and form share one word: 0x0419 gives species 25 and form 1.
        u32 species = Read16(member, 4) & 0x3FF;
        u32 form = Read16(member, 4) >> 10;
        if (species == 0 || species > SPECIES_COUNT) {
            // A refused member leaves no gap; the next good one takes the next party slot, so
            // party slots and member indexes can differ.
            continue;
        }
        // Walks the optional fields in stored order, item before moves, and ends at the capsule.
        // Swapping the two blocks would misread kind 3.
        u32 at = kMemberHead;
        u32 item = 0;
        if ((kind & TRAINER_PARTY_ITEM) != 0) {
            item = KnownOrNone(Read16(member, at), ITEM_COUNT);
            at += 2;
        }
        u32 moves[CREATURE_MOVE_SLOTS] = {};
        if ((kind & TRAINER_PARTY_MOVES) != 0) {
            for (u32 &move : moves) {
                move = KnownOrNone(Read16(member, at), MOVE_COUNT);
                at += 2;
            }
        }
        u32 capsule = Read16(member, at);

        u32 personality = TrainerParty_MakePersonality(trainerId, record->trainerClass, species, level, difficulty);
        CreatureRecord creature;
        // Scales 0-255 to 0-31, multiplying first because the division drops the remainder: 255
        // gives 31, 128 gives 15 and 100 gives 12.
        Creature_Init(&creature, species, level, difficulty * kIvScale / kDifficultyMax, 1, personality,
            CREATURE_OWNER_ID_RANDOM_NOT_SHINY, 0);
        // All four slots are written, empty ones included, so none of the moves from Creature_Init
        // remain. Without the bit they are kept.
        if ((kind & TRAINER_PARTY_MOVES) != 0) {
            for (u32 slot = 0; slot < CREATURE_MOVE_SLOTS; slot++) {
                Creature_SetMoveSlot(&creature, moves[slot], slot);
            }
        }
        if ((kind & TRAINER_PARTY_ITEM) != 0) {
            Creature_SetValue(&creature, CREATURE_VALUE_HELD_ITEM, &item);
        }
        if (form != 0) {
            Creature_SetValue(&creature, CREATURE_VALUE_FORM, &form);
            // Creature_Init was not given the form, so the stats are worked out again once it is
            // set.
            Creature_CalcStats(&creature);
        }
        Creature_SetValue(&creature, CREATURE_VALUE_CAPSULE_ID, &capsule);
        Party_AddCreature(party, &creature);
    }
    return Party_GetCount(party);
}

namespace {

// The table row of the trainer's message of the kind, or -1. The offsets
// member holds one u16 per trainer: the byte offset of its first row in the
// table, whose 4-byte rows {u16 trainer, u16 kind} keep a trainer's rows
// together. A trainer past the offsets or a row past the table has none.
s64 FindMessageRow(u32 trainerId, u32 kind)
{
    // Without the tables no trainer speaks; opening a missing archive would
    // stop the game to ask for the cartridge image instead.
    if (!Archive_Exists(TRAINER_ARCHIVE_MESSAGE_OFFSETS) || !Archive_Exists(TRAINER_ARCHIVE_MESSAGE_TABLE)) {
        return -1;
    }
    const u32 offsetsSize = Archive_GetMemberSizeById(TRAINER_ARCHIVE_MESSAGE_OFFSETS, 0);
    if (trainerId >= offsetsSize / 2) {
        return -1;
    }
    // Used for both reads: first the two-byte offset, then whole rows. The loop takes the offset
    // out before the first row overwrites it.
    u8 bytes[4] = {};
    Archive_ReadMemberPartById(bytes, TRAINER_ARCHIVE_MESSAGE_OFFSETS, 0, trainerId * 2, 2);
    const u32 tableSize = Archive_GetMemberSizeById(TRAINER_ARCHIVE_MESSAGE_TABLE, 0);
    // Rounds the offset down to a whole row. From offset 40 the search starts at row 10, and a
    // match on the second row tried returns 11.
    for (u32 at = Read16(bytes, 0) & ~3u; at + TRAINER_MESSAGE_ROW_SIZE <= tableSize; at += TRAINER_MESSAGE_ROW_SIZE) {
        Archive_ReadMemberPartById(bytes, TRAINER_ARCHIVE_MESSAGE_TABLE, 0, at, TRAINER_MESSAGE_ROW_SIZE);
        // A trainer's rows are together, so another trainer's id ends the search. This also
        // catches a trainer with no rows whose offset leads to someone else's.
        if (Read16(bytes, 0) != trainerId) {
            return -1;
        }
        if (Read16(bytes, 2) == kind) {
            return at / TRAINER_MESSAGE_ROW_SIZE;
        }
    }
    return -1;
}

} // namespace

u32 TrainerData_HasMessage(u32 trainerId, u32 kind, u32 heapId)
{
    (void)heapId;
    return FindMessageRow(trainerId, kind) >= 0 ? 1 : 0;
}

void TrainerMessage_Load(u32 trainerId, u32 kind, String *string, u32 heapId)
{
    if (string == nullptr) {
        return;
    }
    // Cleared before the lookup, so a trainer without this message doesn't keep the string's
    // earlier text.
    String_Clear(string);
    const s64 row = FindMessageRow(trainerId, kind);
    if (row < 0) {
        return;
    }
    MessageLoader_GetStringById(ARCHIVE_ID_MESSAGES, TRAINER_MESSAGE_BANK, static_cast<u32>(row), heapId, string);
}

void TrainerData_LoadMessage(u32 trainerId, u32 kind, String *string, u32 heapId)
{
    TrainerMessage_Load(trainerId, kind, string, heapId);
}

void TrainerData_LoadName(u32 trainerId, u16 *name, u32 heapId)
{
    if (name == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // Filling first supplies the terminator: a ten-code name copies seven codes and leaves the
    // last entry as the end code. It also leaves an empty name if no text is found.
    CharArray_FillEnd(name, TRAINER_NAME_CODES);
    String *text = MessageLoader_GetNewStringById(ARCHIVE_ID_MESSAGES, TRAINER_NAME_BANK, trainerId, heapId);
    if (text == nullptr) {
        return;
    }
    u32 length = String_GetLength(text);
    length = length < TRAINER_NAME_CODES - 1 ? length : TRAINER_NAME_CODES - 1;
    const u16 *codes = String_GetChars(text);
    for (u32 i = 0; i < length; i++) {
        name[i] = codes[i];
    }
    // The string was newly made for this call, so it is released once its codes are copied.
    String_Free(text);
}
