#include "game/link/comm_state.h"

u32 CommState_GetErrorKind()
{
    return 0;
}

s32 CommState_BeginExit()
{
    return 1;
}

s32 CommState_IsOnlineService()
{
    return 0;
}

u32 CommState_GetServiceType()
{
    return 0;
}
