/*
 * A process template whose three steps all finish when first called.
 */
#include "game/scenes/script_scene_apps.h"

namespace {

s32 StepDone(Process *, u32 *)
{
    return 1;
}

} // namespace

const ProcessTemplate FacilityHost_ProcessTemplate { StepDone, StepDone, StepDone, -1 };
