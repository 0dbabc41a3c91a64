#include "game/minigames/minigame_apps.h"

#include "game/system/memory/heap.h"

struct GroupExchangeHost {
    SaveData *save;
};

namespace {

struct SlotMachineResult {
    bool set;
    u32 coins;
    u32 bestStreak;
};

SlotMachineResult sSlotResult;

s32 StepDone(Process *, u32 *)
{
    return 1;
}

s32 SlotMachineMain(Process *process, u32 *)
{
    auto *args = static_cast<SlotMachineArgs *>(Process_GetArgs(process));
    if (args != nullptr && sSlotResult.set) {
        if (args->coins != nullptr) {
            *args->coins = sSlotResult.coins;
        }
        args->bestStreak = sSlotResult.bestStreak;
    }
    sSlotResult = {};
    return 1;
}

s32 MixerMain(Process *process, u32 *)
{
    if (auto *args = static_cast<BerryMixerArgs *>(Process_GetArgs(process)); args != nullptr) {
        args->ran = 1;
    }
    return 1;
}

} // namespace

const ProcessTemplate SlotMachine_ProcessTemplate { StepDone, SlotMachineMain, StepDone, -1 };

void SlotMachine_SetStandInResult(u32 coins, u32 bestStreak)
{
    sSlotResult = { true, coins, bestStreak };
}

void SlotMachine_ClearStandInResult()
{
    sSlotResult = {};
}

const ProcessTemplate BerryMixer_ProcessTemplate { StepDone, MixerMain, StepDone, -1 };

GroupExchangeHost *GroupExchangeHost_New(u32 heapId, SaveData *save)
{
    auto *host = static_cast<GroupExchangeHost *>(Heap_AllocFromHead(heapId, sizeof(GroupExchangeHost)));
    if (host != nullptr) {
        host->save = save;
    }
    return host;
}

bool GroupExchangeHost_CheckFinished(GroupExchangeHost *host)
{
    if (host != nullptr) {
        Heap_Free(host);
    }
    return true;
}

void GroupExchangeHost_Free(GroupExchangeHost *host)
{
    if (host != nullptr) {
        Heap_Free(host);
    }
}
