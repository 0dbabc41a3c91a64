// The tests' seam into the rounds: a test sets it to give the scores a
// round would, and the rounds that offer it call it.
#include "game/contests/contest.h"

namespace {

ContestRoundSeam sSeam;

} // namespace

void ContestRounds_SetSeam(ContestRoundSeam seam)
{
    sSeam = seam;
}

ContestRoundSeam ContestRounds_GetSeam()
{
    return sSeam;
}
