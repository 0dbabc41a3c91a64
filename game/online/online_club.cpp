/*
 * Copies the arguments, when the process has them, into a module-wide record during init, then
 * lets each step end at once.
 */
#include "game/online/online_club.h"

namespace {

OnlineClubArgs sLast;

s32 ClubInit(Process *process, u32 *)
{
    if (const auto *args = static_cast<const OnlineClubArgs *>(Process_GetArgs(process))) {
        sLast = *args;
    }
    return 1;
}

s32 StepDone(Process *, u32 *)
{
    return 1;
}

} // namespace

const ProcessTemplate OnlineClubHost_ProcessTemplate = { ClubInit, StepDone, StepDone, -1 };

OnlineClubArgs OnlineClub_GetLastArgs()
{
    return sLast;
}
