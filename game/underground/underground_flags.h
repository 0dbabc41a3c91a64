#pragma once
// The flags players carry in the underground: each player's carried flag
// (a copy of its owner's 32-byte profile), the mark state shown above a
// carrier, the carrier records the host sends when a group forms
// (commands 91-93), the flag events (84, 85, 96, 97), the host's
// arbitration of a steal or a refused action, and the menu request (27,
// 29). Every process keeps the same eight carried flags; they live only
// for a visit.
//
// Commands enter checked once: the player-to-host ones (27, 84, 91, 96)
// count only on the host from ids 0-7 with their full size; the host's (26,
// 29, 85, 92, 93, 97) only from link id 0. A net id above 7 anywhere drops the
// command, as does a base level above 4 in 97. Every call answers 0 or
// nothing for an id outside 0-7.
//
// Sources: underground_flags.cpp.
#include "zul/types.h"

struct TrainerInfo;

inline constexpr u32 UNDERGROUND_CMD_PLAYER_EVENT = 26;
inline constexpr u32 UNDERGROUND_CMD_MENU_ANSWER = 29;
inline constexpr u32 UNDERGROUND_CMD_FLAG_REQUEST = 84;
inline constexpr u32 UNDERGROUND_CMD_FLAG_EVENT = 85;
inline constexpr u32 UNDERGROUND_CMD_FLAG_INFO = 91;
inline constexpr u32 UNDERGROUND_CMD_FLAG_CARRIER = 92;
inline constexpr u32 UNDERGROUND_CMD_FLAG_ACK = 93;
inline constexpr u32 UNDERGROUND_CMD_LEVEL_REQUEST = 96;
inline constexpr u32 UNDERGROUND_CMD_LEVEL_UP = 97;

inline constexpr u8 UNDERGROUND_FLAG_EVENT_DROP = 0;
inline constexpr u8 UNDERGROUND_FLAG_EVENT_DELIVER = 3;
inline constexpr u8 UNDERGROUND_FLAG_EVENT_ROB = 5;
inline constexpr u8 UNDERGROUND_FLAG_EVENT_CARRYING = 11;
inline constexpr u8 UNDERGROUND_FLAG_EVENT_REFUSED = 12;
inline constexpr u8 UNDERGROUND_NO_CARRIER = 255;
inline constexpr u32 UNDERGROUND_DELIVERED_KEPT = 5;
inline constexpr u32 UNDERGROUND_MAX_BASE_LEVEL = 4;

// Mark states: 0 none, 1 carrying, 2 held, 3 freed (one frame).
enum UndergroundMark : u8 {
    UNDERGROUND_MARK_NONE,
    UNDERGROUND_MARK_CARRYING,
    UNDERGROUND_MARK_HELD,
    UNDERGROUND_MARK_FREED,
};

// Command 92's payload: the flag and its carrier (255: empty entry).
struct UndergroundCarrierRecord {
    u8 flag[32];
    u16 carrier;
};
static_assert(sizeof(UndergroundCarrierRecord) == 34);

// A visit's start and end (the visit's): every flag is dropped.
void UndergroundFlags_Init();
void UndergroundFlags_Free();
// The command handlers into the field set (port/ calls it once through
// the visit's install).
void UndergroundFlags_Install();

u32 UndergroundFlags_IsCarrying(u32 netId);
// Null when the player carries none.
const TrainerInfo *UndergroundFlags_GetFlag(u32 netId);
// 0 when the player already carries one or the owner has no profile.
u32 UndergroundFlags_Give(u32 netId, u32 ownerId);
u32 UndergroundFlags_Drop(u32 netId);
// 0 when the receiver carries one or the giver none.
u32 UndergroundFlags_Move(u32 toId, u32 fromId);
void UndergroundFlags_Deliver(u32 netId);
// A child leaving its group keeps its own carried flag, under net id 0.
void UndergroundFlags_KeepOwnFlag();
void UndergroundFlags_ClearOwners();
void UndergroundFlags_SendOwnFlag();
u32 UndergroundFlags_IsAcknowledged();
u32 UndergroundFlags_IsTableSending();

u32 UndergroundFlags_GetMark(u32 netId);
void UndergroundFlags_ClearShown(u32 netId);
void UndergroundFlags_ShowCaught(u32 netId);
void UndergroundFlags_ShowFreed(u32 netId);
// Every frame for each connected player with a figure (not while the
// visit is paused): the mark state's effect over the figure (5 carrying,
// 6 held, 7 freed), made once and kept while the state lasts; a freed mark
// lasts one frame (also without a figure). Clearing or freeing removes
// the effect.
void UndergroundPlayers_UpdateMark(u32 netId);
void UndergroundPlayers_RemoveMark(u32 netId);
// A player put somewhere at once (a base's warp): a puff at the old and the
// new tile and the held or freed mark cleared, unless the visit is
// paused; 0 without the linked players' record or for an id above 7.
u32 UndergroundPlayers_SetShownPosition(u32 netId, u32 x, u32 z, u32 facing);
// The player's shown tile: 0xFFFF without the linked players' record, for
// an id above 7, or for another player while remote positions are not yet
// valid.
u32 UndergroundPlayers_GetX(u32 netId);
u32 UndergroundPlayers_GetZ(u32 netId);
// The host rules the player one step from (x, z) in that facing (0 up, 1
// down, 2 left, 3 right), facing that way; nothing for an id above 7.
void UndergroundPlayers_SetTarget(u32 netId, u32 x, u32 z, u32 facing);
// The effect over the player (null none).
void *UndergroundPlayers_GetMarkObject(u32 netId);
UndergroundCarrierRecord UndergroundFlags_GetCarrierRecord(u32 netId);
// The own deliveries: this visit's count, the captured total and the last
// five delivered flags (0 newest; null past the kept ones).
u32 UndergroundFlags_GetDeliveredThisVisit();
u32 UndergroundFlags_GetCapturedCount();
const TrainerInfo *UndergroundFlags_GetDelivered(u32 n);
// The base level a captured-flag count gives (0-4).
u32 UndergroundFlags_LevelOf(u32 captured);
// The PC model the last level-up placed (0 none yet).
u32 UndergroundFlags_GetPcModel();

// The host's arbitration: target 255 is a map object, not a player.
u32 UndergroundFlags_StartSteal(u32 requester, u32 target);
u32 UndergroundFlags_RefuseAction(u32 requester);
// 1 while the host's robbery watch holds the player (its steps are
// skipped): for 60 frames after the robbery, or until it is gone.
u32 UndergroundFlags_IsRobbed(u32 netId);
// Talked-with counting for command 30's talks: 1 the first time the own
// player talks with the partner since a player last left.
u32 UndergroundFlags_CountTalk(u32 partner);
void UndergroundFlags_OnPlayerLeft();

void UndergroundFlags_HandleFlagInfo(u32 netId, u32 size, const void *data, void *context);
void UndergroundFlags_HandleCarrier(u32 netId, u32 size, const void *data, void *context);
void UndergroundFlags_HandleAcknowledge(u32 netId, u32 size, const void *data, void *context);
void UndergroundFlags_HandleEventRequest(u32 netId, u32 size, const void *data, void *context);
void UndergroundFlags_HandleEvent(u32 netId, u32 size, const void *data, void *context);
void UndergroundFlags_HandleLevelRequest(u32 netId, u32 size, const void *data, void *context);
void UndergroundFlags_HandleLevelUp(u32 netId, u32 size, const void *data, void *context);
// Command 25 (a player opened an object dialog; host) and 26 (everyone):
// the news ticker names the player.
void UndergroundPlayers_HandleEventRequest(u32 netId, u32 size, const void *data, void *context);
void UndergroundPlayers_HandleEvent(u32 netId, u32 size, const void *data, void *context);
void UndergroundMenu_HandleRequest(u32 netId, u32 size, const void *data, void *context);
void UndergroundMenu_HandleAnswer(u32 netId, u32 size, const void *data, void *context);
// 1 while the own menu (or the carrier's) is open; the menus issue's
// screens call UndergroundMenu_Close when theirs closes.
u32 UndergroundMenu_IsOpen();
u32 UndergroundMenu_GetOpenedKind();
void UndergroundMenu_Close();
