#pragma once
// The friend roster (save block 29, 2,240 bytes): the online library's own
// user data, 32 friend keys of 12 bytes and 32 friend records of 56 bytes.
// An empty friend record has both names 0xFFFF and gender 2 (not yet
// known), as every record has in a new game.
// Sources: friend_roster.cpp.
#include "zul/types.h"

#include <cstddef>

struct SaveData;

inline constexpr u32 FRIEND_ROSTER_SIZE = 32;
inline constexpr u32 FRIEND_NAME_LENGTH = 8;
inline constexpr u8 FRIEND_GENDER_UNKNOWN = 2;

struct FriendKey {
    u8 bytes[12];
};

struct FriendRecord {
    u16 groupName[FRIEND_NAME_LENGTH];
    u16 name[FRIEND_NAME_LENGTH];
    u32 trainerId;
    u16 battlesWon;
    u16 battlesLost;
    u16 trades;
    u16 year;
    u8 month;
    u8 day; // 0 while never met
    u8 gender;
    u8 appearance;
    u16 berryMixes;
    u16 minigames[3];
};
static_assert(sizeof(FriendRecord) == 56);
static_assert(offsetof(FriendRecord, trainerId) == 32);
static_assert(offsetof(FriendRecord, gender) == 46);
static_assert(offsetof(FriendRecord, berryMixes) == 48);

struct FriendRoster {
    u8 userData[64];
    FriendKey keys[FRIEND_ROSTER_SIZE];
    FriendRecord records[FRIEND_ROSTER_SIZE];
};
static_assert(sizeof(FriendRoster) == 2'240);
static_assert(offsetof(FriendRoster, keys) == 64);
static_assert(offsetof(FriendRoster, records) == 448);

FriendRoster *SaveData_GetFriendRoster(SaveData *save);
// The online client makes the player's own user data once the block has
// been cleared; it lives above this module, so the start-up hands it in.
// Without it the user data stays zero.
using FriendRosterUserDataInit = void (*)(FriendRoster *roster);
void FriendRoster_RegisterUserDataInit(FriendRosterUserDataInit init);
void *FriendRoster_GetUserData(FriendRoster *roster);
// An entry holds a valid friend when its key is not all zero. Entries of
// 32 or more are never valid.
bool FriendRoster_IsFriendValid(const FriendRoster *roster, u32 entry);
u32 FriendRoster_CountFriends(const FriendRoster *roster);
// The player's own key for the online services: the first 8 bytes of the
// user data's pseudo login id (bytes 4-11, little-endian); 0 without one.
u64 FriendRoster_GetOwnKeyValue(FriendRoster *roster);
// Later entries move down one place and entry 31 becomes empty; an entry
// of 32 or more changes nothing.
void FriendRoster_RemoveFriend(FriendRoster *roster, u32 entry);
// Adds a link's results to a friend record, each count capped at 9,999,
// and dates it today; an entry of 32 or more changes nothing.
inline constexpr u32 FRIEND_RESULT_MAX = 9'999;
// Today becomes the entry's last contact; an entry out of range is ignored.
void FriendRoster_SetLastContactDate(FriendRoster *roster, u32 entry);
void FriendRoster_AddResults(FriendRoster *roster, u32 entry, u32 wins, u32 losses, u32 trades);
// Adds berry mixings the same way (capped at 9,999, dated today).
void FriendRoster_AddMixCount(FriendRoster *roster, u32 entry, u32 count);
