#include "game/field_events/battle_services_stand_ins.h"

#include "game/data/creature.h"
#include "game/data/creature_init.h"
#include "game/field/battle_setup.h"

namespace {

constexpr u32 kTreeSpecies = 1;
constexpr u32 kTreeLevel = 5;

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

void TvData_RecordCatch(SaveData *, const BattleSetup *)
{
    sCalls.tvCatches++;
}

u32 WildEncounter_SetupFixedBattle(FieldSystem *, BattleSetup *setup, u32 species, u32 level)
{
    CreatureRecord creature;
    Creature_Init(&creature, species, level, CREATURE_IVS_RANDOM, 0, 0, CREATURE_OWNER_ID_NONE, 0);
    return BattleSetup_AddCreatureToParty(setup, &creature, 1);
}

u32 WildEncounter_SetupTreeBattle(FieldSystem *fieldSystem, BattleSetup *setup)
{
    sCalls.treeFills++;
    setup->specialFlags |= BATTLE_SPECIAL_TREE;
    return WildEncounter_SetupFixedBattle(fieldSystem, setup, kTreeSpecies, kTreeLevel);
}

void *BattleRecording_CreateEmpty(u32)
{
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
