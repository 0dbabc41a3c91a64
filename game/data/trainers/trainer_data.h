#pragma once
// Trainers: the 20-byte record of the trainer data archive (party kind,
// class, a byte, party size, four items, AI flags, battle kind) and the
// party of the trainer party archive, one member of 8, 16, 10 or 18 bytes
// by party kind (bit 0 moves, bit 1 held item): u8 difficulty, u8, u16
// level, u16 species (bits 0-9) and form (10-15), u16 item with bit 1,
// four u16 moves with bit 0, u16 ball capsule last. Members are built into
// a party by the difficulty: every individual value difficulty x 31 / 255,
// a personality from the trainer, the species, level and class, moves
// (full PP), item and capsule. Input from the archives is checked here: a
// party size above 6 or past the member data stops at what is there, a
// species outside the data refuses the member, an unknown move or item
// reads as none and a level is kept within 1-100.
#include "zul/types.h"

struct Party;
struct String;

inline constexpr u32 TRAINER_ARCHIVE_DATA = 57;
inline constexpr u32 TRAINER_ARCHIVE_PARTY = 58;
inline constexpr u32 TRAINER_MEMBER_MAX = 6;
inline constexpr u32 TRAINER_PARTY_BUFFER_SIZE = TRAINER_MEMBER_MAX * 18;
inline constexpr u32 TRAINER_CLASS_RIVAL = 63;

enum TrainerPartyKind : u8 {
    TRAINER_PARTY_PLAIN = 0,
    TRAINER_PARTY_MOVES = 1,
    TRAINER_PARTY_ITEM = 2,
    TRAINER_PARTY_ITEM_AND_MOVES = 3,
};

struct TrainerDataRecord {
    u8 partyKind;
    u8 trainerClass;
    u8 unknown2;
    u8 partySize;
    u16 items[4];
    u32 aiFlags;
    u32 battleKind;
};
static_assert(sizeof(TrainerDataRecord) == 20);

enum TrainerDataField : u32 {
    TRAINER_DATA_PARTY_KIND = 0,
    TRAINER_DATA_CLASS = 1,
    TRAINER_DATA_UNKNOWN_2 = 2,
    TRAINER_DATA_PARTY_SIZE = 3,
    TRAINER_DATA_ITEM_1 = 4, // 4-7
    TRAINER_DATA_AI_FLAGS = 8,
    TRAINER_DATA_BATTLE_KIND = 9,
};

// A trainer the archive does not hold reads as the zero record; 0 then.
u32 TrainerData_Load(u32 trainerId, TrainerDataRecord *record);
// Field 0-9 of the trainer's record; 0 for another field.
u32 TrainerData_GetValue(u32 trainerId, u32 field);
u32 TrainerDataRecord_GetValue(const TrainerDataRecord *record, u32 field);

// The bytes of one member of a party kind (kinds above 3 keep bits 0-1).
u32 TrainerParty_GetMemberSize(u32 partyKind);
// The member data into a buffer of TRAINER_PARTY_BUFFER_SIZE bytes, the
// rest zeroed; the number of bytes read.
u32 TrainerParty_Load(u32 trainerId, void *buffer);
// Appends the members of the data to the party (emptied first) for the
// trainer; at most size members, only those wholly inside the data. The
// number of creatures added.
u32 TrainerParty_Build(u32 trainerId, const TrainerDataRecord *record, const void *members, u32 membersSize,
    Party *party, u32 heapId);

// 0 male, 1 female. Female are the player's female class (1) and the
// classes of the female trainer appearances; every other class is male
// until a full table is known.
u32 TrainerClass_GetGender(u32 trainerClass);
// The row of a trainer's throw poses: classes 0 and 1 rows 0 and 1, the
// rival 2, classes 90-94 rows 3-7, 103 row 8, 104 row 9, any other class
// its gender.
u32 TrainerClass_GetThrowPose(u32 trainerClass);
// The personality's gender byte of a class: 0x88 male, 0x78 female.
u32 TrainerClass_GetPersonalityBase(u32 trainerClass);
// The personality of a trainer's creature.
u32 TrainerParty_MakePersonality(u32 trainerId, u32 trainerClass, u32 species, u32 level, u32 difficulty);

// A trainer's messages: archive 137 member 0 holds one u16 per trainer,
// the byte offset of the trainer's first row in archive 59 member 0, a
// table of 4-byte rows {u16 trainer, u16 kind} with each trainer's rows
// together; row n's text is entry n of bank 617. A trainer or kind without
// a row has no message and loads an empty string.
inline constexpr u32 TRAINER_ARCHIVE_MESSAGE_TABLE = 59;
inline constexpr u32 TRAINER_ARCHIVE_MESSAGE_OFFSETS = 137;
inline constexpr u32 TRAINER_MESSAGE_ROW_SIZE = 4;
inline constexpr u32 TRAINER_MESSAGE_BANK = 617;
u32 TrainerData_HasMessage(u32 trainerId, u32 kind, u32 heapId);
void TrainerMessage_Load(u32 trainerId, u32 kind, String *string, u32 heapId);
void TrainerData_LoadMessage(u32 trainerId, u32 kind, String *string, u32 heapId);
// Entry trainer id of the trainer-name bank, at most 7 codes and the
// terminator, the rest 0xFFFF-filled; empty when the bank has no such
// entry.
inline constexpr u32 TRAINER_NAME_BANK = 618;
inline constexpr u32 TRAINER_NAME_CODES = 8;
void TrainerData_LoadName(u32 trainerId, u16 *name, u32 heapId);
