/*
 * Ends each step at once, reading nothing from its arguments.
 */
#include "game/online/online_connection.h"

namespace {

s32 StepDone(Process *, u32 *)
{
    return 1;
}

} // namespace

const ProcessTemplate OnlineClub_ProcessTemplate = { StepDone, StepDone, StepDone, -1 };
