// Opening facility D's screens and taking their results. Command 164's
// template has no steps at all.
#include "game/facilities/d/facility_d.h"
#include "game/facilities/d/facility_d_party_screen.h"

#include "game/facilities/battle/facility_battle.h"
#include "game/facilities/engine/facility_script.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"

#include <algorithm>
#include <cstring>
#include <iterator>

const ProcessTemplate FacilityDEmptyScreen_ProcessTemplate = { nullptr, nullptr, nullptr, -1 };

// Link modes leave with 4, the others with 3.
u16 FacilityD_GetScreenExit(u8 mode)
{
    return Facility_IsLinkMode(mode) ? 4 : 3;
}

// One result fills the whole screenResults array, so a reader gets the same answer at whichever
// index it looks.
void FacilityDChallenge_TakeScreenResults(FacilityDChallenge *d, const FacilityDScreenArgs *args)
{
    std::fill(std::begin(d->screenResults), std::end(d->screenResults), args->result);
    std::memcpy(d->arrays, args->arrays, sizeof d->arrays);
    d->partnerPoints = args->partnerPoints;
}

void FacilityDScreenArgs_OnScreenEnd(void *block)
{
    auto *args = static_cast<FacilityDScreenArgs *>(block);
    if (args == nullptr) {
        return;
    }
    // The challenge may have gone while the screen ran (153 from another
    // thread): only the live one takes the results.
    if (FacilityD_IsLive(args->challenge)) {
        FacilityDChallenge_TakeScreenResults(args->challenge, args);
    }
    // Freed whether or not the challenge took the results, because this callback is the block's
    // owner once the screen has ended.
    Heap_Free(args);
}

// Hands the screen a zeroed block of its own, freed again by FacilityDScreenArgs_OnScreenEnd.
// False comes back when the heap has no room.
bool FacilityD_OpenScreen(FacilitySystem *system, FacilityDChallenge *d, u8 kind)
{
    auto *args = static_cast<FacilityDScreenArgs *>(Heap_AllocFromHead(FACILITY_HEAP, sizeof(FacilityDScreenArgs)));
    if (args == nullptr) {
        Facility_Log("no room for facility D's screen");
        return false;
    }
    std::memset(args, 0, sizeof *args);
    args->save = FacilitySystem_GetArgs(system)->save;
    args->mode = d->mode;
    // The arrays are copied, so the screen's changes reach the challenge only through
    // FacilityDChallenge_TakeScreenResults. The party and opponents are passed as they stand in
    // the challenge.
    std::memcpy(args->arrays, d->arrays, sizeof args->arrays);
    args->party = d->party;
    args->opponents = d->opponents;
    args->challenge = d;
    args->partnerPoints = d->partnerPoints;
    // A kind that is neither party nor opponents gets the empty template, so the child app is
    // still started and its end callback still registered.
    const ProcessTemplate *screen = kind == FACILITY_D_SCREEN_PARTY ? &FacilityDPartyScreen_ProcessTemplate
        : kind == FACILITY_D_SCREEN_OPPONENTS                        ? &FacilityDOpponentScreen_ProcessTemplate
                                                                     : &FacilityDEmptyScreen_ProcessTemplate;
    return FacilitySystem_StartChildApp(system, screen, args, 0, FacilityDScreenArgs_OnScreenEnd);
}
