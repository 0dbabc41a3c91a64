#include "game/link/comm.h"

s32 Comm_Update()
{
    return 1;
}

bool Comm_IsLinkDown()
{
    return true;
}

bool Comm_IsLinkActive()
{
    return !Comm_IsLinkDown();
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
