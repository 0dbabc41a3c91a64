/*
 * Each callback of the news board's process returns 1 at once.
 */
#include "game/minigames/lobby_attractions.h"

namespace {

s32 EndAtOnce(Process *, u32 *)
{
    return 1;
}

} // namespace

const ProcessTemplate NewsBoard_ProcessTemplate = { EndAtOnce, EndAtOnce, EndAtOnce, -1 };
