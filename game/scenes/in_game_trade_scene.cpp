/*
 * Counts each start and keeps the process's argument pointer as given; all three steps return 1,
 * so the scene ends without drawing or changing anything.
 */
#include "game/scenes/in_game_trade_scene.h"

namespace {

u32 sStarts = 0;
const void *sLastArgs = nullptr;

s32 Init(Process *process, u32 *)
{
    sStarts++;
    sLastArgs = Process_GetArgs(process);
    return 1;
}

s32 Main(Process *, u32 *)
{
    return 1;
}

s32 Exit(Process *, u32 *)
{
    return 1;
}

} // namespace

const ProcessTemplate InGameTradeScene_ProcessTemplate { Init, Main, Exit, -1 };

u32 InGameTradeScene_GetStartCount()
{
    return sStarts;
}

const void *InGameTradeScene_GetLastArgs()
{
    return sLastArgs;
}
