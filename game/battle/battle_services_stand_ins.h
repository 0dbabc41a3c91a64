#pragma once
// Stands in for the services a battle's start and end call that later
// subsystems replace: the ranking records (the battle facilities) and the
// link room's return and battle record (the wireless link). They share
// one count of calls for tests, so they wait together beside the battle,
// which owes them no overworld header. Each is the least real work. The TV's catch
// topic is the overworld's (game/battle/battle_services_stand_ins.h).
//
// Sources: battle_services_stand_ins.cpp.
#include "zul/types.h"

struct FieldSystem;
struct SaveData;

struct BattleServiceCalls {
    u32 submitted;
    u32 lastSubmittedResult;
    u32 tvCatches;
    u32 linkRoomReturns;
    u32 linkWins;
    u32 linkLosses;
};
BattleServiceCalls *BattleServices_GetCalls();
void BattleServices_ResetCalls();

void FieldSystem_SubmitBattleRecord(FieldSystem *fieldSystem, const u8 *rankingRecord, u32 result);
void LinkRoom_OnBattleEnd(FieldSystem *fieldSystem);
void LinkBattleRecord_AddWin(SaveData *save);
void LinkBattleRecord_AddLoss(SaveData *save);
