/*
 * Ends on its first main step, copying a preset result into the caller's arguments and clearing it
 * even when there are none.
 */
#include "game/storage/storage_box.h"

namespace {

u32 sResult;

s32 StepDone(Process *, u32 *)
{
    return 1;
}

s32 Main(Process *process, u32 *)
{
    if (auto *args = static_cast<StorageBoxArgs *>(Process_GetArgs(process)); args != nullptr) {
        args->result = sResult;
    }
    sResult = 0;
    return 1;
}

} // namespace

const ProcessTemplate StorageBox_ProcessTemplate { StepDone, Main, StepDone, -1 };

void StorageBox_SetStandInResult(u32 result)
{
    sResult = result;
}
