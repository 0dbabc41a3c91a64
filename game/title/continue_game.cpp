/*
 * Applies the saved clock's penalty when the device or clock offset check fails, then queues the
 * field's continue process and ends on its first call.
 */
#include "game/title/continue_game.h"

#include "game/field/process/field_system.h"
#include "game/system/frame/main_loop.h"
#include "game/system/records/system_data.h"

namespace {

constexpr s32 kFieldOverlay = -1;

s32 ContinueGame_Main(Process *process, u32 *subState)
{
    SaveData *save = static_cast<MainArgs *>(Process_GetArgs(process))->saveData;
    const SystemData *system = SaveData_GetSystemData(save);
    // Both checks failing still costs one penalty, applied before the field takes over the save.
    if (SystemData_IsSameDevice(system) == 0 || SystemData_IsSameClockOffset(system) == 0) {
        SaveClock_ResetWithPenalty(SaveData_GetSaveClock(save));
    }
    Main_SetNextProcess(kFieldOverlay, &FieldProcess_ContinueTemplate);
    return 1;
}

} // namespace

const ProcessTemplate ContinueGame_ProcessTemplate = {
    nullptr,
    ContinueGame_Main,
    nullptr,
    -1,
};
