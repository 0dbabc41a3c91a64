/*
 * Keeps the single lobby client record, allocated by Create and released by Delete, and wraps the
 * ZVQ lobby library around it. Connect starts the library; Update must then run repeatedly, since
 * it drives the library and copies its state into the record that the getters read. A user's slot
 * in the first id list also indexes the users array and the profile buffer, while the second list
 * is derived from the first for the current sub-room. Outgoing messages are checked against a
 * registered kind table before they reach the library, and schedule and questionnaire getters
 * decode raw byte buffers held in the record.
 */
#include "game/plaza_lobby/client/lobby_client_internal.h"
#include "game/plaza_lobby/client/lobby_recruits.h"

#include "game/data/link/friend_roster.h"
#include "game/data/blocks/block_access.h"
#include "game/data/world/globe_place.h"
#include "game/party/country_table.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "lobby/lobby.h"

#include <cstring>

LobbyClientWork *gLobbyClient = nullptr;

namespace {

// Sub-channels 0-3, the plaza's attractions.
constexpr u8 kSubRoomCapacity[LOBBY_SUBROOMS] = { 8, 8, 4, 4 };

char sServiceKey[LOBBY_KEY_LENGTH + 1] = "Wd8nXe";
// -1 means no override, so Connect takes the normal login path. Being outside the record, the
// value survives Delete and a later Create.
s32 sTestUserId = -1;

// Guard for calls that require the record: its absence raises an assert here, whereas
// LobbyClient_Exists only reports it.
bool Exists()
{
    if (gLobbyClient == nullptr) {
        Debug_AssertFailed();
        return false;
    }
    return true;
}

void *AllocZeroed(u32 heapId, u32 size)
{
    void *block = Heap_AllocFromHead(heapId, size);
    if (block != nullptr) {
        std::memset(block, 0, size);
    }
    return block;
}

bool InitList(LobbyUserList *list, u32 heapId, u16 capacity)
{
    list->ids = static_cast<s32 *>(AllocZeroed(heapId, capacity * sizeof(s32)));
    // A failed allocation leaves capacity 0, so loops bounded by capacity, such as the one in
    // Clear on the next line, never touch the null array.
    list->capacity = list->ids != nullptr ? capacity : 0;
    LobbyClientList_Clear(list);
    return list->ids != nullptr;
}

void FreeBlock(void *block)
{
    if (block != nullptr) {
        Heap_Free(block);
    }
}

u32 MapLibraryState(s32 state)
{
    // Relies on the library numbering its states so that every value from CONNECTING to ENTERING
    // belongs to the connection phase.
    if (state >= ZVQ_LOBBY_STATE_CONNECTING && state <= ZVQ_LOBBY_STATE_ENTERING) {
        return LOBBY_CLIENT_CONNECTING;
    }
    switch (state) {
    case ZVQ_LOBBY_STATE_IN_PLAZA:
        return LOBBY_CLIENT_CONNECTED;
    case ZVQ_LOBBY_STATE_ENDING:
        return LOBBY_CLIENT_SHUT_DOWN;
    case ZVQ_LOBBY_STATE_ERROR:
        return LOBBY_CLIENT_ERROR;
    default:
        return LOBBY_CLIENT_NONE;
    }
}

// Assembles a little-endian word byte by byte, so neither the alignment of the offset nor the
// host's byte order matters. Bytes 0x10 0x27 0x00 0x00 give 10000. The caller must keep offset + 3
// inside the buffer.
u32 ScheduleWord(u32 offset)
{
    const u8 *p = gLobbyClient->schedule + offset;
    return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16
        | static_cast<u32>(p[3]) << 24;
}

u32 QuestionnaireWord(u32 offset)
{
    const u8 *p = gLobbyClient->questionnaire + offset;
    return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16
        | static_cast<u32>(p[3]) << 24;
}

// Checks a send to a channel's table; false asserts.
bool KindFits(const LobbyMessageKinds &kinds, u32 kind, const void *data, u32 length)
{
    // The length must equal the registered size exactly; shorter messages are rejected too. Null
    // data passes only for a kind whose size is 0. The count test comes first so that the table is
    // never indexed out of range.
    if (kind >= kinds.count || kinds.table == nullptr || length != kinds.table[kind].size
        || (data == nullptr && length != 0)) {
        Debug_AssertFailed();
        return false;
    }
    return true;
}

} // namespace

// Returns 1 if the user is in the list afterwards, so adding a present user succeeds without a
// second entry or a count change. A new user takes the lowest empty slot; a full list asserts and
// returns 0.
u32 LobbyClientList_Add(LobbyUserList *list, s32 userId)
{
    if (list->ids == nullptr) {
        return 0;
    }
    if (LobbyClientList_Find(list, userId) >= 0) {
        return 1;
    }
    for (u32 i = 0; i < list->capacity; i++) {
        if (list->ids[i] == -1) {
            list->ids[i] = userId;
            list->count++;
            return 1;
        }
    }
    Debug_AssertFailed();
    return 0;
}

void LobbyClientList_Remove(LobbyUserList *list, s32 userId)
{
    const s32 at = LobbyClientList_Find(list, userId);
    if (at >= 0) {
        // The slot is emptied in place and later entries do not move up, because a slot number
        // must keep matching its user. Lists can therefore have holes, and walking one means going
        // up to capacity, not count.
        list->ids[at] = -1;
        list->count--;
    }
}

s32 LobbyClientList_Find(const LobbyUserList *list, s32 userId)
{
    // -1 marks an empty slot, so searching for it would otherwise match the first hole and return
    // it as a user.
    if (list->ids == nullptr || userId == -1) {
        return -1;
    }
    for (u32 i = 0; i < list->capacity; i++) {
        if (list->ids[i] == userId) {
            return static_cast<s32>(i);
        }
    }
    return -1;
}

void LobbyClientList_Clear(LobbyUserList *list)
{
    for (u32 i = 0; i < list->capacity; i++) {
        list->ids[i] = -1;
    }
    list->count = 0;
}

// Refills the second list from the room list, keeping users whose channel matches the current
// sub-room. Channels are one higher than sub-room indices: sub-room 2 collects users on channel 3.
void LobbyClient_RebuildSubRoomList()
{
    LobbyClientWork *w = gLobbyClient;
    LobbyClientList_Clear(&w->lists[1]);
    for (u32 i = 0; i < w->lists[0].capacity; i++) {
        const s32 id = w->lists[0].ids[i];
        if (id != -1 && w->users[i].channel == static_cast<u32>(w->subRoom) + 1) {
            LobbyClientList_Add(&w->lists[1], id);
        }
    }
    // The own user is added even if their channel entry does not match yet. If the loop already
    // found them, Add leaves the list unchanged.
    LobbyClientList_Add(&w->lists[1], ZVQ_LobbyGetUserId());
}

void LobbyClient_ReadServerTime()
{
    ZVQ_LobbyTimeRecord time {};
    // When the library has no time to give, the previously stored one stays in place.
    if (ZVQ_LobbyGetTime(&time) == ZVQ_LOBBY_OK) {
        gLobbyClient->serverTime = time.now;
    }
}

// Returns null if a record already exists, an argument is rejected or an allocation fails. A null
// save is accepted, leaving the friend roster and globe pointers null; Connect and PublishOwnPlace
// check for that.
LobbyClientWork *LobbyClient_Create(u32 heapId, SaveData *save, u32 profileSize,
    const LobbySystemCallbacks *callbacks, void *context)
{
    if (gLobbyClient != nullptr || profileSize >= LOBBY_PROFILE_SIZE_LIMIT || callbacks == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    auto *w = static_cast<LobbyClientWork *>(AllocZeroed(heapId, sizeof(LobbyClientWork)));
    if (w == nullptr) {
        return nullptr;
    }
    w->save = save;
    if (save != nullptr) {
        w->friendRoster = SaveData_GetFriendRoster(save);
        w->globe = SaveData_GetGlobeData(save);
    }
    // The callback structure is copied, so the caller's instance need not outlive this call.
    w->callbacks = *callbacks;
    w->context = context;
    w->profileSize = profileSize;
    // A profile size of 0 still requests one byte per user, so a null result can be treated purely
    // as a failed allocation.
    w->profiles = static_cast<u8 *>(AllocZeroed(heapId, LOBBY_ROOM_USERS * (profileSize != 0 ? profileSize : 1)));
    w->vips.entries = static_cast<LobbyVipEntry *>(AllocZeroed(heapId, LOBBY_VIP_CAPACITY * sizeof(LobbyVipEntry)));
    w->vips.capacity = LOBBY_VIP_CAPACITY;
    // If the first list fails, the second is not attempted; its pointer is still null from the
    // zeroed record, which Delete accepts.
    const bool lists = InitList(&w->lists[0], heapId, LOBBY_ROOM_USERS) && InitList(&w->lists[1], heapId, LOBBY_SUBROOM_USERS);
    w->subRoom = LOBBY_SUBROOM_NONE;
    w->activeRecruit = LOBBY_RECRUIT_NONE;
    // Must be set before the failure check, because Delete works on the global record and would
    // otherwise find nothing to release.
    gLobbyClient = w;
    if (w->profiles == nullptr || w->vips.entries == nullptr || !lists) {
        LobbyClient_Delete();
        return nullptr;
    }
    return w;
}

void LobbyClient_Delete()
{
    if (!Exists()) {
        return;
    }
    LobbyClientWork *w = gLobbyClient;
    // A partly built record may hold null blocks, so these go through FreeBlock. The record itself
    // goes last, as the pointers are read from it.
    FreeBlock(w->vips.entries);
    FreeBlock(w->lists[1].ids);
    FreeBlock(w->lists[0].ids);
    FreeBlock(w->profiles);
    Heap_Free(w);
    gLobbyClient = nullptr;
}

u32 LobbyClient_Exists()
{
    return gLobbyClient != nullptr ? 1 : 0;
}

LobbyClientWork *LobbyClient_GetWork()
{
    return gLobbyClient;
}

void LobbyClient_SetServiceKey(const char *key)
{
    // A key of any other length is ignored and the current one kept. The exact match also makes
    // the copy, terminator included, fit the array. Connect reads the key, so a change matters
    // only to later connects.
    if (key == nullptr || std::strlen(key) != LOBBY_KEY_LENGTH) {
        return;
    }
    std::memcpy(sServiceKey, key, LOBBY_KEY_LENGTH + 1);
}

const char *LobbyClient_GetServiceKey()
{
    return sServiceKey;
}

void LobbyClient_SetUserIdForTests(s32 userId)
{
    sTestUserId = userId;
}

u32 LobbyClient_Connect(const u8 *ownProfile, s32 flag)
{
    if (!Exists()) {
        return 0;
    }
    LobbyClientWork *w = gLobbyClient;
    const ZVQ_LobbyCallbacks *callbacks = LobbyClient_GetLibraryCallbacks();
    if (sTestUserId != -1) {
        // The result is stored even on failure, because GetError prefers a nonzero start result
        // over the library's own error code.
        w->startResult = ZVQ_LobbyStartWithUserId(LOBBY_GAME_NAME, sServiceKey, flag, callbacks, sTestUserId,
            ownProfile, w->profileSize);
    } else {
        const void *login = w->friendRoster != nullptr
            ? FriendRoster_GetUserData(static_cast<FriendRoster *>(w->friendRoster))
            : nullptr;
        w->startResult = ZVQ_LobbyStart(LOBBY_GAME_NAME, sServiceKey, flag, callbacks, login, ownProfile,
            w->profileSize);
    }
    const u32 started = LobbyClient_CheckResult(w->startResult);
    if (started == 1) {
        // Set at once so that callers see a connection in progress before the first Update
        // replaces it with the library's state.
        w->state = LOBBY_CLIENT_CONNECTING;
    }
    return started;
}

u32 LobbyClient_Start(const u8 *ownProfile)
{
    return LobbyClient_Connect(ownProfile, 0);
}

void LobbyClient_Shutdown()
{
    if (!Exists()) {
        return;
    }
    // GetState reports an error while either flag is set, so both are cleared to let the state
    // follow the library through the shutdown.
    gLobbyClient->profileCheckError = 0;
    gLobbyClient->webDataError = 0;
    if (ZVQ_LobbyShutdown() != ZVQ_LOBBY_OK) {
        Debug_AssertFailed();
    }
}

u32 LobbyClient_Update()
{
    LobbyClientWork *w = gLobbyClient;
    if (w == nullptr) {
        return 0;
    }
    // The library may invoke callbacks in here, so the record pointer taken above has to be
    // compared again before it is used.
    const s32 library = ZVQ_LobbyProcess();
    // A callback may have deleted the record.
    if (gLobbyClient != w) {
        return 0;
    }
    w->state = static_cast<u8>(MapLibraryState(library));
    if (w->state == LOBBY_CLIENT_CONNECTED) {
        LobbyClient_ReadServerTime();
        LobbyClient_UpdateRecruits();
        // The sub-room state is refreshed only while connected; in other states the last value
        // stays.
        switch (ZVQ_LobbyGetSubChannelState()) {
        case 0:
            w->subRoomState = LOBBY_SUBROOM_STATE_NONE;
            w->subRoom = LOBBY_SUBROOM_NONE;
            break;
        case 1:
            w->subRoomState = LOBBY_SUBROOM_STATE_ENTERING;
            break;
        case 2:
            // The library still reports being inside while a leave is under way. Keeping LEAVING
            // here stops the state from falling back to INSIDE before the library reports 0.
            if (w->subRoomState != LOBBY_SUBROOM_STATE_LEAVING) {
                w->subRoomState = LOBBY_SUBROOM_STATE_INSIDE;
            }
            break;
        default:
            w->subRoomState = LOBBY_SUBROOM_STATE_LOST;
            break;
        }
    }
    return LobbyClient_GetState();
}

u32 LobbyClient_GetState()
{
    const LobbyClientWork *w = gLobbyClient;
    if (w == nullptr) {
        return LOBBY_CLIENT_NONE;
    }
    // These conditions override the stored state: a lost sub-room, a failed profile check or a web
    // data error reads as an error even while the library remains in the plaza.
    if ((w->subRoom != LOBBY_SUBROOM_NONE && w->subRoomState == LOBBY_SUBROOM_STATE_LOST)
        || w->profileCheckError != 0 || w->webDataError != 0) {
        return LOBBY_CLIENT_ERROR;
    }
    return w->state;
}

u32 LobbyClient_IsConnected()
{
    return LobbyClient_GetState() == LOBBY_CLIENT_CONNECTED ? 1 : 0;
}

u32 LobbyClient_IsIdle()
{
    return LobbyClient_GetState() == LOBBY_CLIENT_NONE ? 1 : 0;
}

s32 LobbyClient_GetError()
{
    if (!Exists()) {
        return 0;
    }
    if (gLobbyClient->startResult != 0) {
        return ZVQ_LobbyStartResultToError(gLobbyClient->startResult);
    }
    return ZVQ_LobbyGetErrorCode();
}

s32 LobbyClient_GetErrorKind(s32 code)
{
    return ZVQ_LobbyToDisplayErrorCode(code);
}

// Turns a library result into 1 for success or 0 for failure. Results that point to a bad call, or
// lie outside the known range, also assert; the remaining failures return 0 quietly for the caller
// to handle.
u32 LobbyClient_CheckResult(s32 result)
{
    if (result == ZVQ_LOBBY_OK) {
        return 1;
    }
    if (result == ZVQ_LOBBY_INVALID || result == ZVQ_LOBBY_NO_USER || result < 0 || result > ZVQ_LOBBY_IN_ERROR) {
        Debug_AssertFailed();
    }
    return 0;
}

// Reading clears the notice, so a given notice is delivered to one caller only.
u32 LobbyClient_TakeNotice()
{
    if (!Exists()) {
        return 0;
    }
    const u32 notice = gLobbyClient->floodNotice;
    gLobbyClient->floodNotice = 0;
    return notice;
}

s32 LobbyClient_GetOwnUserId()
{
    return ZVQ_LobbyGetUserId();
}

s32 LobbyClient_FindUserInRoom(s32 userId)
{
    return gLobbyClient != nullptr ? LobbyClientList_Find(&gLobbyClient->lists[0], userId) : -1;
}

s32 LobbyClient_FindUserInSubRoom(s32 userId)
{
    return gLobbyClient != nullptr ? LobbyClientList_Find(&gLobbyClient->lists[1], userId) : -1;
}

// The index is a slot, valid up to the list's capacity, and an empty slot yields -1 without an
// assert.
s32 LobbyClient_GetRoomUser(u32 index)
{
    if (gLobbyClient == nullptr || index >= gLobbyClient->lists[0].capacity) {
        Debug_AssertFailed();
        return -1;
    }
    return gLobbyClient->lists[0].ids[index];
}

s32 LobbyClient_GetSubRoomUser(u32 index)
{
    if (gLobbyClient == nullptr || index >= gLobbyClient->lists[1].capacity) {
        Debug_AssertFailed();
        return -1;
    }
    return gLobbyClient->lists[1].ids[index];
}

// Copies the list structure but not the ids: the copy points at the record's live array. It
// follows later changes to the slots while its count does not, and it must not be used after
// Delete.
void LobbyClient_GetRoomUsers(LobbyUserList *out)
{
    if (Exists() && out != nullptr) {
        *out = gLobbyClient->lists[0];
    }
}

void LobbyClient_GetSubRoomUsers(LobbyUserList *out)
{
    if (Exists() && out != nullptr) {
        *out = gLobbyClient->lists[1];
    }
}

// Returns a pointer into the record's profile buffer, not a copy, so it is invalid after Delete. A
// user who is not in the room asserts and gives null with size 0.
const u8 *LobbyClient_GetUserProfile(s32 userId, u32 *size)
{
    const s32 slot = LobbyClient_FindUserInRoom(userId);
    if (slot < 0) {
        Debug_AssertFailed();
        if (size != nullptr) {
            *size = 0;
        }
        return nullptr;
    }
    if (size != nullptr) {
        *size = gLobbyClient->profileSize;
    }
    return gLobbyClient->profiles + static_cast<u32>(slot) * gLobbyClient->profileSize;
}

// Unlike the profile getter, an unknown user is a normal outcome here: it writes time 0 and
// returns 0. Out may be null to test presence only.
u32 LobbyClient_GetUserEnterTime(s32 userId, s64 *out)
{
    const s32 slot = Exists() ? LobbyClient_FindUserInRoom(userId) : -1;
    if (out != nullptr) {
        *out = slot >= 0 ? gLobbyClient->users[slot].entryTime : 0;
    }
    return slot >= 0 ? 1 : 0;
}

namespace {

// Finds the user with the earliest entry time, leaving out one id. Entry times 50, 30, 30 in slots
// 0 to 2 select slot 1. Returns -1 if nobody qualifies.
s32 Oldest(s32 skip)
{
    if (!Exists()) {
        return -1;
    }
    const LobbyClientWork *w = gLobbyClient;
    s32 best = -1;
    s64 bestTime = 0;
    for (u32 i = 0; i < w->lists[0].capacity; i++) {
        const s32 id = w->lists[0].ids[i];
        if (id == -1 || id == skip) {
            continue;
        }
        // Strictly earlier: ties keep the lower slot.
        if (best == -1 || w->users[i].entryTime < bestTime) {
            best = id;
            bestTime = w->users[i].entryTime;
        }
    }
    return best;
}

} // namespace

s32 LobbyClient_GetOldestUser()
{
    // Empty slots are passed over anyway, so -1 excludes no real user.
    return Oldest(-1);
}

s32 LobbyClient_GetOldestOtherUser(s32 userId)
{
    return Oldest(userId);
}

void LobbyClient_SendProfile(const u8 *profile)
{
    if (!Exists() || profile == nullptr) {
        return;
    }
    LobbyClientWork *w = gLobbyClient;
    const s32 slot = LobbyClient_FindUserInRoom(ZVQ_LobbyGetUserId());
    if (slot < 0) {
        Debug_AssertFailed();
    } else {
        // The source may be the very block GetUserProfile returned for the own user, and memmove
        // allows that overlap. The local copy is updated here so that getters see the new profile
        // immediately.
        std::memmove(w->profiles + static_cast<u32>(slot) * w->profileSize, profile, w->profileSize);
    }
    ZVQ_LobbySetMyProfile(profile, w->profileSize, 0);
}

void LobbyClient_GetServerTime(s64 *out)
{
    if (Exists() && out != nullptr) {
        *out = gLobbyClient->serverTime;
    }
}

// Counts room users on the matching channel against the fixed capacity. Sub-room 2 holds 4, so
// three users on channel 3 give 1 and four give 0. This is only a local estimate and reserves no
// place.
u32 LobbyClient_CanEnterSubRoom(u32 index)
{
    if (!Exists() || index >= LOBBY_SUBROOMS) {
        Debug_AssertFailed();
        return 0;
    }
    const LobbyClientWork *w = gLobbyClient;
    u32 inside = 0;
    for (u32 i = 0; i < w->lists[0].capacity; i++) {
        if (w->lists[0].ids[i] != -1 && w->users[i].channel == index + 1) {
            inside++;
        }
    }
    return inside < kSubRoomCapacity[index] ? 1 : 0;
}

u32 LobbyClient_EnterSubRoom(u32 index)
{
    if (!Exists() || index >= LOBBY_SUBROOMS) {
        Debug_AssertFailed();
        return 0;
    }
    const u32 ok = LobbyClient_CheckResult(ZVQ_LobbyEnterSubChannel(static_cast<s32>(index) + 1));
    if (ok == 1) {
        // Recorded only once the library accepts the request. Acceptance is not entry, so the
        // result is set to waiting, which also discards the outcome of an earlier attempt.
        gLobbyClient->subRoom = static_cast<u8>(index);
        gLobbyClient->subRoomEntry = LOBBY_SUBROOM_WAITING;
    }
    return ok;
}

u32 LobbyClient_GetSubRoomEnterResult()
{
    return Exists() ? gLobbyClient->subRoomEntry : static_cast<u32>(LOBBY_SUBROOM_REFUSED);
}

u32 LobbyClient_LeaveSubRoom()
{
    if (!Exists()) {
        return 0;
    }
    const u32 ok = LobbyClient_CheckResult(ZVQ_LobbyLeaveSubChannel());
    if (ok == 1) {
        // The sub-room index stays set for now; Update resets it when the library reports that no
        // sub-channel is occupied.
        gLobbyClient->subRoomState = LOBBY_SUBROOM_STATE_LEAVING;
    }
    return ok;
}

u32 LobbyClient_IsSubRoomLeft()
{
    return Exists() && gLobbyClient->subRoomState == LOBBY_SUBROOM_STATE_NONE ? 1 : 0;
}

void LobbyClient_SetRoomMessageKinds(const LobbyMessageKind *table, u32 count, void *context)
{
    if (Exists()) {
        // Only the table pointer is kept, so the caller's table must stay alive until it is
        // replaced or cleared. A null table forces the count to 0, which makes KindFits reject
        // every kind.
        gLobbyClient->roomKinds = { table, table != nullptr ? count : 0, context };
    }
}

void LobbyClient_ClearRoomMessageKinds()
{
    if (Exists()) {
        gLobbyClient->roomKinds = {};
    }
}

void LobbyClient_SetSubRoomMessageKinds(const LobbyMessageKind *table, u32 count, void *context)
{
    if (Exists()) {
        gLobbyClient->subRoomKinds = { table, table != nullptr ? count : 0, context };
    }
}

void LobbyClient_ClearSubRoomMessageKinds()
{
    if (Exists()) {
        gLobbyClient->subRoomKinds = {};
    }
}

void LobbyClient_SendToAll(u32 kind, const void *data, u32 length)
{
    if (!Exists() || !KindFits(gLobbyClient->roomKinds, kind, data, length)) {
        return;
    }
    if (ZVQ_LobbySendChannelBinary(ZVQ_LOBBY_CHANNEL_MAIN, static_cast<s32>(kind), static_cast<const u8 *>(data),
            length) != ZVQ_LOBBY_OK) {
        Debug_AssertFailed();
    }
}

u32 LobbyClient_SendToUser(u32 kind, s32 userId, const void *data, u32 length)
{
    if (!Exists() || !KindFits(gLobbyClient->roomKinds, kind, data, length)) {
        return 0;
    }
    if (ZVQ_LobbySendUserBinary(userId, static_cast<s32>(kind), static_cast<const u8 *>(data), length)
        != ZVQ_LOBBY_OK) {
        Debug_AssertFailed();
    }
    return 1;
}

void LobbyClient_SendToSubRoom(u32 kind, const void *data, u32 length)
{
    if (!Exists() || !KindFits(gLobbyClient->subRoomKinds, kind, data, length)) {
        return;
    }
    // Without a current sub-room there is no channel number to derive, so this has to be checked
    // before adding 1.
    if (gLobbyClient->subRoom == LOBBY_SUBROOM_NONE) {
        Debug_AssertFailed();
        return;
    }
    if (ZVQ_LobbySendChannelBinary(static_cast<s32>(gLobbyClient->subRoom) + 1, static_cast<s32>(kind),
            static_cast<const u8 *>(data), length) != ZVQ_LOBBY_OK) {
        Debug_AssertFailed();
    }
}

// Adds the own country and region to the shared table and sends the whole table under one key.
// Returns 1 only if a send was accepted; 0 also covers a place that is already listed or a country
// of 0.
u32 LobbyClient_PublishOwnPlace()
{
    if (!Exists() || gLobbyClient->globe == nullptr) {
        return 0;
    }
    LobbyClientWork *w = gLobbyClient;
    const GlobeData *globe = static_cast<const GlobeData *>(w->globe);
    const u16 country = GlobeData_GetOwnCountry(globe);
    const u8 region = GlobeData_GetOwnRegion(globe);
    if (country == 0) {
        return 0;
    }
    for (LobbyWorldPlace &place : w->worldPlaces) {
        // Entries fill from the front, so a match is met before the first free entry, and reaching
        // a free entry proves the place is new.
        if (place.used != 0 && place.country == country && place.region == region) {
            return 0;
        }
        if (place.used == 0) {
            place = { country, region, 1 };
            u8 bytes[LOBBY_WORLD_PLACE_BYTES];
            for (u32 i = 0; i < LOBBY_WORLD_PLACES; i++) {
                // Each place takes four bytes: country low, country high, region, used. Country
                // 300 with region 5 becomes 44, 1, 5, 1.
                bytes[4 * i] = static_cast<u8>(w->worldPlaces[i].country);
                bytes[4 * i + 1] = static_cast<u8>(w->worldPlaces[i].country >> 8);
                bytes[4 * i + 2] = w->worldPlaces[i].region;
                bytes[4 * i + 3] = w->worldPlaces[i].used;
            }
            const u32 ok = LobbyClient_CheckResult(
                ZVQ_LobbySetChannelData(-1, ZVQ_LOBBY_CHANNEL_MAIN, LOBBY_WORLD_PLACE_KEY, bytes, sizeof bytes));
            if (ok == 1) {
                w->placePublishPending = 1;
            }
            return ok;
        }
    }
    Debug_AssertFailed();
    return 0;
}

u32 LobbyClient_IsPlacePublished()
{
    // Also 1 if no publish was ever started, since the record begins zeroed.
    return Exists() && gLobbyClient->placePublishPending == 0 ? 1 : 0;
}

u32 LobbyClient_IsPlaceValid(u32 country, u32 region)
{
    const u32 row = CountryTable_FindCountry(country);
    const u32 regions = row != 0 ? CountryTable_GetRegionCount(row) : 0;
    // A country without regions, or one not in the table, accepts only region 0. Otherwise region
    // must lie between 1 and the region count, so 0 is refused.
    return (regions == 0 && region == 0) || (region != 0 && region <= regions) ? 1 : 0;
}

u32 LobbyClient_GetWorldPlaceCountry(u32 entry)
{
    if (!Exists() || entry >= LOBBY_WORLD_PLACES) {
        Debug_AssertFailed();
        return 0;
    }
    return gLobbyClient->worldPlaces[entry].country;
}

u32 LobbyClient_GetWorldPlaceRegion(u32 entry)
{
    if (!Exists() || entry >= LOBBY_WORLD_PLACES) {
        Debug_AssertFailed();
        return 0;
    }
    return gLobbyClient->worldPlaces[entry].region;
}

s32 LobbyClient_GetScheduleValue(u32 type)
{
    if (!Exists() || type > 7) {
        Debug_AssertFailed();
        return 0;
    }
    const u32 state = LobbyClient_GetState();
    // Asserts on a read in another state but still goes on to return whatever the buffer holds.
    // The error state is allowed, so the schedule stays readable after a failure.
    if (state != LOBBY_CLIENT_CONNECTED && state != LOBBY_CLIENT_ERROR) {
        Debug_AssertFailed();
    }
    switch (type) {
    case 0:
        return static_cast<s32>(ScheduleWord(0));
    case 1:
        return static_cast<s32>(ScheduleWord(4));
    case 2:
        return gLobbyClient->schedule[12];
    case 3:
        return gLobbyClient->schedule[13];
    case 4:
        return static_cast<s32>(ScheduleWord(8) & 1);
    default:
        break;
    }
    // Types 5 to 7 look up a time by event kind: type 5 wants kind 19, type 6 kind 16 and type 7
    // kind 17.
    static constexpr u32 kKinds[3] = { 19, 16, 17 };
    const u32 wanted = kKinds[type - 5];
    // The count is the delivered one; never read past the buffer or the
    // bytes that arrived.
    u32 count = static_cast<u32>(gLobbyClient->schedule[14]) | static_cast<u32>(gLobbyClient->schedule[15]) << 8;
    const u32 used = gLobbyClient->scheduleSize <= LOBBY_SCHEDULE_SIZE ? gLobbyClient->scheduleSize : LOBBY_SCHEDULE_SIZE;
    // The header takes 16 bytes and each event 8, so 40 bytes received leave room for (40 - 16) /
    // 8 = 3 events, and a stated count of 5 is cut to 3. Under 16 bytes, the test avoids an
    // unsigned wraparound.
    const u32 room = used >= 16 ? (used - 16) / 8 : 0;
    if (count > room) {
        count = room;
    }
    s32 time = 0;
    for (u32 i = 0; i < count; i++) {
        // An event is its time followed by its kind. The loop does not stop at a match, so the
        // last event of the wanted kind wins; with none, the result is 0.
        if (ScheduleWord(16 + 8 * i + 4) == wanted) {
            time = static_cast<s32>(ScheduleWord(16 + 8 * i));
        }
    }
    return time;
}

u32 LobbyClient_IsVip(s32 userId)
{
    if (!Exists()) {
        return 0;
    }
    for (u32 i = 0; i < gLobbyClient->vips.count; i++) {
        if (gLobbyClient->vips.entries[i].userId == userId) {
            return 1;
        }
    }
    return 0;
}

// Returns 0 for a user who is not listed as well as for a stored seed of 0; IsVip tells the two
// apart.
u32 LobbyClient_GetVipPhraseSeed(s32 userId)
{
    if (!Exists()) {
        return 0;
    }
    for (u32 i = 0; i < gLobbyClient->vips.count; i++) {
        if (gLobbyClient->vips.entries[i].userId == userId) {
            return gLobbyClient->vips.entries[i].phraseSeed;
        }
    }
    return 0;
}

void LobbyClient_SubmitAnswer(u32 answer)
{
    // One answer may be in flight at a time; a second submission is refused until the state leaves
    // SENDING.
    if (!Exists() || answer > 2 || gLobbyClient->answerState == LOBBY_ANSWER_SENDING) {
        Debug_AssertFailed();
        return;
    }
    if (ZVQ_LobbySubmitQuestionnaire(static_cast<s32>(answer)) != ZVQ_LOBBY_OK) {
        Debug_AssertFailed();
        return;
    }
    gLobbyClient->answerState = LOBBY_ANSWER_SENDING;
}

u32 LobbyClient_GetAnswerState()
{
    return Exists() ? gLobbyClient->answerState : LOBBY_ANSWER_NOT_SENT;
}

// The buffer holds two question blocks of 352 bytes each, so cases 4 to 7 read the same fields as
// cases 0 to 3, 352 bytes further on.
s32 LobbyClient_GetQuestionnaireValue(u32 which)
{
    if (!Exists() || which > 10) {
        Debug_AssertFailed();
        return 0;
    }
    switch (which) {
    case 0:
        return static_cast<s32>(QuestionnaireWord(0));
    case 1:
        return static_cast<s32>(QuestionnaireWord(4));
    case 2:
        return static_cast<s32>(QuestionnaireWord(348));
    case 3:
        return QuestionnaireWord(4) >= 1000 ? 1 : 0;
    case 4:
        return static_cast<s32>(QuestionnaireWord(352));
    case 5:
        return static_cast<s32>(QuestionnaireWord(356));
    case 6:
        return static_cast<s32>(QuestionnaireWord(700));
    case 7:
        return QuestionnaireWord(356) >= 1000 ? 1 : 0;
    default:
        // Values 8 to 10 are consecutive words after both blocks, at offsets 716, 720 and 724.
        return static_cast<s32>(QuestionnaireWord(716 + 4 * (which - 8)));
    }
}

const u16 *LobbyClient_GetQuestionnaireText(u32 which)
{
    // Text 0 and 4 are the questions (110 characters), the others answers
    // of 18 characters.
    static constexpr u16 kOffsets[8] = { 8, 228, 264, 300, 360, 580, 616, 652 };
    if (!Exists() || which > 7) {
        Debug_AssertFailed();
        return nullptr;
    }
    // Points into the record's buffer rather than at a copy, so the text is gone after Delete. The
    // characters are read in the host's byte order, unlike the words above.
    return reinterpret_cast<const u16 *>(gLobbyClient->questionnaire + kOffsets[which]);
}

u32 LobbyClient_GetQuestionnaireRate(u32 which, u32 language)
{
    if (!Exists() || which > 1 || language > 11) {
        Debug_AssertFailed();
        return 0;
    }
    // Each block has one byte per language, 12 in all, directly after its last answer text: 300 +
    // 18 * 2 = 336 for the first question and 652 + 36 = 688 for the second.
    return gLobbyClient->questionnaire[(which == 0 ? 336 : 688) + language];
}
