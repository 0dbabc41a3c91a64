/*
 * A credits process whose init, main and exit steps each report done immediately.
 */
#include "game/scenes/scene_apps.h"

namespace {

s32 StepDone(Process *, u32 *)
{
    return 1;
}

s32 CreditsRolled(Process *, u32 *)
{
    return 1;
}

} // namespace

const ProcessTemplate CreditsApp_ProcessTemplate { StepDone, CreditsRolled, StepDone, -1 };
