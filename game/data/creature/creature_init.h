#pragma once
// New creatures. Creature_Init clears the record, then sets what its
// arguments give, the experience of the level, the species' base
// friendship, the ability by personality bit 0 (the second when the
// species has one), the species' name as nickname (not nicknamed),
// language 2 and origin 12, the gender, the level-up moves at or below the
// level in learnset order (the oldest dropped once four are known) and the
// statistics at full HP; species 201 takes the letter form its
// personality gives. A species outside the data gives the empty
// record. Random draws, in order: the personality (low half first), the
// owner id, then the individual values (HP, Atk, Def from the first draw,
// Spe, SpA, SpD from the second, 5 bits each from bit 0).
#include "game/data/creature/creature.h"

inline constexpr u32 CREATURE_IVS_RANDOM = 32; // any value above 31

enum CreatureOwnerIdMode : u32 {
    CREATURE_OWNER_ID_NONE = 0,
    CREATURE_OWNER_ID_GIVEN = 1,
    CREATURE_OWNER_ID_RANDOM_NOT_SHINY = 2,
};

void Creature_Init(CreatureRecord *creature, u32 species, u32 level, u32 ivs, u32 hasPersonality, u32 personality,
    u32 ownerIdMode, u32 ownerId);
// Draws personalities until personality mod 25 is the nature (a nature
// above 24 is taken mod 25); no owner id.
void Creature_InitWithNature(CreatureRecord *creature, u32 species, u32 level, u32 ivs, u32 nature);
// The given personality and packed individual values; no owner id.
void Creature_InitWithPersonalityAndIvs(CreatureRecord *creature, u32 species, u32 level, u32 ivWord,
    u32 personality);
// For a gendered species (ratio neither 0 nor 254 and up) and gender flag
// 0: base + (ratio / 25) x 25 + 25; otherwise base.
u32 Creature_MakeGenderedPersonality(u32 species, u32 genderFlag, u32 base);
// Draws personalities until the nature (mod 25), the gender the species'
// ratio gives and, for a letter form 1-28, the letter (form + 1) all match;
// a gender the species cannot have is not asked for. Then as Creature_Init
// with no owner id.
void Creature_InitWithGenderAndNature(CreatureRecord *creature, u32 species, u32 level, u32 ivs, u32 gender,
    u32 nature, u32 letterForm);
void Creature_InitWithGender(CreatureRecord *creature, u32 species, u32 level, u32 ivs, u32 gender, u32 nature,
    u32 letterForm);
// A new personality from two draws, low half first.
u32 Personality_Draw();
