/*
 * One callback serves for all three steps of the template and reports completion at once.
 */
#include "game/plaza_lobby/lobby_screens/lobby_screens.h"

namespace {

s32 EndAtOnce(Process *, u32 *)
{
    return 1;
}

} // namespace

const ProcessTemplate WorldClock_ProcessTemplate = { EndAtOnce, EndAtOnce, EndAtOnce, -1 };
