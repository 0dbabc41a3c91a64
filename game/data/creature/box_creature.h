#pragma once
// The boxed creature record: the 136 bytes every creature is saved, boxed
// and sent in, in the handheld's layout (little-endian). After the
// personality p, a flags word and a checksum come four 32-byte blocks
// A-D, stored in the ((p >> 13) & 31) mod 24-th permutation of ABCD in
// lexicographic order and XORed as one stream in stored order
// (DataScramble_Encode) seeded with the checksum, the 16-bit sum of the 64
// plain block words. The party form (creature.h) adds 100 bytes.
//
// Fields are read and written by id (CreatureValue); both forms share the
// ids, and the party-only ones (160-171) read 0 and are not written on the
// boxed form. A record whose sum fails is marked (value 3) and reads as a
// bad egg: values 5 and 174 give 494 and 173 gives 1 until it is cleared.
// Stored values are given back as they are, whatever their range; the
// values worked out from data tables (66-69, 111 recomputed, 176-179) go
// through the tables' own range checks.
//
// Emptying and admitting records: box_creature_clear.h.
#include "zul/types.h"

inline constexpr u32 BOX_CREATURE_SIZE = 136;
inline constexpr u32 CREATURE_BLOCK_WORDS = 64;
inline constexpr u32 CREATURE_NICKNAME_LENGTH = 10;   // codes, then 0xFFFF
inline constexpr u32 CREATURE_OWNER_NAME_LENGTH = 7;  // codes, then 0xFFFF
inline constexpr u32 CREATURE_SPECIES_BAD_EGG_VALUE = 494;

// The flags word (value ids 1-3).
enum CreatureFlag : u16 {
    CREATURE_FLAG_PARTY_DECODED = 1 << 0,
    CREATURE_FLAG_BLOCKS_DECODED = 1 << 1,
    CREATURE_FLAG_BAD_CHECKSUM = 1 << 2,
};

struct BoxCreatureRecord {
    u32 personality;
    u16 flags;
    u16 checksum;
    u16 blocks[CREATURE_BLOCK_WORDS]; // as stored: shuffled, and scrambled unless decoded
};
static_assert(sizeof(BoxCreatureRecord) == 136);

// Value ids. Ranges name their first id.
enum CreatureValue : u32 {
    CREATURE_VALUE_PERSONALITY = 0,
    CREATURE_VALUE_PARTY_DECODED = 1,
    CREATURE_VALUE_BLOCKS_DECODED = 2,
    CREATURE_VALUE_BAD_CHECKSUM = 3,
    CREATURE_VALUE_CHECKSUM = 4,
    CREATURE_VALUE_SPECIES = 5,
    CREATURE_VALUE_HELD_ITEM = 6,
    CREATURE_VALUE_OWNER_ID = 7, // low half the public id
    CREATURE_VALUE_EXPERIENCE = 8,
    CREATURE_VALUE_FRIENDSHIP = 9, // an egg's hatch counter
    CREATURE_VALUE_ABILITY = 10,
    CREATURE_VALUE_MARKINGS = 11,
    CREATURE_VALUE_LANGUAGE = 12,
    CREATURE_VALUE_EFFORT_HP = 13, // 13-18: HP, Atk, Def, Spe, SpA, SpD
    CREATURE_VALUE_CONTEST_FIRST = 19, // 19-24
    CREATURE_VALUE_RIBBONS_A = 25, // 25-52, one bit each
    CREATURE_VALUE_MOVE_1 = 54, // 54-57
    CREATURE_VALUE_PP_1 = 58, // 58-61
    CREATURE_VALUE_PP_UPS_1 = 62, // 62-65
    CREATURE_VALUE_MAX_PP_1 = 66, // 66-69, worked out, read only
    CREATURE_VALUE_IV_HP = 70, // 70-75: HP, Atk, Def, Spe, SpA, SpD
    CREATURE_VALUE_EGG_FLAG = 76,
    CREATURE_VALUE_NICKNAMED = 77,
    CREATURE_VALUE_RIBBONS_B = 78, // 78-109
    CREATURE_VALUE_EVENT = 110,
    CREATURE_VALUE_GENDER = 111, // written with no value: recomputed
    CREATURE_VALUE_FORM = 112,
    CREATURE_VALUE_NICKNAME_CHARS = 117, // 11 codes in or out
    CREATURE_VALUE_NICKNAME = 119, // a String in or out
    CREATURE_VALUE_NICKNAME_GIVEN = 120, // write only: a String, and nicknamed
    CREATURE_VALUE_ORIGIN_GAME = 122,
    CREATURE_VALUE_RIBBONS_C = 123, // 123-142
    CREATURE_VALUE_OWNER_NAME_CHARS = 144, // 8 codes in or out
    CREATURE_VALUE_OWNER_NAME = 145, // a String in or out
    CREATURE_VALUE_EGG_YEAR = 146, // 146-148 year - 2000, month, day
    CREATURE_VALUE_MET_YEAR = 149, // 149-151
    CREATURE_VALUE_EGG_LOCATION = 152,
    CREATURE_VALUE_MET_LOCATION = 153,
    CREATURE_VALUE_INFECTION = 154,
    CREATURE_VALUE_BALL = 155,
    CREATURE_VALUE_MET_LEVEL = 156,
    CREATURE_VALUE_OWNER_GENDER = 157,
    CREATURE_VALUE_ENCOUNTER = 158,
    CREATURE_VALUE_STATUS = 160, // 160-171: the party part
    CREATURE_VALUE_LEVEL = 161,
    CREATURE_VALUE_CAPSULE_ID = 162,
    CREATURE_VALUE_HP = 163,
    CREATURE_VALUE_MAX_HP = 164,
    CREATURE_VALUE_ATTACK = 165, // 165-169: Atk, Def, Spe, SpA, SpD
    CREATURE_VALUE_MAIL = 170, // 56 bytes in or out
    CREATURE_VALUE_CAPSULE = 171, // 24 bytes in or out
    CREATURE_VALUE_HAS_SPECIES = 172,
    CREATURE_VALUE_IS_EGG = 173,
    CREATURE_VALUE_SPECIES_OR_EGG = 174,
    CREATURE_VALUE_IV_WORD = 175, // the six values, 5 bits each
    CREATURE_VALUE_SHOWS_GENDER = 176,
    CREATURE_VALUE_TYPE_1 = 177,
    CREATURE_VALUE_TYPE_2 = 178,
    CREATURE_VALUE_DEFAULT_NICKNAME = 179, // write only: nickname := species name
};

// Earlier names of the ids the text templates read.
inline constexpr u32 CREATURE_FIELD_SPECIES = CREATURE_VALUE_SPECIES;
inline constexpr u32 CREATURE_FIELD_NICKNAME = CREATURE_VALUE_NICKNAME;
inline constexpr u32 CREATURE_FIELD_ORIGINAL_TRAINER_NAME = CREATURE_VALUE_OWNER_NAME;

enum CreatureGender : u32 {
    CREATURE_GENDER_MALE = 0,
    CREATURE_GENDER_FEMALE = 1,
    CREATURE_GENDER_NONE = 2,
};

u32 BoxCreature_GetStructSize();

// Opens the blocks for a run of accesses (checking their sum); 1 when it
// decoded them, 0 when they were open already. Encode with that result:
// given 1 it recomputes the sum and scrambles the blocks again.
u32 BoxCreature_Decode(BoxCreatureRecord *creature);
void BoxCreature_Encode(BoxCreatureRecord *creature, u32 decoded);

// A closed record is read through a decoded copy; out takes the text,
// codes or bytes of the ids that give them.
u32 BoxCreature_GetValue(const BoxCreatureRecord *creature, u32 field, void *out);
// value points to the field's own width (a u32 serves for any number on
// this little-endian host), to codes, a String or bytes for those ids; a
// value wider than its field keeps its low bits. The sum stays right.
void BoxCreature_SetValue(BoxCreatureRecord *creature, u32 field, const void *value);

// The largest value a stored number or ribbon id holds; 0 for the other
// ids.
u32 BoxCreature_GetValueMax(u32 field);

// Re-keys the blocks for a new personality; the data and sum stay.
void BoxCreature_SetPersonality(BoxCreatureRecord *creature, u32 personality);
// By the species' gender ratio and the personality.
u32 BoxCreature_GetGender(const BoxCreatureRecord *creature);
u32 BoxCreature_GetForm(const BoxCreatureRecord *creature);

