/*
 * Adapts the link layer's calls to the UndergroundLinkOps table and keeps one pointer to the table
 * in force, which UndergroundLink_Set swaps and UndergroundLink_Get reads afresh at each call.
 */
#include "game/underground/underground_link.h"

#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_wireless.h"

namespace {

// Entries are matched to the struct's fields by position, so both orders must change together; two
// neighbours of the same signature would swap places without a type error.
const UndergroundLinkOps kReal {
    [] { return Comm_IsLinkActive() ? 1u : 0u; },
    Comm_GetCurrentNetId,
    Comm_IsPlayerConnected,
    CommState_IsUndergroundConnected,
    [] { return CommWireless_IsParentLost() != 0 || Comm_HasError() != 0 ? 1u : 0u; },
    Comm_HasError,
    Comm_GetChildBitmap,
    Comm_GetSendRingFree,
    CommState_IsUndergroundSearching,
    [] { return CommWireless_IsActive() != 0 ? 0u : 1u; },
    [](SaveData *save) { CommState_StartUnderground(save); },
    CommState_EndUnderground,
    CommState_SetUndergroundQuiet,
    CommState_RestartUnderground,
    CommState_UndergroundToParent,
    CommState_StopUnderground,
    CommState_ResumeUnderground,
    CommState_SetUndergroundEntryClosed,
    Comm_SendCommand,
    Comm_SendServerCommand,
    CommInfo_SendOwnInfo,
    CommInfo_IsListReceived,
    CommInfo_GetPlayerProfile,
    CommInfo_GetState,
    CommInfo_SetFinal,
    CommState_SetServiceParam,
    CommInfo_RelayAll,
    Comm_QueueByRef,
    Comm_QueueBroadcastByRef,
    Comm_IsBroadcastQueued,
};

const UndergroundLinkOps *sOps = &kReal;

} // namespace

void UndergroundLink_Set(const UndergroundLinkOps *ops)
{
    // Only the pointer is kept, so the caller's table must stay alive until another one, or null,
    // is set.
    sOps = ops != nullptr ? ops : &kReal;
}

const UndergroundLinkOps &UndergroundLink_Get()
{
    return *sOps;
}
