#include "game/link/comm.h"

#include "game/system/records/system_data.h"
#include "game/link/comm_session.h"
#include "game/link/comm_state.h"
#include "game/link/comm_timing.h"
#include "game/link/comm_system.h"
#include "game/link/comm_wireless.h"

s32 Comm_Update()
{
    CommState_Update();
    CommSession_Update();
    CommSys_UpdateExchange();
    CommTiming_Update();
    CommState_CheckError();
    return 1;
}

bool Comm_IsLinkDown()
{
    return CommState_IsSafeToReset() != 0;
}

bool Comm_IsLinkActive()
{
    return CommWireless_IsActive() != 0 || CommSession_IsRunning();
}

bool Comm_IsVoiceTransferOn()
{
    return false;
}

s32 Comm_CheckOnlineSettings(u32 heapId)
{
    // No online library yet, so no stored settings to find broken.
    return 0;
}

bool Comm_IsLinkActiveForSave()
{
    return Comm_IsLinkActive();
}

u32 Comm_IsOnlineProfileValid(SaveData *save)
{
    const SystemData *system = save != nullptr ? SaveData_GetSystemData(save) : nullptr;
    return system != nullptr && SystemData_GetFirstProfileId(system) != 0 ? 1 : 0;
}
