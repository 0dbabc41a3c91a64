/*
 * Ends the room's process in its first main step, copying the stored result into the arguments, if
 * given, and then clearing it for later runs.
 */
#include "game/online/online_battle_room.h"

namespace {

u8 sResult;

s32 StepDone(Process *, u32 *)
{
    return 1;
}

s32 RoomMain(Process *process, u32 *)
{
    if (auto *args = static_cast<OnlineBattleRoomArgs *>(Process_GetArgs(process)); args != nullptr) {
        args->result = sResult;
    }
    sResult = 0;
    return 1;
}

} // namespace

const ProcessTemplate OnlineBattleRoom_ProcessTemplate { StepDone, RoomMain, StepDone, -1 };

void OnlineBattleRoom_SetStandInResult(u8 result)
{
    sResult = result;
}
