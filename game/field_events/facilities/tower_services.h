#pragma once
// What the tower's commands ask of the overworld's presentation: the
// tower's seeds and trophies, done in full, and the TV topics, a stand-in
// with its final names and arguments that only counts what it was asked
// to record. The party choice, the online battle room and the partner
// wait are the facility tasks (game/field_effects/facilities/facility_tasks.h).
//
// Sources: tower_services.cpp.
#include "zul/types.h"

struct CreatureRecord;
struct FieldSystem;
struct FieldTask;
struct SaveData;

inline constexpr u32 TOWER_SEED_STEP_MULTIPLIER = 48'828'125;
inline constexpr u32 TOWER_SEED_NEW_MULTIPLIER = 1'566'083'941;

u32 TowerSeed_Step(u32 seed);
u32 TowerSeed_New(SaveData *save);
u32 TowerSeed_Continue(SaveData *save);
// The day's facility seed: the groups' daily random taken one new-seed step
// (x 1,566,083,941 + 1) into the facility player's stored seed.
void FacilityPlayer_SetDailyValue(SaveData *save, u32 random);

// Earlier names of FacilityPrize_Claim and FacilityPrize_Query
// (game/field_effects/facilities/facility_prizes.h).
u32 TowerTrophy_Give(SaveData *save);
u32 TowerTrophy_Check(SaveData *save);
// Whether the underground goods list has a free slot.
bool UndergroundGoods_HasRoom(SaveData *save, u32 goods);

struct TvTopicCounts {
    u32 towerBest;
    u32 towerStreak;
    u32 lastStreak;
    u32 lastWon;
};
const TvTopicCounts *TvTopic_GetStandInCounts();
void TvTopic_ResetStandInCounts();
void TvTopic_RecordTowerBest(SaveData *save, u32 best, const CreatureRecord *creature, u32 single);
void TvTopic_RecordTowerStreak(SaveData *save, u32 won, u32 streak);
