#pragma once
// Species base data: one 44-byte record per species in archive 2, read
// field by field (Species_*) or loaded whole (SpeciesData_*). Species
// 0-495 (493 species, the egg and the bad egg) may have records; any other
// species, a missing member or one shorter than a record reads as absent:
// every value 0, no machine learnable, null data. A form reads its species'
// record until the forms' own members are known.
//
// Sources: base_stats.cpp, banned_creatures.cpp.
#include "zul/types.h"

inline constexpr u32 SPECIES_COUNT = 493;
inline constexpr u32 SPECIES_EGG = 494;
inline constexpr u32 SPECIES_BAD_EGG = 495;
inline constexpr u32 SPECIES_DATA_SIZE = 44;
inline constexpr u32 SPECIES_MACHINE_COUNT = 100;

enum SpeciesValue : u32 {
    SPECIES_VALUE_BASE_HP = 0,
    SPECIES_VALUE_BASE_ATTACK = 1,
    SPECIES_VALUE_BASE_DEFENSE = 2,
    SPECIES_VALUE_BASE_SPEED = 3,
    SPECIES_VALUE_BASE_SP_ATTACK = 4,
    SPECIES_VALUE_BASE_SP_DEFENSE = 5,
    SPECIES_VALUE_TYPE_1 = 6,
    SPECIES_VALUE_TYPE_2 = 7,
    SPECIES_VALUE_CATCH_RATE = 8,
    SPECIES_VALUE_EXP_YIELD = 9,
    SPECIES_VALUE_EFFORT_HP = 10, // 10-15: HP, Atk, Def, Spe, SpA, SpD
    SPECIES_VALUE_HELD_ITEM_1 = 16,
    SPECIES_VALUE_HELD_ITEM_2 = 17,
    SPECIES_VALUE_GENDER_RATIO = 18, // 0 male, 254 female, 255 genderless
    SPECIES_VALUE_EGG_CYCLES = 19,
    SPECIES_VALUE_BASE_FRIENDSHIP = 20,
    SPECIES_VALUE_GROWTH_RATE = 21,
    SPECIES_VALUE_EGG_GROUP_1 = 22,
    SPECIES_VALUE_EGG_GROUP_2 = 23,
    SPECIES_VALUE_ABILITY_1 = 24,
    SPECIES_VALUE_ABILITY_2 = 25,
    SPECIES_VALUE_FLEE_RATE = 26,
    SPECIES_VALUE_COLOR = 27,
    SPECIES_VALUE_NO_FLIP = 28,
    SPECIES_VALUE_COUNT = 29,
};

inline constexpr u32 SPECIES_GENDER_RATIO_MALE = 0;
inline constexpr u32 SPECIES_GENDER_RATIO_FEMALE = 254;
inline constexpr u32 SPECIES_GENDER_RATIO_NONE = 255;

// The stored record, kept as read.
struct SpeciesData {
    u8 bytes[SPECIES_DATA_SIZE];
};
static_assert(sizeof(SpeciesData) == 44);

// Fills data with the species' record; false (data zeroed) when absent.
bool SpeciesData_Read(u32 species, u32 form, SpeciesData *data);

u32 Species_GetValue(u32 species, u32 field);
u32 Species_GetFormValue(u32 species, u32 form, u32 field);
// 0 male, 1 female, 2 genderless (CreatureGender), by the species' ratio:
// female when the personality's low byte is below it.
u32 Species_GetGenderForPersonality(u32 species, u32 personality);
// Machine 0-99; never for the egg or an absent species.
bool Species_CanLearnTm(u32 species, u32 form, u32 machine);
// The 18 species kept out of restricted battles.
bool Species_IsBanned(u32 species);
bool Species_IsRestricted(u32 species);

// Null when the record is absent or the heap has no room; freed with
// SpeciesData_Free. Every reader takes null as all values 0.
SpeciesData *SpeciesData_New(u32 species, u32 heapId);
SpeciesData *SpeciesData_NewWithForm(u32 species, u32 form, u32 heapId);
void SpeciesData_Free(SpeciesData *data);
u32 SpeciesData_GetValue(const SpeciesData *data, u32 field);
u32 SpeciesData_GetGender(const SpeciesData *data, u32 species, u32 personality);
