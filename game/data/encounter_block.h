#pragma once
// Save block 25 as far as the overworld's later features read it: the two
// random seeds of the day's special encounters, the two daily-species
// indexes and the swarm flag (placed in bytes the handheld's layout may use
// otherwise), the index of the last
// primed special tree, the 21 special-tree records, the three
// grass-radar chain records and the radar's charge. The rest of the block
// belongs to features still to come and is kept as bytes.
//
// Sources: encounter_block.cpp.
#include "zul/types.h"

#include <cstddef>

struct SaveData;

inline constexpr u32 SPECIAL_TREE_COUNT = 21;
inline constexpr u32 GRASS_RADAR_RECORD_COUNT = 3;
inline constexpr u32 GRASS_RADAR_FULL_CHARGE = 50;
inline constexpr u16 DAILY_INDEX_UNDRAWN = 0xFFFF;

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

struct SpecialEncounters {
    u32 randomSeeds[2];
    u16 dailyIndexes[2]; // daily species list positions, newest first; 0xFFFF: none drawn
    u8 swarmFlag;
    u8 head[3];
    u8 lastPrimedTree;
    u8 reserved[3];
    SpecialTreeRecord trees[SPECIAL_TREE_COUNT];
    GrassRadarRecord radarRecords[GRASS_RADAR_RECORD_COUNT];
    u8 middle[135];
    u8 stepCounter; // repel steps left; 0: no repel
    u8 radarCharge;
    u8 rateMode; // 0 none, 1 rate halved, 2 rate raised by half
    u8 tail[2];
};
static_assert(sizeof(SpecialEncounters) == 340);
static_assert(offsetof(SpecialEncounters, randomSeeds) == 0);
static_assert(offsetof(SpecialEncounters, dailyIndexes) == 8);
static_assert(offsetof(SpecialEncounters, swarmFlag) == 12);
static_assert(offsetof(SpecialEncounters, lastPrimedTree) == 16);
static_assert(offsetof(SpecialEncounters, trees) == 20);
static_assert(offsetof(SpecialEncounters, radarRecords) == 188);
static_assert(offsetof(SpecialEncounters, stepCounter) == 335);
static_assert(offsetof(SpecialEncounters, radarCharge) == 336);
static_assert(offsetof(SpecialEncounters, rateMode) == 337);

// Seed 1 or 2; another number is a failed check and reads 0.
u32 SpecialEncounters_GetRandomSeed(const SpecialEncounters *block, u32 which);
void SpecialEncounters_SetSeeds(SpecialEncounters *block, u32 seed);
// Tree t (0-20); another index is a failed check and gives tree 20.
SpecialTreeRecord *SpecialEncounters_GetTree(SpecialEncounters *block, u32 tree);
void SpecialEncounters_CountDownTrees(SpecialEncounters *block, u32 minutes);
// A stored charge above 50 reads as 50.
u32 SpecialEncounters_GetRadarCharge(const SpecialEncounters *block);
void SpecialEncounters_SetRadarCharge(SpecialEncounters *block, u32 charge);
u32 SpecialEncounters_GetRepelSteps(const SpecialEncounters *block);
void SpecialEncounters_SetRepelSteps(SpecialEncounters *block, u32 steps);
// A stored mode above 2 reads as 0.
u32 SpecialEncounters_GetRateMode(const SpecialEncounters *block);
void SpecialEncounters_SetRateMode(SpecialEncounters *block, u32 mode);
// Daily index 0 (newest) or 1; another is a failed check and reads 0xFFFF.
u32 SpecialEncounters_GetDailyIndex(const SpecialEncounters *block, u32 which);
// The new index becomes the newest, the old newest the second.
void SpecialEncounters_PushDailySpeciesIndex(SpecialEncounters *block, u32 index);
u32 SpecialEncounters_IsSwarmOn(const SpecialEncounters *block);
void SpecialEncounters_SetSwarmFlag(SpecialEncounters *block, u32 on);
// By chain count, largest first; equal counts keep their order.
void GrassRadarRecords_Sort(GrassRadarRecord *records);
