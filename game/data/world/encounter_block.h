#pragma once
// Save block 25: the two random seeds of the day's special encounters, the
// index of the last primed special tree, the 21 special-tree records (their
// minutes are the block's day timers), the three grass-radar chain records,
// the step counter, the radar's charge and the encounter rate mode.
//
// The roaming records, the roamers' route indexes, the player's current and
// previous map, the two daily species indexes and the swarm flag have no
// fixed place in the handheld's layout; this build keeps them in bytes the
// block leaves unused (table below), so a handheld's save may hold them
// elsewhere:
//
//   offset  size    field
//   8       2 x 2   daily species indexes, first and second (0xFFFF: none)
//   12      1       swarm flag
//   200     6 x 20  roaming records
//   320     6       route index per roaming slot (0-28)
//   326     2       player's current map
//   328     2       player's previous map
//
// Sources: encounter_block.cpp.
#include "zul/types.h"

#include <cstddef>

struct SaveData;

inline constexpr u32 SPECIAL_TREE_COUNT = 21;
inline constexpr u32 GRASS_RADAR_RECORD_COUNT = 3;
inline constexpr u32 GRASS_RADAR_FULL_CHARGE = 50;

struct SpecialTreeRecord {
    u32 minutes; // left: 1440 when primed, counted down by the clock
    u8 slot;     // 0-5 in its group's list
    u8 group;    // 0-2
    u8 kind;     // 0 nothing will come, 1-3
    u8 animation; // 0 none, 1-3 tree animations 0-2
};
static_assert(sizeof(SpecialTreeRecord) == 8);

struct GrassRadarRecord {
    u16 species; // 0: empty
    u16 count;
};
static_assert(sizeof(GrassRadarRecord) == 4);

inline constexpr u32 ROAMER_SLOT_COUNT = 6;
inline constexpr u32 ROAMER_ROUTE_COUNT = 29;
inline constexpr u32 DAILY_SPECIES_INDEX_COUNT = 16;
inline constexpr u16 DAILY_SPECIES_NONE = 0xFFFF;

// One roaming creature; all bytes 0 is an inactive slot.
struct RoamerRecord {
    u32 mapId;
    u32 ivWord;
    u32 personality;
    u16 species;
    u16 hp;
    u8 level;
    u8 status;
    u8 active;
    u8 padding;
};
static_assert(sizeof(RoamerRecord) == 20);

// Field numbers of Roamer_GetValue / Roamer_SetValue.
enum RoamerField : u32 {
    ROAMER_FIELD_MAP = 1,
    ROAMER_FIELD_IV_WORD = 2,
    ROAMER_FIELD_PERSONALITY = 3,
    ROAMER_FIELD_SPECIES = 4,
    ROAMER_FIELD_HP = 5,
    ROAMER_FIELD_LEVEL = 6,
    ROAMER_FIELD_STATUS = 7,
    ROAMER_FIELD_ACTIVE = 8,
};

struct SpecialEncounters {
    u32 randomSeeds[2];
    u16 dailySpeciesIndexes[2];
    u8 swarmFlag;
    u8 head[3];
    u8 lastPrimedTree;
    u8 reserved[3];
    SpecialTreeRecord trees[SPECIAL_TREE_COUNT];
    GrassRadarRecord radarRecords[GRASS_RADAR_RECORD_COUNT];
    RoamerRecord roamers[ROAMER_SLOT_COUNT];
    u8 roamerRoutes[ROAMER_SLOT_COUNT];
    u16 playerMap;
    u16 previousPlayerMap;
    u8 middle[5];
    u8 stepCounter; // repel steps left; 0: no repel
    u8 radarCharge;
    u8 rateMode; // 0 none, 1 rate halved, 2 rate raised by half
    u8 tail[2];
};
static_assert(sizeof(SpecialEncounters) == 340);
static_assert(offsetof(SpecialEncounters, randomSeeds) == 0);
static_assert(offsetof(SpecialEncounters, dailySpeciesIndexes) == 8);
static_assert(offsetof(SpecialEncounters, swarmFlag) == 12);
static_assert(offsetof(SpecialEncounters, lastPrimedTree) == 16);
static_assert(offsetof(SpecialEncounters, trees) == 20);
static_assert(offsetof(SpecialEncounters, radarRecords) == 188);
static_assert(offsetof(SpecialEncounters, roamers) == 200);
static_assert(offsetof(SpecialEncounters, roamerRoutes) == 320);
static_assert(offsetof(SpecialEncounters, playerMap) == 326);
static_assert(offsetof(SpecialEncounters, previousPlayerMap) == 328);
static_assert(offsetof(SpecialEncounters, stepCounter) == 335);
static_assert(offsetof(SpecialEncounters, radarCharge) == 336);
static_assert(offsetof(SpecialEncounters, rateMode) == 337);

// Seed 1 or 2; another number is a failed check and reads 0.
u32 SpecialEncounters_GetRandomSeed(const SpecialEncounters *block, u32 which);
void SpecialEncounters_SetSeeds(SpecialEncounters *block, u32 seed);
// Tree t (0-20); another index is a failed check and gives tree 20.
SpecialTreeRecord *SpecialEncounters_GetTree(SpecialEncounters *block, u32 tree);
void SpecialEncounters_CountDownTrees(SpecialEncounters *block, u32 minutes);
// The clock's minute step: the save's 21 tree timers count down; no save or
// fewer than one minute does nothing.
void SpecialEncounters_AdvanceMinutes(SaveData *save, s32 minutes);
// A stored charge above 50 reads as 50.
u32 SpecialEncounters_GetRadarCharge(const SpecialEncounters *block);
void SpecialEncounters_SetRadarCharge(SpecialEncounters *block, u32 charge);
u32 SpecialEncounters_GetRepelSteps(const SpecialEncounters *block);
void SpecialEncounters_SetRepelSteps(SpecialEncounters *block, u32 steps);
// A stored mode above 2 reads as 0.
u32 SpecialEncounters_GetRateMode(const SpecialEncounters *block);
void SpecialEncounters_SetRateMode(SpecialEncounters *block, u32 mode);
// Slot 0-5; another slot is a failed check: inactive, and the record getter
// gives null.
bool SpecialEncounters_IsRoamerActive(const SpecialEncounters *block, u32 slot);
RoamerRecord *SpecialEncounters_GetRoamer(SpecialEncounters *block, u32 slot);
// Field 1-8 (RoamerField); another field is a failed check: reads 0, writes
// nothing. Values are kept to the field's width.
u32 Roamer_GetValue(const RoamerRecord *record, u32 field);
void Roamer_SetValue(RoamerRecord *record, u32 field, u32 value);
// Slot 0-5; another slot is a failed check (reads 0, writes nothing). The
// stored route is read as it is (a hostile save may hold one above 28); a
// route above 28 is a failed check and is not written.
u32 SpecialEncounters_GetRouteIndex(const SpecialEncounters *block, u32 slot);
void SpecialEncounters_SetRouteIndex(SpecialEncounters *block, u32 slot, u32 route);
// A map other than the current one makes the current one the previous.
void SpecialEncounters_NotePlayerMap(SpecialEncounters *block, u32 mapId);
u32 SpecialEncounters_GetPlayerMap(const SpecialEncounters *block);
u32 SpecialEncounters_GetPreviousPlayerMap(const SpecialEncounters *block);
// Mode 0-2 (the rate mode); another is a failed check and changes nothing.
void SpecialEncounters_SetEncounterMode(SpecialEncounters *block, u32 mode);
bool SpecialEncounters_GetSwarmFlag(const SpecialEncounters *block);
void SpecialEncounters_SetSwarmFlag(SpecialEncounters *block);
// Which 0 (first) or 1 (second); index 0-15 or 0xFFFF (none). A stored index
// above 15 other than 0xFFFF reads as 0xFFFF.
u32 SpecialEncounters_GetDailySpeciesIndex(const SpecialEncounters *block, u32 which);
// The first index moves to the second and the new one becomes the first; an
// index above 15 is a failed check and changes nothing.
void SpecialEncounters_PushDailySpeciesIndex(SpecialEncounters *block, u32 index);
// By chain count, largest first; equal counts keep their order.
void GrassRadarRecords_Sort(GrassRadarRecord *records);
