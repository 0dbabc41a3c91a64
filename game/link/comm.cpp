/*
 * Puts the link services behind a few plain calls. Comm_Update drives the state, session, exchange
 * and timing parts in a fixed order and ends with the error check. The questions about stored
 * settings and profile go to the online library, and the settings check loads the library's
 * overlay before its call and unloads it after.
 */
#include "game/link/comm.h"

#include "base/hlx_init.h"
#include "base/hlx_user_record.h"
#include "game/data/link/friend_roster.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/overlay.h"
#include "game/link/comm_session.h"
#include "game/link/comm_state.h"
#include "game/link/comm_timing.h"
#include "game/link/comm_system.h"
#include "game/link/comm_wireless.h"

#include <cstdint>

namespace {

// The online library's code, which the settings check needs loaded.
constexpr s32 kOnlineLibOverlay = 0;

} // namespace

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

void Overlay_LoadOnlineLib()
{
    Overlay_Load(kOnlineLibOverlay, OVERLAY_LOAD_ASYNC);
}

void Overlay_UnloadOnlineLib()
{
    Overlay_Unload(kOnlineLibOverlay);
}

void Overlay_LoadOnlineLibSecond()
{
    Overlay_Load(kOnlineLibOverlay, OVERLAY_LOAD_ASYNC);
}

void Overlay_UnloadOnlineLibSecond()
{
    Overlay_Unload(kOnlineLibOverlay);
}

s32 Comm_CheckOnlineSettings(u32 heapId)
{
    Overlay_LoadOnlineLib();
    Overlay_LoadOnlineLibSecond();
    // The library wants its work area on a 32-byte boundary.
    void *area = Heap_AllocFromHead(heapId, HLX_INIT_WORK_SIZE);
    // Without memory the answer stays 0, so a failed allocation is not reported as damaged
    // settings (2 or 3).
    s32 result = 0;
    if (area != nullptr) {
        const auto at = (reinterpret_cast<uintptr_t>(area) + 31) & ~static_cast<uintptr_t>(31);
        result = HLX_Init(reinterpret_cast<void *>(at));
        // The heap gets back the address it handed out, not the rounded one.
        Heap_Free(area);
    }
    // Undoes the two loads in reverse order, also when the allocation failed.
    Overlay_UnloadOnlineLibSecond();
    Overlay_UnloadOnlineLib();
    return result;
}

bool Comm_IsLinkActiveForSave()
{
    return Comm_IsLinkActive();
}

u32 Comm_IsOnlineProfileValid(SaveData *save)
{
    // A null save or roster ends as a null record, which is still passed to the first check below.
    FriendRoster *roster = save != nullptr ? SaveData_GetFriendRoster(save) : nullptr;
    const void *record = roster != nullptr ? FriendRoster_GetUserData(roster) : nullptr;
    // A record made on another console, or under another account, is not
    // this player's profile.
    return HLX_CheckUserRecord(record) != 0 && HLX_CheckHasProfile(record) != 0 && HLX_IsOwnConsoleRecord(record) != 0
        ? 1
        : 0;
}
