#pragma once
// Stands in for the services a battle's start and end call that later
// subsystems replace: the ranking records (the battle facilities), the
// battle recorder (the recorder and battle video) and the link room's
// return and battle record (the wireless link). They share one count of
// calls for tests, so they wait together beside the battle, which owes
// them no overworld header. Each is the least real work. The TV's catch
// topic is the overworld's (game/battle/battle_services_stand_ins.h).
//
// The current battle recording keeps only the recorded inputs (4 x 1,024
// bytes, positions past that are dropped and read 0) and the setup's
// header words the battle stores into it; the recorder subsystem replaces
// it with the save's recording.
//
// Sources: battle_services_stand_ins.cpp.
#include "zul/types.h"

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
void *BattleRecording_CreateEmpty(u32 heapId);
void BattleRecording_Free();
// Whether a recording was made and not yet freed.
bool BattleRecording_Exists();
void BattleRecording_SetInput(u32 battler, u32 position, u8 value);
u8 BattleRecording_GetInput(u32 battler, u32 position);
void BattleRecording_ClearInputs();
// The setup's type, seed and recording flags; counts the stores.
void BattleRecording_StoreSetup(u32 battleType, u32 randomSeed, u32 recordFlags);
struct BattleRecordingHeader {
    u32 stores;
    u32 battleType;
    u32 randomSeed;
    u32 recordFlags;
    u32 playerValues[4]; // each link player's start-up value
};
const BattleRecordingHeader *BattleRecording_GetHeader();
// A link id above 3 is ignored.
void BattleRecording_SetPlayerValue(u32 netId, u32 value);
void LinkRoom_OnBattleEnd(FieldSystem *fieldSystem);
void LinkBattleRecord_AddWin(SaveData *save);
void LinkBattleRecord_AddLoss(SaveData *save);
