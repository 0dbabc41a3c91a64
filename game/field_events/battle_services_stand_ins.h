#pragma once
// The services the overworld's battle starts call into that are not built
// yet: the ranking records, the TV's catch topic, the wild-encounter fills
// of fixed and tree battles, the battle recorder and the link room's return and battle record. Each is
// the least real work (fills give the opposing party one creature of the
// asked species and level) and counts its calls for tests.
//
// Sources: battle_services_stand_ins.cpp.
// Built already: the roamers after a battle and the park's battle end.
#include "game/field_events/migration_park.h"
#include "game/field_events/encounter_hooks.h"
#include "zul/types.h"

struct BattleSetup;
struct FieldSystem;
struct SaveData;

struct BattleServiceCalls {
    u32 submitted;
    u32 lastSubmittedResult;
    u32 tvCatches;
    u32 recordingsCreated;
    u32 recordingsFreed;
    u32 linkRoomReturns;
    u32 linkWins;
    u32 linkLosses;
    u32 treeFills;
};
BattleServiceCalls *BattleServices_GetCalls();
void BattleServices_ResetCalls();

void FieldSystem_SubmitBattleRecord(FieldSystem *fieldSystem, const u8 *rankingRecord, u32 result);
void TvData_RecordCatch(SaveData *save, const BattleSetup *setup);
// The wild creature of a fixed battle at slot 1; 0 when none could be made.
u32 WildEncounter_SetupFixedBattle(FieldSystem *fieldSystem, BattleSetup *setup, u32 species, u32 level);
// The tree's creature: species 1 at level 5 until the tree tables come.
u32 WildEncounter_SetupTreeBattle(FieldSystem *fieldSystem, BattleSetup *setup);
void *BattleRecording_CreateEmpty(u32 heapId);
void BattleRecording_Free();
void LinkRoom_OnBattleEnd(FieldSystem *fieldSystem);
void LinkBattleRecord_AddWin(SaveData *save);
void LinkBattleRecord_AddLoss(SaveData *save);
