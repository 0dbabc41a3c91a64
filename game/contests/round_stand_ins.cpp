// The dance round's stand-in until it is built: it marks itself as the
// running round and ends in its first frame, leaving the scores as they are
// (or as the tests' seam sets them). The seam lives here for the rounds that
// call it.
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

s32 BeginDance(Process *process, u32 *)
{
    return Begin(process, CONTEST_ROUND_DANCE);
}

s32 EndAtOnce(Process *, u32 *)
{
    return 1;
}

s32 Leave(Process *process, u32 *)
{
    auto *manager = static_cast<ContestManager *>(Process_GetArgs(process));
    if (manager != nullptr) {
        manager->roundWork = nullptr;
    }
    return 1;
}

} // namespace

const ProcessTemplate ContestDanceRound = { BeginDance, EndAtOnce, Leave, -1 };

void ContestRounds_SetSeam(ContestRoundSeam seam)
{
    sSeam = seam;
}

ContestRoundSeam ContestRounds_GetSeam()
{
    return sSeam;
}
