#pragma once
// The wild encounter tables: one 424-byte record per map in archive 161
// (rates and slots of land, water and the three rods, and the species that
// replace land slots), the lists of archive 106 that belong to no map, and
// the working slot table the encounter rolls draw from. Every reader is
// bounded by the member it reads: a short member reads zeros past its end.
//
// Sources: encounter_tables.cpp.
#include "zul/types.h"

#include <cstddef>

inline constexpr u32 ARCHIVE_ID_ENCOUNTER_LISTS = 106;
inline constexpr u32 ENCOUNTER_DATA_SIZE = 424;
inline constexpr u32 ENCOUNTER_LAND_SLOTS = 12;
inline constexpr u32 ENCOUNTER_WATER_SLOTS = 5;
inline constexpr u32 ENCOUNTER_ROD_COUNT = 3;
inline constexpr u32 DAILY_SPECIES_COUNT = 16;
inline constexpr u32 DAILY_INDEX_NONE = 0xFFFF;
inline constexpr u32 LETTER_FORM_ROWS = 8;

inline constexpr u32 ENCOUNTER_LIST_FISHING_SPECIES = 0;
inline constexpr u32 ENCOUNTER_LIST_FISHING_SPOTS = 1;
inline constexpr u32 ENCOUNTER_LIST_DAILY = 8;

struct EncounterLandEntry {
    u32 level; // low byte only
    u32 species;
};

struct EncounterRangeEntry {
    u8 levelA;
    u8 levelB;
    u8 unused[2];
    u32 species;
};

struct EncounterRodTable {
    u32 rate;
    EncounterRangeEntry slots[ENCOUNTER_WATER_SLOTS];
};

struct EncounterData {
    u32 landRate;
    EncounterLandEntry land[ENCOUNTER_LAND_SLOTS];
    u32 swarmSpecies[2];
    u32 daySpecies[2];
    u32 nightSpecies[2];
    u32 radarSpecies[4];
    u32 form422;
    u32 form423;
    u8 unused148[12];
    u32 letterForm;
    u32 secondSlotSpecies[5][2]; // games 2, 1, 3, 4, 5 in this order
    u32 waterRate;
    EncounterRangeEntry water[ENCOUNTER_WATER_SLOTS];
    u8 unused248[44];
    EncounterRodTable rods[ENCOUNTER_ROD_COUNT];
};
static_assert(sizeof(EncounterData) == ENCOUNTER_DATA_SIZE);
static_assert(offsetof(EncounterData, swarmSpecies) == 100);
static_assert(offsetof(EncounterData, letterForm) == 160);
static_assert(offsetof(EncounterData, secondSlotSpecies) == 164);
static_assert(offsetof(EncounterData, waterRate) == 204);
static_assert(offsetof(EncounterData, rods) == 292);
static_assert(offsetof(EncounterData, rods[2]) == 380);

// One entry of the working table. Land slots have equal levels.
struct EncounterSlot {
    u32 species;
    u16 level1;
    u16 level2;
};

enum EncounterKind : u32 {
    ENCOUNTER_KIND_LAND = 0,
    ENCOUNTER_KIND_WATER = 1,
    ENCOUNTER_KIND_FISHING = 2,
};

// The record from raw bytes: the first min(size, 424) bytes, zeros after.
void EncounterData_FromBytes(EncounterData *data, const void *bytes, u32 size);
// Member `member` of archive 161; a missing member gives all zeros (rates 0).
void EncounterData_Load(EncounterData *data, u32 member);

// Row 0-7 of the letter-form table: a stored 1-8 is row 0-7; 0 is row 0,
// and so is a value above 8 (a failed check).
u32 EncounterData_GetLetterFormRow(const EncounterData *data);
// Rod 0-2; another rod is a failed check and gives 0.
u32 EncounterData_GetRodRate(const EncounterData *data, u32 rod);

void EncounterData_CopyLandSlots(const EncounterData *data, EncounterSlot *slots);
void EncounterData_CopyWaterSlots(const EncounterData *data, EncounterSlot *slots);
// Rod outside 0-2: a failed check and five empty slots.
void EncounterData_CopyRodSlots(const EncounterData *data, u32 rod, EncounterSlot *slots);

// Clock period 1-2 day pair, 3-4 night pair, else nothing.
void EncounterData_ApplyTimeOfDaySlots(const EncounterData *data, u32 period, u32 *slot2, u32 *slot3);
// Only while the national index is on; game 1-5, else nothing.
void EncounterData_ApplySecondSlotSlots(const EncounterData *data, u32 game, bool national, u32 *slot8, u32 *slot9);

// A list of 32-bit values read from a member of archive 106 into `values`
// (capacity entries); entries past the member's end read 0. Returns how
// many came from the member.
u32 EncounterList_Load(u32 member, u32 *values, u32 capacity);
// The daily species at an index: 0xFFFF, or anything past 15, reads 0.
u32 DailySpecies_At(const u32 *list, u32 index);

// The four special fishing spots of the day from member 1's bytes: fills
// spots[4] and returns 4, or 0 when the member holds fewer than four tile
// keys (no spot then). Group counts and sizes are bounded by the member.
u32 FishingSpots_Compute(const u8 *member, u32 size, u32 dailyRandom, u16 *spots);
