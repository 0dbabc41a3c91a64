// Facility B's screen until it has its own: it answers at once, the
// rental kind with rentals 0-2 (0-1 in the linked modes), the swap kind
// with no swap.
#include "game/facilities/b/facility_b.h"

#include "game/facilities/battle/facility_battle.h"
#include "game/facilities/engine/facility_script.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

s32 ScreenInit(Process *process, u32 *)
{
    auto *args = static_cast<FacilityBScreenArgs *>(Process_GetArgs(process));
    if (args == nullptr) {
        return 1;
    }
    std::fill(std::begin(args->results), std::end(args->results), 0);
    if (args->kind == FACILITY_B_SCREEN_SWAP) {
        args->results[0] = FACILITY_B_NO_SWAP;
        args->results[1] = FACILITY_B_NO_SWAP;
    } else {
        const u8 n = FacilityB_GetPartySize(args->mode);
        for (u8 i = 0; i < n; ++i) {
            args->results[i] = i;
        }
    }
    return 1;
}

s32 ScreenDone(Process *, u32 *)
{
    return 1;
}

} // namespace

const ProcessTemplate FacilityBScreen_ProcessTemplate = { ScreenInit, ScreenDone, ScreenDone, -1 };

u16 FacilityBScreenArgs_GetResult(const FacilityBScreenArgs *args, u32 index)
{
    if (args == nullptr || index >= FACILITY_B_RENTALS) {
        Debug_AssertFailed();
        return 0;
    }
    return args->results[index];
}

void FacilityB_StoreScreenResults(FacilityBChallenge *b, const FacilityBScreenArgs *args)
{
    for (u32 i = 0; i < FACILITY_B_RENTALS; ++i) {
        b->screenResults[i] = FacilityBScreenArgs_GetResult(args, i);
    }
}

void FacilityB_OnScreenEnd(void *block)
{
    auto *args = static_cast<FacilityBScreenArgs *>(block);
    if (args == nullptr) {
        return;
    }
    if (args->challenge != nullptr) {
        FacilityB_StoreScreenResults(args->challenge, args);
    }
    Heap_Free(args);
}

bool FacilityB_OpenScreen(FacilitySystem *system, FacilityBChallenge *b, u8 kind)
{
    auto *args = static_cast<FacilityBScreenArgs *>(Heap_AllocFromHead(FACILITY_HEAP, sizeof(FacilityBScreenArgs)));
    if (args == nullptr) {
        Facility_Log("no room for facility B's screen");
        return false;
    }
    std::memset(args, 0, sizeof *args);
    args->save = b->save;
    args->mode = b->mode;
    args->level = b->level;
    args->kind = kind;
    args->playerParty = b->playerParty;
    args->opponentParty = b->opponentParty;
    args->challenge = b;
    return FacilitySystem_StartChildApp(system, &FacilityBScreen_ProcessTemplate, args, 0, FacilityB_OnScreenEnd);
}
