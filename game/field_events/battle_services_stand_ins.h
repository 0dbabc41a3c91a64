#pragma once
// The services the overworld's battle starts call into that are not built
// yet: the ranking records, the TV's catch topic, the battle recorder and
// the link room's return and battle record. Each is the least real work and
// counts its calls for tests. Built already: the roamers after a battle
// (encounter_hooks.h), the park's battle end (migration_park.h) and
// the fixed and tree battles' fills (wild_creatures.h).
//
// Sources: battle_services_stand_ins.cpp.
#include "game/field_events/migration_park.h"
#include "game/field_events/encounter_hooks.h"
#include "game/field_events/wild_creatures.h"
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
};
BattleServiceCalls *BattleServices_GetCalls();
void BattleServices_ResetCalls();

void FieldSystem_SubmitBattleRecord(FieldSystem *fieldSystem, const u8 *rankingRecord, u32 result);
void TvData_RecordCatch(SaveData *save, const BattleSetup *setup);
void *BattleRecording_CreateEmpty(u32 heapId);
void BattleRecording_Free();
void LinkRoom_OnBattleEnd(FieldSystem *fieldSystem);
void LinkBattleRecord_AddWin(SaveData *save);
void LinkBattleRecord_AddLoss(SaveData *save);
