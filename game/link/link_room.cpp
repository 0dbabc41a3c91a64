#include "game/link/link_room.h"

#include "game/link/comm.h"
#include "game/link/comm_state.h"
#include "game/link/comm_timing.h"

namespace {

LinkReception sReception;

struct LinkRoom {
    bool running;
    u32 players;
    u32 ownDirection;
};

LinkRoom sRoom;

void Open(bool host, u32 kind, u32 a, u32 b)
{
    sReception = { 1, host ? 1u : 0u, kind, a, b, 0 };
}

u32 Poll()
{
    if (sReception.open == 0) {
        return sReception.result;
    }
    sReception.result = Comm_GetConnectedCount() >= 2 ? LINK_RECEPTION_LINKED : LINK_RECEPTION_NOBODY;
    sReception.open = 0;
    return sReception.result;
}

} // namespace

void LinkReception_StartHost(FieldSystem *, u32 kind, u32 a, u32 b)
{
    Open(true, kind, a, b);
}

void LinkReception_StartGuest(FieldSystem *, u32 kind, u32 a, u32 b)
{
    Open(false, kind, a, b);
}

u32 LinkReception_PollHost()
{
    return Poll();
}

u32 LinkReception_PollGuest()
{
    return Poll();
}

const LinkReception *LinkReception_Get()
{
    return &sReception;
}

void LinkRoom_Start()
{
    CommState_SetErrorCheck(1);
    if (CommState_Exists() == 0) {
        return;
    }
    sRoom.running = true;
    sRoom.players = Comm_GetConnectedCount();
    CommTiming_StartSync(LINK_ROOM_START_SYNC);
}

void LinkRoom_Leave()
{
    if (!sRoom.running) {
        return;
    }
    CommState_SetErrorCheck(0);
    sRoom = {};
    CommState_EnterShutdown();
}

void LinkRoom_LeaveSynced()
{
    if (!sRoom.running) {
        return;
    }
    CommTiming_StartSync(LINK_ROOM_LEAVE_SYNC);
    sRoom = {};
    CommState_EnterShutdown();
}

void LinkRoom_SetPlayerDirection(u32 direction)
{
    sRoom.ownDirection = direction;
}

bool LinkRoom_IsRunning()
{
    return sRoom.running;
}

u32 LinkRoom_GetPlayerCount()
{
    return sRoom.players;
}

u32 LinkRoom_GetOwnDirection()
{
    return sRoom.ownDirection;
}
