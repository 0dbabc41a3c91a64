#pragma once
// The creature size record the scripts measure creatures against: each
// creature's hidden size value (from its personality and six strength
// values), the table that turns it into a factor around 1, and the saved
// record (variable 0x4035) that keeps only a size value, applied to the
// species in question at every comparison or printout.
//
// Sources: size_record.cpp.
#include "zul/types.h"

struct BoxCreatureRecord;
struct FieldSystem;
struct StringTemplate;

inline constexpr u16 VAR_SIZE_RECORD = 0x4035;
inline constexpr u16 SIZE_RECORD_RESET_VALUE = 0x8200;

enum SizeComparison : u32 {
    SIZE_SMALLER = 0,
    SIZE_EQUAL = 1,
    SIZE_LARGER = 2,
};

u16 CreatureSize_GetValue(const BoxCreatureRecord *creature);
u32 CreatureSize_GetRow(u16 value);
u32 CreatureSize_GetFactor(u16 value);
// The species' height times the factor, over 10.
u32 CreatureSize_GetSize(u32 species, u16 value);
// Tenths of an inch of a size, as the comparison rounds it.
u32 CreatureSize_GetTenths(u32 size);
// Equal when the record and the creature round to the same tenth.
u32 CreatureSize_Compare(u32 species, u16 creatureValue, u16 recordValue);

// A party slot beyond the party is a failed check: smaller, record kept.
u32 CreatureSize_CompareWithRecord(FieldSystem *fieldSystem, u32 partySlot);
void CreatureSize_SetRecord(FieldSystem *fieldSystem, u32 partySlot);
void CreatureSize_FormatCreature(FieldSystem *fieldSystem, u32 slotA, u32 slotB, u32 partySlot);
void CreatureSize_FormatRecord(FieldSystem *fieldSystem, u32 slotA, u32 slotB, u32 species);
void CreatureSize_FormatSize(FieldSystem *fieldSystem, u32 slotA, u32 slotB, u32 species, u16 value);
// The two numbers FormatSize writes: inches and their tenth.
void CreatureSize_GetInches(u32 species, u16 value, u32 *whole, u32 *tenth);
