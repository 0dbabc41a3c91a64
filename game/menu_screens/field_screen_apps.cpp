/*
 * Supplies the records process: its main step sets ran in any arguments given and finishes in one
 * call, like its other steps.
 */
#include "game/menu_screens/field_screen_apps.h"

#include "game/system/memory/heap.h"

namespace {

s32 StepDone(Process *, u32 *)
{
    return 1;
}

s32 FacilityRecordsMain(Process *process, u32 *)
{
    if (auto *args = static_cast<FacilityRecordsArgs *>(Process_GetArgs(process)); args != nullptr) {
        args->ran = 1;
    }
    return 1;
}

} // namespace

const ProcessTemplate FacilityRecords_ProcessTemplate { StepDone, FacilityRecordsMain, StepDone, -1 };
