#pragma once
// Services linked features share: a save two linked players commit
// together, the marks of the met players' places on the globe, the own
// online user data, and the friend roster's look-ups of linked players and
// friend codes.
//
// Sources: comm_helpers.cpp.
#include "game/link/comm_results.h"
#include "zul/types.h"

struct FriendRoster;
struct GlobeData;
struct SaveData;

inline constexpr u32 COMM_LINKED_SAVE_SYNC_START = 111;
inline constexpr u32 COMM_LINKED_SAVE_SYNC_FOOTER = 112;

enum CommLinkedSaveState : u32 {
    COMM_LINKED_SAVE_START = 0,
    COMM_LINKED_SAVE_WAIT_START = 1,
    COMM_LINKED_SAVE_WRITING = 2,
    COMM_LINKED_SAVE_WAIT_FOOTER = 3,
    COMM_LINKED_SAVE_FOOTER = 4,
    COMM_LINKED_SAVE_WRITTEN = 5,
    COMM_LINKED_SAVE_DONE = 6,
    // The save failed: link error kind 1 is raised and the step stays.
    COMM_LINKED_SAVE_FAILED = 7,
};

void CommLinkedSave_Init(u32 *state);
// One step of a two-player save: both write everything but the final
// footer, meet, then write it. 1 when done, else 0 (call again next frame).
// A failing write raises link error kind 1, so both see the error screen
// and the previous save stays valid.
u32 SaveData_LinkedSaveStep(SaveData *save, u32 saveMode, u32 *state);
// Marks the places of the other linked players as met once player 0's
// info has arrived.
void Comm_RecordMetPlayers(GlobeData *globe);

// Keeps the own online user data at the start of the roster when its
// checksum holds, else makes it fresh for this product and seals it. The
// roster's initialisation runs it (registered at start-up).
void FriendRoster_InitUserData(FriendRoster *roster);
// The profile number of the own friend key as the online client reads it;
// 0 or less when the key names none.
s32 Comm_GetOwnProfileId(FriendRoster *roster);

// Friend roster look-ups. A roster key matches a key when the two are the
// same, or when both name the same profile number above 0 in different
// forms (a code key kept from a registration by code and the profile key a
// player sends once online).
enum CommFriendMatch : u32 {
    COMM_FRIEND_SAME_KEY = 0,
    COMM_FRIEND_SAME_PROFILE = 1,
    COMM_FRIEND_NOT_FOUND = 2,
    COMM_FRIEND_EMPTY_KEY = 3,
    // Comm_FindFriendCode's answers.
    COMM_FRIEND_CODE_KNOWN = 0,
    COMM_FRIEND_CODE_INVALID = 3,
};
enum CommFriendStoreKind : u32 {
    COMM_FRIEND_STORE_NEW = 0,
    COMM_FRIEND_STORE_NEW_KEY = 1,
    COMM_FRIEND_STORE_REFRESH = 2,
};
// Slots 0-31 in order, the first matching one answering (slot set, 0 or
// 1); for 2 the first empty slot, or -1 when full; 3 for an empty key.
u32 Comm_FindFriendKey(SaveData *save, const u8 *key, s32 *slot);
// 3 when the code is not valid for the own user data or names no profile;
// 0 when a roster key names its profile (slot set); else 2 with the first
// empty slot, or -1 when full.
u32 Comm_FindFriendCode(SaveData *save, u64 code, s32 *slot);
// True when a roster key, in whatever form, names the profile id of the
// code's low 32 bits (a profile id of 0 or less names no one).
bool Comm_FindFriendByCode(SaveData *save, u64 code);
// The slot whose key equals the player's friend key, or 32.
u32 Comm_FindPlayerInRoster(SaveData *save, u32 netId);
void Comm_StoreFriendEntry(SaveData *save, u32 netId, u32 slot, u32 heapId, u32 kind);
// Refreshes every other linked player's entry; 1 when one of them is not
// in the roster. results gets each player's lookup answer.
u32 Comm_UpdateFriendRoster(SaveData *save, u32 *results, u32 heapId);
// Writes a linked player into a roster entry: kind 0 a new friend (key,
// name, gender, trainer id), 1 a known player's new key, 2 a refresh; then
// the link's counted results go to the roster.
inline constexpr auto Comm_AddFriendToRoster = Comm_StoreFriendEntry;

// The trades of this link-up (comm_results.h).
inline constexpr auto Comm_RecordFriendTrade = CommInfo_RecordTrade;
