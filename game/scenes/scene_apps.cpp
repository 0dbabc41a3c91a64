#include "game/scenes/scene_apps.h"

namespace {

s32 StepDone(Process *, u32 *)
{
    return 1;
}

s32 HallOfFameEntered(Process *, u32 *)
{
    return 1;
}

s32 CreditsRolled(Process *, u32 *)
{
    return 1;
}

} // namespace

const ProcessTemplate HallOfFameViewer_ProcessTemplate { StepDone, StepDone, StepDone, -1 };
const ProcessTemplate HallOfFameApp_ProcessTemplate { StepDone, HallOfFameEntered, StepDone, -1 };
const ProcessTemplate CreditsApp_ProcessTemplate { StepDone, CreditsRolled, StepDone, -1 };
