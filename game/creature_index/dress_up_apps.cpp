/*
 * Gives the photo viewer process one shared step, which just returns 1.
 */
#include "game/creature_index/dress_up_apps.h"

namespace {

s32 StepDone(Process *, u32 *)
{
    return 1;
}

} // namespace

const ProcessTemplate PhotoViewer_ProcessTemplate { StepDone, StepDone, StepDone, -1 };
