#pragma once
// The creature record (236 bytes: the boxed record followed by the party
// part), read field by field. Until the data model's record lands, the
// fields the game system reads are kept plainly at fixed places of the
// record, and the gender and form are read back as stored (fields 111 and
// 112) rather than derived from the personality.
#include "zul/types.h"

inline constexpr u32 CREATURE_RECORD_SIZE = 236;

struct CreatureRecord {
    u8 bytes[CREATURE_RECORD_SIZE];
};
static_assert(sizeof(CreatureRecord) == 236);

enum CreatureValue : u32 {
    CREATURE_VALUE_PERSONALITY = 0,
    CREATURE_VALUE_SPECIES = 5,
    CREATURE_VALUE_LANGUAGE = 12,
    CREATURE_VALUE_GENDER = 111,
    CREATURE_VALUE_FORM = 112,
};

enum CreatureGender : u32 {
    CREATURE_GENDER_MALE = 0,
    CREATURE_GENDER_FEMALE = 1,
    CREATURE_GENDER_NONE = 2,
};

// Fields other than the five above read 0 and are not stored.
u32 Creature_GetValue(const CreatureRecord *creature, u32 field, void *out);
void Creature_SetValue(CreatureRecord *creature, u32 field, u32 value);
u32 Creature_GetGender(const CreatureRecord *creature);
u32 Creature_GetForm(const CreatureRecord *creature);
