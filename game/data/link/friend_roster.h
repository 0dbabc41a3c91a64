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
// Adds plays of the plaza minigames the same way (capped, dated today).
void FriendRoster_AddBallTossCount(FriendRoster *roster, u32 entry, u32 count);
void FriendRoster_AddBounceCount(FriendRoster *roster, u32 entry, u32 count);
void FriendRoster_AddBalloonPopCount(FriendRoster *roster, u32 entry, u32 count);

// Field ids of a friend record, as the roster screens read them.
enum FriendValue : u32 {
    FRIEND_VALUE_TRAINER_ID = 0,
    FRIEND_VALUE_WINS = 1,
    FRIEND_VALUE_LOSSES = 2,
    FRIEND_VALUE_TRADES = 3,
    FRIEND_VALUE_YEAR = 4,
    FRIEND_VALUE_MONTH = 5,
    FRIEND_VALUE_DAY = 6,
    FRIEND_VALUE_APPEARANCE = 7,
    FRIEND_VALUE_GENDER = 8,
    FRIEND_VALUE_MIXES = 9,
    FRIEND_VALUE_MINIGAME_0 = 10,
    FRIEND_VALUE_MINIGAME_1 = 11,
    FRIEND_VALUE_MINIGAME_2 = 12,
};
// An entry of 32 or more or an unknown id gives 0. Values are as stored:
// a saved record may hold anything, and its readers bound what they use.
u32 FriendRoster_GetFriendValue(const FriendRoster *roster, u32 entry, u32 id);
// Writes the trainer id, the date fields, the appearance or the gender;
// counters are written only by the link's result calls above, so other
// ids and entries of 32 or more change nothing.
void FriendRoster_SetFriendValue(FriendRoster *roster, u32 entry, u32 id, u32 value);
// Null for an entry of 32 or more. The keys are 12 bytes.
FriendKey *FriendRoster_GetFriendKey(FriendRoster *roster, u32 entry);
// The 8 characters of a name, 0xFFFF-terminated when shorter; null for an
// entry of 32 or more.
const u16 *FriendRoster_GetFriendName(const FriendRoster *roster, u32 entry);
const u16 *FriendRoster_GetFriendGroupName(const FriendRoster *roster, u32 entry);
// 1 + the highest entry holding a friend; 0 when none does.
u32 FriendRoster_GetUsedSlotCount(const FriendRoster *roster);
// Valid friends move down over empty entries, keeping their order.
void FriendRoster_Compact(FriendRoster *roster);
// Every record emptied, every key cleared, the own user data made again.
void FriendRoster_Clear(FriendRoster *roster);
// A duplicate's counters go to the kept record (each capped at 9,999) with
// its group name, and the duplicate is emptied; entries of 32 or more and
// an entry merged with itself change nothing.
void FriendRoster_MergeFriend(FriendRoster *roster, u32 deleted, u32 kept);
// Copies at most 8 characters, stopping after a terminator; the rest of
// the name is filled with terminators.
void FriendRoster_SetFriendName(FriendRoster *roster, u32 entry, const u16 *chars);
