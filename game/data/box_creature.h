#pragma once
// The boxed creature record (136 bytes, the first part of every creature),
// read field by field. Until the data model's record lands this keeps only
// the record's size and the field reader's contract: every field reads 0
// and the name fields give an empty text.
#include "zul/types.h"

inline constexpr u32 BOX_CREATURE_SIZE = 136;

struct BoxCreatureRecord {
    u8 bytes[BOX_CREATURE_SIZE];
};
static_assert(sizeof(BoxCreatureRecord) == 136);

enum CreatureField : u32 {
    CREATURE_FIELD_SPECIES = 5,
    CREATURE_FIELD_NICKNAME = 119,             // into the String passed as out
    CREATURE_FIELD_ORIGINAL_TRAINER_NAME = 145, // into the String passed as out
};

u32 BoxCreature_GetValue(const BoxCreatureRecord *creature, u32 field, void *out);
