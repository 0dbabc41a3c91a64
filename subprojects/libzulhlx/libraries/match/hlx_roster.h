#pragma once
// Keeps the game's saved friend list (32 entries of base/hlx_friend.h) in
// step with the presence buddy list while online: finds friends of a login
// id by their unique nick, asks for and answers buddy requests, removes
// buddies and duplicate entries no longer wanted, marks mutual friendships,
// and reads and sets presence status. A synchronisation starts only after
// more than seven presence steps paced 300 ms apart since the login, so
// that the buddy list has arrived.
//
// Main thread; kit callbacks arrive from inside the paced presence step.
// Sources: hlx_roster.cpp, hlx_roster_status.cpp.
#include "kit/gp.h"
#include "zul/types.h"

inline constexpr u64 HLX_ROSTER_PACE_MS = 300;
inline constexpr u32 HLX_ROSTER_SETTLE_STEPS = 7;
inline constexpr char HLX_AUTHORIZED_TEXT[] = "I have authorized your request to add me to your list";

using HlxRosterDoneFn = void (*)(u32 errorClass, u32 listChanged, void *param);
using HlxFriendStatusFn = void (*)(s32 friendIndex, s32 status, const char *locationText, void *param);
using HlxFriendDeletedFn = void (*)(s32 removedIndex, s32 keptIndex, void *param);
using HlxMutualFriendFn = void (*)(s32 friendIndex, void *param);
using HlxStorageLoginFn = void (*)(u32 errorClass, void *param);
using HlxStorageSaveFn = void (*)(u32 success, u32 isPublic, void *param);
using HlxStorageLoadFn = void (*)(u32 success, s32 friendIndex, const char *data, u32 size, void *param);

struct HlxRosterControl {
    u32 state; // 0 idle, 1 synchronising, 2 done
    GpConnection **presenceRef;
    u32 processCount;
    u64 lastProcessTick;
    s32 friendCount;
    u8 *friendList;
    u8 nextIndex;
    u8 listChanged;
    u8 phase; // 0 buddy-list pass, 1 walk, 2 search waiting, 3 walk finished
    u8 doneSteps;
    s32 pendingStorageOps;
    s32 storageProfileId;
    const u16 *screenNameRef;
    HlxRosterDoneFn syncDoneCallback;
    void *syncDoneParam;
    HlxFriendStatusFn statusCallback;
    void *statusParam;
    HlxFriendDeletedFn deletedCallback;
    void *deletedParam;
    HlxMutualFriendFn mutualCallback;
    void *mutualParam;
    HlxStorageLoginFn storageLoginCallback;
    void *storageLoginParam;
    HlxStorageSaveFn storageSaveCallback;
    HlxStorageLoadFn storageLoadCallback;
};

void HLXi_SetupRoster(HlxRosterControl *roster, GpConnection **presenceRef, const u16 *screenNameRef, u8 *friendList,
    s32 friendCount);
void HLXi_StartRosterSync(HlxRosterDoneFn done, void *doneParam, HlxFriendStatusFn status, void *statusParam,
    HlxFriendDeletedFn deleted, void *deletedParam);
void HLXi_ProcessRoster();
// One presence step when 300 ms have passed since the last; the kit's result.
u32 HLXi_ProcessPresence();
void HLXi_RosterError(u32 errorClass, s32 code);
void HLXi_RestartRosterTimer();
HlxRosterControl *HLXi_GetRoster();
void HLXi_ShutdownRoster();

// The presence callbacks of kinds 1 and 2, and the authorisation notice
// (1 when the message was one).
void HLXi_RosterBuddyRequest(GpConnection *connection, void *arg, void *param);
void HLXi_RosterBuddyStatus(GpConnection *connection, void *arg, void *param);
u32 HLXi_RosterTakeMessage(const GpMessageArg *message);

void HLX_SetStatusChangeCallback(HlxFriendStatusFn callback, void *param);
void HLX_SetMutualFriendCallback(HlxMutualFriendFn callback, void *param);
u8 *HLX_GetFriendListPointer();
s32 HLX_GetFriendListLength();
// -1 for 0, without roster, or when no entry has it.
s32 HLXi_FriendIndexOfProfile(s32 profileId);
s32 HLXi_FriendProfileId(s32 index);

// Status: see hlx_roster_status.cpp. Texts are GP_TEXT_SIZE bytes.
s32 HLXi_SetOwnStatus(s32 status, const char *statusText, const char *locationText);
u32 HLX_GetOwnStatus(s32 *status, char *statusText, char *locationText);
s32 HLX_ReadFriendStatus(const u8 *entry, char *locationText);
s32 HLX_ReadFriendServerStatus(const u8 *entry, s32 *maximum, s32 *count, char *locationText);
// The status; *size the decoded size of the location text, -1 when there is
// no status, the text does not decode or the data would pass capacity.
s32 HLX_GetFriendStatusData(const u8 *entry, void *data, u32 capacity, s32 *size);
u32 HLX_SetOwnStatusText(const char *locationText);
u32 HLX_PutOwnStatusData(const void *data, u32 size);
u32 HLX_GetOwnStatusText(char *locationText);
// The decoded size, -1 when it does not decode or would pass capacity.
s32 HLX_ReadOwnStatusData(void *data, u32 capacity);
u32 HLX_IsFriendListEditable();
void HLX_DeleteFriend(u8 *entry);
