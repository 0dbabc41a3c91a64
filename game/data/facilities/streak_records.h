#pragma once
// Facility C's species records (each species' best streak) as extra save
// area 1 holds them: a 4-byte link key, then three tables of 495 u16
// values, entry i for species i. The loaded buffer is the caller's to free.
//
// Sources: streak_records.cpp.
#include "zul/types.h"

struct SaveData;

inline constexpr u32 SPECIES_RECORD_TABLES = 3;
inline constexpr u32 SPECIES_RECORD_ENTRIES = 495;

// The area in a new buffer (null when none could be had); result 1 when it
// holds valid records.
void *SpeciesRecords_Load(SaveData *save, u32 heapId, s32 *result);
// One entry; 0 while the extra areas were never initialised, for a null
// buffer and for a species past the table. Another table is a failed check
// and gives 0.
u32 SpeciesRecords_Get(const SaveData *save, const void *buffer, u32 table, u32 species);

// Raises the entry of the species held in record speciesId to record
// streakId (9,999 at most) in table modeSlot and writes the area back when
// it changed: 1 then, else 0. Only the player's own records (friend slot
// 255) with initialised extra areas count; a streak id outside 34-60, a
// species id other than 36, 48 and 60 or a table past 2 is a failed check
// giving 0.
u32 FacilitySpeciesRecords_Update(SaveData *save, u32 streakId, u32 speciesId, u32 friendSlot, u32 modeSlot,
    u32 heapId);
