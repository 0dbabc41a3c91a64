/*
 * Supplies a record mixing process whose three steps do nothing but return 1.
 */
#include "game/link/link_apps.h"

namespace {

s32 StepDone(Process *, u32 *)
{
    return 1;
}

} // namespace

const ProcessTemplate RecordMixing_ProcessTemplate { StepDone, StepDone, StepDone, -1 };
