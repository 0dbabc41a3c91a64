#pragma once
// The friend roster application: the player's list of up to 32 online
// friends kept in the save's friend roster block. A top menu leads to the
// paged list of friends, to adding a friend by name and 12-digit friend
// code, and to the player's own code; the list renames and deletes. The
// overworld starts FriendRosterApp as its child with the SaveData as the
// argument; it ends when the player leaves the top menu.
//
// Saved records are drawn as they are: any appearance, gender, name or
// counter a record holds gives a defined screen. The graphics of archive
// 89 and the texts of bank 675 are drawn when the data holds them; the
// screens work the same without them.
//
// Sources: roster_app.cpp, roster_menu.cpp, roster_code.cpp, roster_list.cpp,
// roster_detail.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

struct SaveData;
struct String;

inline constexpr u32 FRIEND_ROSTER_HEAP_ID = 52;
inline constexpr u32 FRIEND_ROSTER_HEAP_SIZE = 0x70000;
inline constexpr u32 FRIEND_ROSTER_ARCHIVE = 89;
inline constexpr u32 FRIEND_ROSTER_MESSAGE_BANK = 675;

// {FriendRosterApp_Init, FriendRosterApp_Main, FriendRosterApp_Exit},
// overlay 0; the argument is the SaveData.
extern const ProcessTemplate FriendRosterApp;

enum FriendRegisterResult : u32 {
    FRIEND_REGISTER_DONE = 0,
    FRIEND_REGISTER_INVALID_CODE = 1,
    FRIEND_REGISTER_KNOWN = 2,
    FRIEND_REGISTER_FULL = 3,
};

// Registers a friend by the decimal code text (half-width or full-width
// digits) and name into the first free slot: a kind-2 key holding the
// code, the name cut to 8 characters, gender 2 (not yet met). A text that
// is not a number, the player's own code and a code that fails its check
// are invalid; a code whose profile id a key already names is known.
u32 FriendRoster_RegisterByCode(SaveData *save, const String *code, const String *name);
// The overworld's answers the roster needs: whether an arrival flag is
// set (flag 53 opens the five facility pages) and a friend's trainer class
// from gender and appearance (the detail page's picture). Without them
// two pages show and no picture.
struct FriendRosterFieldCalls {
    u32 (*isArrived)(SaveData *save, u32 index);
    u32 (*trainerClass)(u32 gender, u32 appearance);
};
void FriendRosterApp_RegisterFieldCalls(const FriendRosterFieldCalls *calls);

// The player's own friend code; 0 before the first log-in.
u64 FriendRoster_GetOwnCode(SaveData *save);
