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
// Each player's inputs (the last position written + 1) at most 320, or no
// recording.
bool BattleRecording_FitsLimits();
// The stored video slot: no video is stored yet, so the out value is 0
// (empty) for every slot, unless the test seam says slot 0 holds one (1);
// the result is 1 (read).
u32 BattleRecording_CheckStoredSlot(SaveData *save, u32 heapId, u32 *out, u32 slot);
void BattleRecording_SetStoredVideo(bool stored);
// One step of writing the recording into the saved game: 3 (not saved)
// until the recorder stores videos; the test seam's answer instead when
// set (2 saved, 0 go on). Counts the calls.
u32 BattleRecording_SaveStep(SaveData *save, u32 videoKind, u32 valueA, u32 valueB, u16 *progress, u16 *out);
void BattleRecording_SetSaveAnswer(u32 answer); // 0xFFFFFFFF: the stand-in's 3
u32 BattleRecording_CountSaveSteps(bool reset);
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
