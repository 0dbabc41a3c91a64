/*
 * Two process templates sharing init and exit steps; each has its own main, which also returns 1
 * immediately.
 */
#include "game/scenes/ship_scenes.h"

namespace {

s32 Done(Process *, u32 *)
{
    return 1;
}

s32 FirstMain(Process *, u32 *)
{
    return 1;
}

s32 SecondMain(Process *, u32 *)
{
    return 1;
}

} // namespace

const ProcessTemplate ShipScene_FirstProcessTemplate { Done, FirstMain, Done, -1 };
const ProcessTemplate ShipScene_SecondProcessTemplate { Done, SecondMain, Done, -1 };
