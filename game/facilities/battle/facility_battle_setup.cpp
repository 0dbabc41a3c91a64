/*
 * Turns a facility's plan for one battle into a BattleSetup, through a table of calls registered
 * from outside. Register the table first: without its six building calls FacilityBattle_Build logs
 * and returns null. Build fills slots 0 and 1, and in a linked battle also the partner's trainer
 * info and slot 3. The caller owns the setup and hands it back through FacilityBattle_Free.
 */
#include "game/facilities/battle/facility_battle.h"

#include "game/data/storage/party.h"
#include "game/facilities/engine/facility_script.h"
#include "game/facilities/records/facility_trainer.h"
#include "game/field/battles/battle_setup.h"
#include "game/link/comm_command.h"
#include "game/link/comm_info.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"

#include <algorithm>

namespace {

const FacilityBattleCalls *sCalls;

bool CallsComplete()
{
    return sCalls != nullptr && sCalls->newSetup != nullptr && sCalls->freeSetup != nullptr
        && sCalls->initFromSave != nullptr && sCalls->addCreature != nullptr
        && sCalls->setPlayerSideTrainers != nullptr && sCalls->setFacilityTrainer != nullptr;
}

void AddCreatures(BattleSetup *s, Party *from, u32 first, u32 count, u32 slot)
{
    // The party is sized for count even when the source is null or shorter. The loop then stops at
    // the last creature the source has, so the slot may hold fewer than planned.
    Party_InitWithCapacity(s->parties[slot], count);
    const u32 have = from != nullptr ? Party_GetCount(from) : 0;
    for (u32 i = first; i < first + count && i < have; ++i) {
        sCalls->addCreature(s, Party_GetCreature(from, i), slot);
    }
}

void SetTrainer(BattleSetup *s, u16 trainerId, int slot)
{
    // Zeroed first, so a trainer that fails to load still reaches the call as defined data. The
    // loaded block is freed at once because only the trainer record is passed on.
    FacilityTrainer trainer {};
    FacilityTrainerData *data = FacilityTrainer_Load(&trainer, trainerId, FACILITY_BATTLE_HEAP, FACILITY_TRAINER_ARCHIVE);
    if (data != nullptr) {
        Heap_Free(data);
    }
    sCalls->setFacilityTrainer(s, &trainer, 0, slot, FACILITY_BATTLE_HEAP);
}

} // namespace

void FacilityBattle_RegisterCalls(const FacilityBattleCalls *calls)
{
    sCalls = calls;
}

const FacilityBattleCalls *FacilityBattle_GetCalls()
{
    return sCalls;
}

BattleSetup *FacilityBattle_Build(const FacilityAppArgs *args, const FacilityBattlePlan *plan)
{
    if (!CallsComplete() || args == nullptr || plan == nullptr || args->save == nullptr) {
        Facility_Log("no battle set-up can be built here");
        return nullptr;
    }
    BattleSetup *s = sCalls->newSetup(FACILITY_BATTLE_HEAP, plan->battleType);
    if (s == nullptr) {
        Facility_Log("no room for a facility battle");
        return nullptr;
    }
    sCalls->initFromSave(s, args->save, args->mapId, static_cast<JournalPage *>(args->journalPage),
        static_cast<BagCursor *>(args->bagCursor), args->battleExtraState);
    // Written after initFromSave so that the plan's background stands, whatever that call put
    // there.
    s->background = plan->background;
    s->terrain = plan->background;
    AddCreatures(s, plan->players, plan->playerFirst, plan->playerCount, 0);
    sCalls->setPlayerSideTrainers(s);
    SetTrainer(s, plan->trainerIds[0], 1);
    for (BattleTrainer &t : s->trainers) {
        t.data.aiFlags = plan->aiFlags;
    }
    AddCreatures(s, plan->opponents, 0, plan->opponentCount, 1);
    if (plan->linked) {
        sCalls->setPlayerSideTrainers(s);
        // Net ids are 0 and 1 here, so 1 minus the own id names the other player.
        const TrainerInfo *partner = CommInfo_GetPlayerProfile(1 - Comm_GetCurrentNetId());
        if (partner != nullptr && s->trainerInfos[2] != nullptr) {
            TrainerInfo_Copy(partner, s->trainerInfos[2]);
        }
        SetTrainer(s, plan->trainerIds[1], 3);
        // The loop above ran before slot 3's trainer was filled, so its flags are written again.
        s->trainers[3].data.aiFlags = plan->aiFlags;
        // The second trainer's creatures follow the first's in the same party: with opponentCount
        // 1, slot 1 takes index 0 and slot 3 index 1.
        AddCreatures(s, plan->opponents, plan->opponentCount, plan->opponentCount, 3);
    }
    return s;
}

void FacilityBattle_Free(BattleSetup *setup)
{
    if (setup != nullptr && sCalls != nullptr && sCalls->freeSetup != nullptr) {
        sCalls->freeSetup(setup);
    }
}

// The registered test decides when there is one. Otherwise every result but the two lost ones
// counts as a win.
bool FacilityBattle_IsWin(u32 result)
{
    return sCalls != nullptr && sCalls->isNotLoss != nullptr ? sCalls->isNotLoss(result)
                                                              : result != BATTLE_RESULT_LOST && result != BATTLE_RESULT_DRAW_LOST;
}
