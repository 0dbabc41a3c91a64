// Stand-ins of the contest's four applications until each round is built:
// each marks itself as the running round and ends in its first frame; the
// rounds leave the scores as they are, the results place the slots by
// condition points (the higher first, a tie to the lower slot).
#include "game/contests/contest.h"

#include "game/system/memory/process.h"

namespace {

ContestRoundSeam sSeam;

s32 Begin(Process *process, ContestRoundKind kind)
{
    auto *manager = static_cast<ContestManager *>(Process_GetArgs(process));
    if (manager != nullptr) {
        manager->roundWork = process;
        manager->roundKind = kind;
        if (sSeam != nullptr) {
            sSeam(manager, kind);
        }
    }
    return 1;
}

s32 BeginVisual(Process *process, u32 *)
{
    return Begin(process, CONTEST_ROUND_VISUAL);
}

s32 BeginDance(Process *process, u32 *)
{
    return Begin(process, CONTEST_ROUND_DANCE);
}

s32 BeginActing(Process *process, u32 *)
{
    return Begin(process, CONTEST_ROUND_ACTING);
}

s32 BeginResults(Process *process, u32 *)
{
    return Begin(process, CONTEST_ROUND_RESULTS);
}

s32 EndAtOnce(Process *, u32 *)
{
    return 1;
}

void PlaceByCondition(ContestManager *manager)
{
    for (u32 i = 0; i < CONTEST_SLOTS; i++) {
        u8 ahead = 0;
        for (u32 j = 0; j < CONTEST_SLOTS; j++) {
            const s16 mine = manager->scores[i].condition;
            const s16 theirs = manager->scores[j].condition;
            ahead += theirs > mine || (theirs == mine && j < i) ? 1 : 0;
        }
        manager->scores[i].placing = ahead;
    }
}

s32 Leave(Process *process, u32 *)
{
    auto *manager = static_cast<ContestManager *>(Process_GetArgs(process));
    if (manager != nullptr) {
        if (manager->roundKind == CONTEST_ROUND_RESULTS) {
            PlaceByCondition(manager);
        }
        manager->roundWork = nullptr;
    }
    return 1;
}

} // namespace

const ProcessTemplate ContestVisualRound = { BeginVisual, EndAtOnce, Leave, -1 };
const ProcessTemplate ContestDanceRound = { BeginDance, EndAtOnce, Leave, -1 };
const ProcessTemplate ContestActingRound = { BeginActing, EndAtOnce, Leave, -1 };
const ProcessTemplate ContestResults = { BeginResults, EndAtOnce, Leave, -1 };

s32 Contest_GetVisualHearts(const ContestManager *, u32)
{
    return 0;
}

s32 Contest_GetVisualBonus(const ContestManager *, u32)
{
    return 0;
}

void ContestRounds_SetSeam(ContestRoundSeam seam)
{
    sSeam = seam;
}
