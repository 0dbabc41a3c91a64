/*
 * Runs the reception that brings two players together, then records the link room they enter. A
 * start call fills the single reception record through Open, and repeated polls move it on until a
 * result closes it. Host and guest share that record and the same Poll, so one reception exists at
 * a time. The save must be set before a start, because Open hands it to the link's starters.
 */
#include "game/link/link_room.h"

#include "game/link/comm.h"
#include "game/link/comm_info.h"
#include "game/link/comm_session.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_timing.h"
#include "game/link/comm_wireless.h"

namespace {

// A sent own info not back as final after this many polls goes again.
constexpr u32 kInfoResendPolls = 60;

LinkReception sReception;
SaveData *sSave;
// The reception runs the real link (not an older session or attached peer).
bool sLive;
u32 sSincePolled;

struct LinkRoom {
    bool running;
    u32 players;
    u32 ownDirection;
};

LinkRoom sRoom;

void Open(bool host, u32 kind, u32 a, u32 b)
{
    sReception = { 1, host ? 1u : 0u, kind, a, b, 0 };
    // Decided once per start and kept: the link that Open itself starts must not change how later
    // polls behave.
    sLive = !CommSession_IsRunning() && !Comm_IsPeerAttached() && CommSys_Exists() == 0 && kind <= COMM_SERVICE_TYPE_MAX;
    sSincePolled = 0;
    if (!sLive) {
        return;
    }
    if (host) {
        CommState_StartParent(sSave, kind, 0, nullptr);
    } else {
        CommState_StartChild(sSave, kind, 0, nullptr);
    }
}

// The real link: the guest joins the first parent it finds; each sends its
// info once running and the host relays the list; both infos decide.
u32 PollLive()
{
    if (CommState_GetState() == CommStateId::ChildScan && CommWireless_CountFoundParents() != 0) {
        CommState_ConnectToParent(CommWireless_GetFoundParentSlot(0));
        return 0;
    }
    if (CommState_IsLinkRunning() == 0 || Comm_GetConnectedCount() < 2) {
        return 0;
    }
    const u32 own = Comm_GetCurrentNetId();
    // The counter is tested before it grows, so the info goes out on the first such poll and then
    // again at the 60th and 120th after it. Counting stops once the own info is final.
    if (CommInfo_GetState(own) != COMM_INFO_FINAL && sSincePolled++ % kInfoResendPolls == 0) {
        CommInfo_SendOwnInfo();
    }
    if (own == 0) {
        CommInfo_RelayAll();
    }
    // Both entries need only be filled, not final.
    if (CommInfo_GetState(0) == COMM_INFO_EMPTY || CommInfo_GetState(1) == COMM_INFO_EMPTY) {
        return 0;
    }
    sReception.open = 0;
    sReception.result = LINK_RECEPTION_INFOS;
    return sReception.result;
}

u32 Poll()
{
    // A closed reception keeps answering with its stored result, so polling again is harmless;
    // before any start that is 0.
    if (sReception.open == 0) {
        return sReception.result;
    }
    if (sLive) {
        return PollLive();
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

void LinkReception_SetSaveData(SaveData *save)
{
    sSave = save;
}

const LinkReception *LinkReception_Get()
{
    return &sReception;
}

void LinkRoom_Start()
{
    CommState_SetErrorCheck(1, 1);
    if (CommState_Exists() == 0) {
        return;
    }
    sRoom.running = true;
    // A snapshot: players who come or go later do not change this count.
    sRoom.players = Comm_GetConnectedCount();
    CommTiming_StartSync(LINK_ROOM_START_SYNC);
}

void LinkRoom_Leave()
{
    if (!sRoom.running) {
        return;
    }
    CommState_SetErrorCheck(0, 0);
    // Also resets the player count and the own direction. With running now false, a second leave
    // returns early instead of ending the link state twice.
    sRoom = {};
    CommState_End();
}

void LinkRoom_LeaveSynced()
{
    if (!sRoom.running) {
        return;
    }
    CommTiming_StartSync(LINK_ROOM_LEAVE_SYNC);
    sRoom = {};
    CommState_End();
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
