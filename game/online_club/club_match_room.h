#pragma once
// The club room's rules (the status texts are club_icons.h's): what a friend's
// character says by his status, what a terminal's menu choice leads to,
// who may join whom, and how the activity handshake ends (the final own
// status both players take and the application's result). The room's
// states (club_match_room_states.cpp) act on these; they are pure so the
// rules can be checked one by one.
//
// Sources: club_match_room_states.cpp.
#include "game/online_club/club_status.h"
#include "zul/types.h"

// Bank 674 entry a friend's character says for his effective status; for
// the minigames (23, 25, 27) `minigame` is the name's index 0-2, else -1.
u32 ClubMatch_TalkEntry(u32 friendStatus, s32 *minigame);

// Berry mixing: 0 possible; 1 no berries, 2 the treat case full (100 or
// more), 3 no treat case. Its refusal message (0 for none).
u32 ClubMatch_BerryMixingCheck(bool berriesEmpty, bool treatCase, u32 treats);
u32 ClubMatch_BerryRefusalEntry(u32 check);

// A friend's published party as the game knows it: creature kinds below
// 495 and held items up to 467.
bool ClubMatch_IsPartyKnown(const ClubStatusRecord *record);

// What a value chosen in the activity menu leads to.
enum ClubMenuAction : u8 {
    CLUB_MENU_REFUSE,    // `entry`, then back to the room (state 29)
    CLUB_MENU_SUBMENU,   // a sub-menu of `submenu` (0 single, 1 double, 2 minigames)
    CLUB_MENU_RECRUIT,   // recruiting for `code` at once
    CLUB_MENU_NOTHING,
};
struct ClubMenuChoice {
    ClubMenuAction action;
    u32 entry;
    u32 submenu;
    u32 code;
};
ClubMenuChoice ClubMatch_ChooseActivity(s32 value, u32 fitCreatures, u32 berryCheck);

// The join menu's first item for a friend with that status: its entry
// (39 join, 36 call) or 0 for none.
u32 ClubMatch_JoinItemEntry(u32 friendStatus, u8 friendVoice, u8 ownVoice);

// Why a join is refused (a bank 674 entry), 0 when it may go on.
u32 ClubMatch_JoinRefusal(u32 friendStatus, u32 fitCreatures, u32 berryCheck, bool partyKnown);

// The handshake's end, from the partner's status: 0 when it does not pair.
struct ClubFinal {
    u32 status;
    s32 result;
};
ClubFinal ClubMatch_FinalOf(u32 partnerStatus);

// The link kind a match for that status code is for: berry mixing (18,
// 19) 29, the other group activities (22-27) 35, the club (16) 23, the
// facility (20, 21) 34 with the transfer mode off, every other code the
// two-player kind 19 with it on; -1 leaves the transfer mode.
struct ClubServiceKind {
    u32 service;
    s32 transferMode;
};
ClubServiceKind ClubMatch_ServiceKindOf(u32 code);

// The call's status-line icon drawn last (2 the partner speaks, 3 silent,
// 0 none since the application started).
u32 ClubMatch_GetCallIcon();

// Whether the two statuses of the handshake pair (equal or counterparts).
bool ClubMatch_StatusesPair(u32 own, u32 other);

// The party's creatures with HP that are not eggs; berry mixing's check
// over the save's bag and treat case.
struct SaveData;
u32 ClubMatch_CountFitCreatures(SaveData *save);
u32 ClubMatch_CheckBerryMixing(SaveData *save, u32 heapId);

inline constexpr s32 CLUB_CALL_FRAMES = 1'800;
