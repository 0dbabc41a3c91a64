/*
 * Fills the screen's process template with three steps that each return 1 at once and hold no
 * work.
 */
#include "game/creature_index/index_screen.h"

namespace {

s32 StepDone(Process *, u32 *)
{
    return 1;
}

s32 Main(Process *process, u32 *)
{
    if (auto *args = static_cast<IndexScreenArgs *>(Process_GetArgs(process))) {
        args->ran = 1;
    }
    return 1;
}

} // namespace

const ProcessTemplate IndexScreen_ProcessTemplate { StepDone, Main, StepDone, -1 };
