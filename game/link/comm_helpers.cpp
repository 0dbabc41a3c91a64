/*
 * Commits a save in step with a linked partner, marks the places of met players, and matches
 * players and friend codes against the friend roster in the save. The save is a state machine
 * whose state the caller owns: each call makes at most one move, and sync points hold it before
 * the writing starts and again before the footer. The roster look-ups walk the slots in order,
 * comparing whole keys or the profile numbers they name. Comm_UpdateFriendRoster runs such a
 * look-up for the other linked players and passes a matching slot to Comm_StoreFriendEntry, which
 * writes the record.
 */
#include "game/link/comm_helpers.h"

#include "base/hlx_friend.h"
#include "base/hlx_user_record.h"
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

// The product code the own user data is made for, "JQXA" with the first
// letter in the top byte.
constexpr u32 kProductCode = 0x4A51'5841;

FriendRoster *RosterOf(SaveData *save)
{
    return save != nullptr ? SaveData_GetFriendRoster(save) : nullptr;
}

// The first empty slot, or -1.
s32 FirstEmptySlot(const FriendRoster *roster)
{
    for (u32 i = 0; i < FRIEND_ROSTER_SIZE; i++) {
        // A slot counts as empty when its key is not a valid entry; the record beside it is not
        // looked at.
        if (HLX_IsValidFriendEntry(roster->keys[i].bytes) == 0) {
            return static_cast<s32>(i);
        }
    }
    return -1;
}

} // namespace

void CommLinkedSave_Init(u32 *state)
{
    if (state != nullptr) {
        *state = COMM_LINKED_SAVE_START;
    }
}

// The state must be kept between calls and start from CommLinkedSave_Init. A return of 0 means
// either still running or failed, so a caller that needs to tell them apart has to look at the
// state.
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
        // Taken before the write because the branches below change the state. The same call serves
        // both phases, and this flag decides which result ends the current one.
        const bool footer = *state == COMM_LINKED_SAVE_FOOTER;
        const s32 result = SaveData_ContinueIncrementalSave(save);
        if (result == SAVE_RESULT_FAILURE) {
            // Waiting on would never end: the error screen takes over.
            CommState_SetAuxFlag(1);
            *state = COMM_LINKED_SAVE_FAILED;
        } else if (!footer && result == SAVE_RESULT_LAST_STEP) {
            // Everything but the footer is written at this point. Holding the last step until the
            // sync is reached keeps one side from completing its save while the other is still
            // writing.
            CommTiming_StartSync(COMM_LINKED_SAVE_SYNC_FOOTER);
            *state = COMM_LINKED_SAVE_WAIT_FOOTER;
        } else if (footer && result == SAVE_RESULT_SUCCESS) {
            *state = COMM_LINKED_SAVE_WRITTEN;
        } else if (result != SAVE_RESULT_CONTINUE) {
            // A result that belongs to the other phase, such as success before the footer sync,
            // asserts and leaves the state as it was.
            Debug_AssertFailed();
        }
        break;
    }
    case COMM_LINKED_SAVE_WAIT_FOOTER:
        if (CommTiming_IsSyncReached(COMM_LINKED_SAVE_SYNC_FOOTER) != 0) {
            *state = COMM_LINKED_SAVE_FOOTER;
        }
        break;
    // Success is reported late: if call N finishes the footer, call N+1 moves to done and still
    // returns 0, and call N+2 returns 1.
    case COMM_LINKED_SAVE_WRITTEN:
        *state = COMM_LINKED_SAVE_DONE;
        break;
    case COMM_LINKED_SAVE_DONE:
        return 1;
    // The failed state lands here, so further calls write nothing and keep returning 0.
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
    // The second bound keeps the id within the info slots even if the connected count is larger.
    for (u32 id = 0; id < Comm_GetConnectedCount() && id < COMM_INFO_SLOTS; id++) {
        if (id == own) {
            continue;
        }
        const u32 country = CommInfo_GetCountry(id);
        const u32 region = CommInfo_GetRegion(id);
        GlobeData_MarkPartnerPlace(globe, country, region);
    }
}

void FriendRoster_InitUserData(FriendRoster *roster)
{
    if (roster == nullptr) {
        return;
    }
    void *userData = FriendRoster_GetUserData(roster);
    // A record that passes the check is kept, since the friend look-ups read keys and codes
    // against this user data.
    if (HLX_CheckUserRecord(userData) != 0) {
        return;
    }
    HLX_CreateUserRecord(userData, kProductCode);
    HLX_ClearDirtyFlag(userData);
}

s32 Comm_GetOwnProfileId(FriendRoster *roster)
{
    if (roster == nullptr) {
        return 0;
    }
    const void *userData = FriendRoster_GetUserData(roster);
    // The own entry is built in a local buffer, so no roster slot is touched.
    u8 entry[HLX_FRIEND_ENTRY_SIZE];
    HLX_CreateOwnFriendEntry(userData, entry);
    return HLX_GetProfileIdOfEntry(userData, entry);
}

u32 Comm_FindFriendKey(SaveData *save, const u8 *key, s32 *slot)
{
    FriendRoster *roster = RosterOf(save);
    // A missing save or roster gives the same answer as an empty key, and slot is then left
    // unwritten.
    if (roster == nullptr || HLX_IsValidFriendEntry(key) == 0) {
        return COMM_FRIEND_EMPTY_KEY;
    }
    const void *userData = FriendRoster_GetUserData(roster);
    const s32 profile = HLX_GetProfileIdOfEntry(userData, key);
    for (u32 i = 0; i < FRIEND_ROSTER_SIZE; i++) {
        const u8 *stored = roster->keys[i].bytes;
        u32 match = COMM_FRIEND_NOT_FOUND;
        // Equality is tested first within a slot, but slot order wins overall: a same-profile key
        // in slot 3 answers before an identical key in slot 7.
        if (HLX_IsSameFriendEntry(stored, key) != 0) {
            // The test for a profile above 0 keeps two keys that name no profile from matching
            // each other.
            match = COMM_FRIEND_SAME_KEY;
        } else if (profile > 0 && HLX_GetProfileIdOfEntry(userData, stored) == profile) {
            match = COMM_FRIEND_SAME_PROFILE;
        }
        if (match != COMM_FRIEND_NOT_FOUND) {
            if (slot != nullptr) {
                *slot = static_cast<s32>(i);
            }
            return match;
        }
    }
    if (slot != nullptr) {
        *slot = FirstEmptySlot(roster);
    }
    return COMM_FRIEND_NOT_FOUND;
}

u32 Comm_FindFriendCode(SaveData *save, u64 code, s32 *slot)
{
    FriendRoster *roster = RosterOf(save);
    if (roster == nullptr) {
        return COMM_FRIEND_CODE_INVALID;
    }
    const void *userData = FriendRoster_GetUserData(roster);
    u8 key[HLX_FRIEND_ENTRY_SIZE];
    HLX_CreateFriendKeyEntry(key, code);
    const s32 profile = HLX_GetProfileIdOfEntry(userData, key);
    // Both tests are needed before the search: a profile of 0 or less could otherwise equal that
    // of a slot naming nobody.
    if (HLX_IsValidFriendKey(userData, code) == 0 || profile <= 0) {
        return COMM_FRIEND_CODE_INVALID;
    }
    for (u32 i = 0; i < FRIEND_ROSTER_SIZE; i++) {
        if (HLX_GetProfileIdOfEntry(userData, roster->keys[i].bytes) == profile) {
            if (slot != nullptr) {
                *slot = static_cast<s32>(i);
            }
            return COMM_FRIEND_CODE_KNOWN;
        }
    }
    if (slot != nullptr) {
        *slot = FirstEmptySlot(roster);
    }
    return COMM_FRIEND_NOT_FOUND;
}

bool Comm_FindFriendByCode(SaveData *save, u64 code)
{
    FriendRoster *roster = RosterOf(save);
    // Only the low 32 bits count, read as signed: 0x7'0000'0005 gives profile 5, while 0x8000'0000
    // turns negative and is refused below.
    const s32 profile = static_cast<s32>(static_cast<u32>(code));
    if (roster == nullptr || profile <= 0) {
        return false;
    }
    const void *userData = FriendRoster_GetUserData(roster);
    for (u32 i = 0; i < FRIEND_ROSTER_SIZE; i++) {
        if (HLX_GetProfileIdOfEntry(userData, roster->keys[i].bytes) == profile) {
            return true;
        }
    }
    return false;
}

u32 Comm_FindPlayerInRoster(SaveData *save, u32 netId)
{
    const u8 *key = CommInfo_GetFriendKey(netId);
    s32 slot = -1;
    // A slot that merely shares the profile is not accepted here, so such a player also yields
    // FRIEND_ROSTER_SIZE.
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
    // The slot bound also catches the -1 of a full roster, which becomes 0xFFFFFFFF as a u32.
    if (roster == nullptr || player == nullptr || key == nullptr || slot >= FRIEND_ROSTER_SIZE) {
        return;
    }
    FriendRecord &record = roster->records[slot];
    // A refresh follows an exact key match, so the stored key is already right.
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
    // Without a group name from the player, the one already stored is kept.
    if (group != nullptr) {
        std::memcpy(record.groupName, group, sizeof record.groupName);
    }
    record.appearance = static_cast<u8>(TrainerInfo_GetAppearance(player));
    CommInfo_StoreResults(save);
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
        // Entries for the own id and for players without a key are skipped above and stay as the
        // caller set them.
        if (results != nullptr) {
            results[id] = match;
        }
        if (match == COMM_FRIEND_SAME_KEY) {
            Comm_StoreFriendEntry(save, id, static_cast<u32>(slot), heapId, COMM_FRIEND_STORE_REFRESH);
        } else if (match == COMM_FRIEND_SAME_PROFILE && CommState_IsOnlineService() == 0) {
            // Stores the player's key in the slot too.
            Comm_StoreFriendEntry(save, id, static_cast<u32>(slot), heapId, COMM_FRIEND_STORE_NEW_KEY);
        } else if (match == COMM_FRIEND_NOT_FOUND) {
            // Nothing is stored for an unknown player; the caller only learns that there is one,
            // even when the roster is full.
            someoneNew = 1;
        }
        // A key of zeros comes from the air, not from a fault here: it
        // names nobody to refresh or register.
    }
    return someoneNew;
}

