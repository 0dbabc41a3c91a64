#include "game/link/comm_results.h"

#include "game/data/link/friend_roster.h"
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_helpers.h"
#include "game/link/comm_info.h"

namespace {

// The roster entry of a linked friend, or the roster's size.
u32 FriendEntry(SaveData *save, u32 netId)
{
    const u8 *key = CommInfo_GetFriendKey(netId);
    s32 slot = -1;
    if (key == nullptr) {
        return FRIEND_ROSTER_SIZE;
    }
    const u32 match = Comm_FindFriendKey(save, key, &slot);
    if ((match != COMM_FRIEND_SAME_KEY && match != COMM_FRIEND_SAME_PROFILE) || slot < 0
        || slot >= static_cast<s32>(FRIEND_ROSTER_SIZE)) {
        return FRIEND_ROSTER_SIZE;
    }
    return static_cast<u32>(slot);
}

} // namespace

void CommInfo_RecordBattleResult(SaveData *save, s32 result)
{
    FriendRoster *roster = save != nullptr ? SaveData_GetFriendRoster(save) : nullptr;
    if (roster == nullptr || (result != COMM_BATTLE_WON && result != COMM_BATTLE_LOST)) {
        return;
    }
    const u32 own = Comm_GetCurrentNetId();
    const u32 ownSide = Comm_GetStandNo(own) & 1;
    const u32 count = Comm_GetConnectedCount();
    for (u32 id = 0; id < count && id < COMM_LINK_IDS; id++) {
        if (id == own || Comm_IsPlayerConnected(id) == 0 || CommInfo_GetState(id) == COMM_INFO_EMPTY
            || (Comm_GetStandNo(id) & 1) == ownSide) {
            continue;
        }
        const u32 entry = FriendEntry(save, id);
        if (entry >= FRIEND_ROSTER_SIZE) {
            continue;
        }
        FriendRoster_AddResults(roster, entry, result == COMM_BATTLE_WON ? 1 : 0, result == COMM_BATTLE_LOST ? 1 : 0, 0);
    }
}
