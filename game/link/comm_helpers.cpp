#include "game/link/comm_helpers.h"

#include "game/data/link/friend_roster.h"
#include "game/data/world/globe_place.h"
#include "game/link/comm.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_timing.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

bool KeyEmpty(const u8 *key)
{
    for (u32 i = 0; i < sizeof(FriendKey); i++) {
        if (key[i] != 0) {
            return false;
        }
    }
    return true;
}

} // namespace

void CommLinkedSave_Init(u32 *state)
{
    if (state != nullptr) {
        *state = COMM_LINKED_SAVE_START;
    }
}

u32 SaveData_LinkedSaveStep(SaveData *save, u32 saveMode, u32 *state)
{
    if (save == nullptr || state == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    switch (*state) {
    case COMM_LINKED_SAVE_START:
        CommTiming_StartSync(COMM_LINKED_SAVE_SYNC_START);
        *state = COMM_LINKED_SAVE_WAIT_START;
        break;
    case COMM_LINKED_SAVE_WAIT_START:
        if (CommTiming_IsSyncReached(COMM_LINKED_SAVE_SYNC_START) != 0) {
            SaveData_BeginIncrementalSave(save, saveMode);
            *state = COMM_LINKED_SAVE_WRITING;
        }
        break;
    case COMM_LINKED_SAVE_WRITING:
    case COMM_LINKED_SAVE_FOOTER: {
        const bool footer = *state == COMM_LINKED_SAVE_FOOTER;
        const s32 result = SaveData_ContinueIncrementalSave(save);
        if (result == SAVE_RESULT_FAILURE) {
            // Waiting on would never end: the error screen takes over.
            CommState_SetAuxFlag(1);
            *state = COMM_LINKED_SAVE_FAILED;
        } else if (!footer && result == SAVE_RESULT_LAST_STEP) {
            CommTiming_StartSync(COMM_LINKED_SAVE_SYNC_FOOTER);
            *state = COMM_LINKED_SAVE_WAIT_FOOTER;
        } else if (footer && result == SAVE_RESULT_SUCCESS) {
            *state = COMM_LINKED_SAVE_WRITTEN;
        } else if (result != SAVE_RESULT_CONTINUE) {
            Debug_AssertFailed();
        }
        break;
    }
    case COMM_LINKED_SAVE_WAIT_FOOTER:
        if (CommTiming_IsSyncReached(COMM_LINKED_SAVE_SYNC_FOOTER) != 0) {
            *state = COMM_LINKED_SAVE_FOOTER;
        }
        break;
    case COMM_LINKED_SAVE_WRITTEN:
        *state = COMM_LINKED_SAVE_DONE;
        break;
    case COMM_LINKED_SAVE_DONE:
        return 1;
    default:
        break;
    }
    return 0;
}

void Comm_RecordMetPlayers(GlobeData *globe)
{
    if (globe == nullptr || CommInfo_GetPlayerProfile(0) == nullptr) {
        return;
    }
    const u32 own = Comm_GetCurrentNetId();
    for (u32 id = 0; id < Comm_GetConnectedCount() && id < COMM_INFO_SLOTS; id++) {
        if (id == own) {
            continue;
        }
        const u32 country = CommInfo_GetCountry(id);
        const u32 region = CommInfo_GetRegion(id);
        if (GlobeData_GetMark(globe, country, region) == 0) {
            GlobeData_SetMark(globe, country, region, 1);
        }
    }
}

u32 Comm_FindFriendKey(SaveData *save, const u8 *key, s32 *slot)
{
    FriendRoster *roster = save != nullptr ? SaveData_GetFriendRoster(save) : nullptr;
    if (roster == nullptr || key == nullptr || KeyEmpty(key)) {
        return COMM_FRIEND_EMPTY_KEY;
    }
    s32 empty = -1;
    for (u32 i = 0; i < FRIEND_ROSTER_SIZE; i++) {
        if (std::memcmp(roster->keys[i].bytes, key, sizeof(FriendKey)) == 0) {
            if (slot != nullptr) {
                *slot = static_cast<s32>(i);
            }
            return COMM_FRIEND_SAME_KEY;
        }
        if (empty < 0 && KeyEmpty(roster->keys[i].bytes)) {
            empty = static_cast<s32>(i);
        }
    }
    if (slot != nullptr) {
        *slot = empty;
    }
    return COMM_FRIEND_NOT_FOUND;
}

u32 Comm_FindPlayerInRoster(SaveData *save, u32 netId)
{
    const u8 *key = CommInfo_GetFriendKey(netId);
    s32 slot = -1;
    if (key == nullptr || Comm_FindFriendKey(save, key, &slot) != COMM_FRIEND_SAME_KEY) {
        return FRIEND_ROSTER_SIZE;
    }
    return static_cast<u32>(slot);
}

void Comm_StoreFriendEntry(SaveData *save, u32 netId, u32 slot, u32, u32 kind)
{
    FriendRoster *roster = save != nullptr ? SaveData_GetFriendRoster(save) : nullptr;
    const TrainerInfo *player = CommInfo_GetPlayerProfile(netId);
    const u8 *key = CommInfo_GetFriendKey(netId);
    const u16 *group = CommInfo_GetGroupName(netId);
    if (roster == nullptr || player == nullptr || key == nullptr || slot >= FRIEND_ROSTER_SIZE) {
        return;
    }
    FriendRecord &record = roster->records[slot];
    if (kind != COMM_FRIEND_STORE_REFRESH) {
        std::memcpy(roster->keys[slot].bytes, key, sizeof(FriendKey));
    }
    if (kind == COMM_FRIEND_STORE_NEW) {
        // Names from the air end within their 8 characters.
        std::memcpy(record.name, player->name, sizeof record.name);
        record.gender = static_cast<u8>(TrainerInfo_GetGender(player));
        record.trainerId = TrainerInfo_GetId(player);
    } else if (kind == COMM_FRIEND_STORE_NEW_KEY && record.gender == FRIEND_GENDER_UNKNOWN) {
        record.gender = static_cast<u8>(TrainerInfo_GetGender(player));
        record.trainerId = TrainerInfo_GetId(player);
    }
    if (group != nullptr) {
        std::memcpy(record.groupName, group, sizeof record.groupName);
    }
    record.appearance = static_cast<u8>(TrainerInfo_GetAppearance(player));
}

u32 Comm_UpdateFriendRoster(SaveData *save, u32 *results, u32 heapId)
{
    u32 someoneNew = 0;
    const u32 own = Comm_GetCurrentNetId();
    for (u32 id = 0; id < Comm_GetConnectedCount() && id < COMM_INFO_SLOTS; id++) {
        const u8 *key = CommInfo_GetFriendKey(id);
        if (id == own || key == nullptr) {
            continue;
        }
        s32 slot = -1;
        const u32 match = Comm_FindFriendKey(save, key, &slot);
        if (results != nullptr) {
            results[id] = match;
        }
        if (match == COMM_FRIEND_SAME_KEY) {
            Comm_StoreFriendEntry(save, id, static_cast<u32>(slot), heapId, COMM_FRIEND_STORE_REFRESH);
        } else if (match == COMM_FRIEND_SAME_PROFILE && CommState_IsOnlineService() == 0) {
            Comm_StoreFriendEntry(save, id, static_cast<u32>(slot), heapId, COMM_FRIEND_STORE_NEW_KEY);
        } else if (match == COMM_FRIEND_NOT_FOUND) {
            someoneNew = 1;
        }
        // A key of zeros comes from the air, not from a fault here: it
        // names nobody to refresh or register.
    }
    return someoneNew;
}

