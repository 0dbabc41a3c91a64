#include "game/battle/battle_services_stand_ins.h"

namespace {

BattleServiceCalls sCalls;
constexpr u32 kInputsPerBattler = 1'024;
u8 sInputs[4][kInputsPerBattler];
BattleRecordingHeader sHeader;
bool sRecordingOpen;
u32 sInputCounts[4];
constexpr u32 kStoredVideoInputLimit = 320;
constexpr u32 kSaveNotStored = 3;
u32 sSaveAnswer = 0xFFFF'FFFF;
u32 sSaveSteps;
bool sStoredVideo;

} // namespace

BattleServiceCalls *BattleServices_GetCalls()
{
    return &sCalls;
}

void BattleServices_ResetCalls()
{
    sCalls = {};
}

void FieldSystem_SubmitBattleRecord(FieldSystem *, const u8 *, u32 result)
{
    sCalls.submitted++;
    sCalls.lastSubmittedResult = result;
}

void *BattleRecording_CreateEmpty(u32)
{
    sCalls.recordingsCreated++;
    sRecordingOpen = true;
    return nullptr;
}

void BattleRecording_Free()
{
    sCalls.recordingsFreed++;
    sRecordingOpen = false;
}

bool BattleRecording_Exists()
{
    return sRecordingOpen;
}

void LinkRoom_OnBattleEnd(FieldSystem *)
{
    sCalls.linkRoomReturns++;
}

void LinkBattleRecord_AddWin(SaveData *)
{
    sCalls.linkWins++;
}

void LinkBattleRecord_AddLoss(SaveData *)
{
    sCalls.linkLosses++;
}

void BattleRecording_SetInput(u32 battler, u32 position, u8 value)
{
    if (battler < 4 && position < kInputsPerBattler) {
        sInputs[battler][position] = value;
        if (position + 1 > sInputCounts[battler]) {
            sInputCounts[battler] = position + 1;
        }
    }
}

u8 BattleRecording_GetInput(u32 battler, u32 position)
{
    return battler < 4 && position < kInputsPerBattler ? sInputs[battler][position] : 0;
}

void BattleRecording_ClearInputs()
{
    for (auto &row : sInputs) {
        for (u8 &input : row) {
            input = 0;
        }
    }
    for (u32 &count : sInputCounts) {
        count = 0;
    }
    sHeader = {};
}

void BattleRecording_StoreSetup(u32 battleType, u32 randomSeed, u32 recordFlags)
{
    sHeader.stores++;
    sHeader.battleType = battleType;
    sHeader.randomSeed = randomSeed;
    sHeader.recordFlags = recordFlags;
}

void BattleRecording_SetPlayerValue(u32 netId, u32 value)
{
    if (netId < 4) {
        sHeader.playerValues[netId] = value;
    }
}

const BattleRecordingHeader *BattleRecording_GetHeader()
{
    return &sHeader;
}

bool BattleRecording_FitsLimits()
{
    if (!sRecordingOpen) {
        return true;
    }
    for (u32 count : sInputCounts) {
        if (count > kStoredVideoInputLimit) {
            return false;
        }
    }
    return true;
}

u32 BattleRecording_CheckStoredSlot(SaveData *, u32, u32 *out, u32 slot)
{
    if (out != nullptr) {
        *out = sStoredVideo && slot == 0 ? 1 : 0;
    }
    return 1;
}

void BattleRecording_SetStoredVideo(bool stored)
{
    sStoredVideo = stored;
}

u32 BattleRecording_SaveStep(SaveData *, u32, u32, u32, u16 *, u16 *)
{
    sSaveSteps++;
    return sSaveAnswer != 0xFFFF'FFFF ? sSaveAnswer : kSaveNotStored;
}

void BattleRecording_SetSaveAnswer(u32 answer)
{
    sSaveAnswer = answer;
}

u32 BattleRecording_CountSaveSteps(bool reset)
{
    const u32 steps = sSaveSteps;
    if (reset) {
        sSaveSteps = 0;
    }
    return steps;
}
