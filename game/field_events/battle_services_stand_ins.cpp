/*
 * Raises one shared set of counters on each service call, so a test can reset it, run a battle and
 * read what was called.
 */
#include "game/field_events/battle_services_stand_ins.h"

#include "game/data/party.h"
#include "game/field/battle_setup.h"
#include "game/field_effects/tv_topics.h"
#include "game/system/save/save_data.h"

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
    sCalls.lastSubmittedResult = result;
}

void TvData_RecordCatch(SaveData *save, const BattleSetup *setup)
{
    sCalls.tvCatches++;
    // The call is counted even when a pointer is null; just the TV topic is left out then.
    if (save != nullptr && setup != nullptr && setup->parties[1] != nullptr) {
        TvWatch_AddCatchingZoneCatch(SaveData_GetTvData(save), Party_GetCreature(setup->parties[1], 0));
    }
}

void *BattleRecording_CreateEmpty(u32)
{
    // Null is the normal answer here, so callers must cope without a recording.
    sCalls.recordingsCreated++;
    return nullptr;
}

void BattleRecording_Free()
{
    sCalls.recordingsFreed++;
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
