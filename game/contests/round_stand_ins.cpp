// Stand-ins of the acting round and the results until each is built: each
// marks itself as the running round and ends in its first frame; the
// acting round leaves the scores as they are, the results place the
// slots by their visual score (hearts + bonus, the higher first), then by
// condition, a tie to the lower slot.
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

s32 VisualScore(const ContestManager *manager, u32 slot)
{
    return Contest_GetVisualHearts(manager, slot) + Contest_GetVisualBonus(manager, slot);
}

void PlaceByVisualScore(ContestManager *manager)
{
    for (u32 i = 0; i < CONTEST_SLOTS; i++) {
        u8 ahead = 0;
        for (u32 j = 0; j < CONTEST_SLOTS; j++) {
            const s32 mine = VisualScore(manager, i);
            const s32 theirs = VisualScore(manager, j);
            const s16 mineCondition = manager->scores[i].condition;
            const s16 theirCondition = manager->scores[j].condition;
            ahead += theirs > mine || (theirs == mine && theirCondition > mineCondition)
                    || (theirs == mine && theirCondition == mineCondition && j < i)
                ? 1
                : 0;
        }
        manager->scores[i].placing = ahead;
    }
}

s32 Leave(Process *process, u32 *)
{
    auto *manager = static_cast<ContestManager *>(Process_GetArgs(process));
    if (manager != nullptr) {
        if (manager->roundKind == CONTEST_ROUND_RESULTS) {
            PlaceByVisualScore(manager);
        }
        manager->roundWork = nullptr;
    }
    return 1;
}

} // namespace

const ProcessTemplate ContestActingRound = { BeginActing, EndAtOnce, Leave, -1 };
const ProcessTemplate ContestResults = { BeginResults, EndAtOnce, Leave, -1 };

void ContestRounds_SetSeam(ContestRoundSeam seam)
{
    sSeam = seam;
}
