/*
 * Counts calls to the battle's outside services in one shared record, which tests can read and
 * clear, and does no other work.
 */
#include "game/battle/battle_services_stand_ins.h"

namespace {

BattleServiceCalls sCalls;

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
    // Each submission overwrites this, so only the latest result can be read back.
    sCalls.lastSubmittedResult = result;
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

