#include "game/link/comm_state.h"

#include "game/link/comm_session.h"

u32 CommState_GetErrorKind()
{
    return 0;
}

s32 CommState_BeginExit()
{
    // The fatal screen waits for the link to go down: a running session
    // leaves at the link's next frame.
    if (!CommSession_IsRunning()) {
        return 1;
    }
    CommState_EnterShutdown();
    return 0;
}

s32 CommState_IsOnlineService()
{
    return 0;
}
