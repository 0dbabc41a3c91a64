#pragma once
// What the tower's commands ask of the overworld's presentation: the
// tower's seeds and trophies, done in full, and the party choice, the
// online service and the TV topics, each a stand-in
// with its final name and arguments doing the least:
// - PartyMenu_StartSelectTask opens no menu and starts no task: it
//   leaves its one static result record choosing party slots 1..minimum
//   (or the choice set with PartyMenu_SetStandInSelectChoice for the next
//   run) in the cell at once;
// - FacilityWebTask_Start has no online profile: it writes 1 at once;
// - the tower's TV topics only count what they were asked to record.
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

// Earlier names of FacilityPrize_Claim and FacilityPrize_Query
// (game/field_effects/facility_prizes.h).
u32 TowerTrophy_Give(SaveData *save);
u32 TowerTrophy_Check(SaveData *save);
// Whether the underground goods list has a free slot.
bool UndergroundGoods_HasRoom(SaveData *save, u32 goods);

void PartyMenu_StartSelectTask(FieldTask *task, void **resultCell, u32 selectionMode, u32 unused, u32 minimum,
    u32 maximum, u32 limit, u32 unusedTail);
// Gives back the result record the select task left in its cell.
void PartyMenu_FreeSelectResult(void *result);
// The 1-based slots the next stand-in selection picks; count 0 cancels it.
void PartyMenu_SetStandInSelectChoice(const u8 *slots, u32 count);

void FacilityWebTask_Start(FieldTask *task, u32 kind, u16 variableId, u16 currentValue);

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
