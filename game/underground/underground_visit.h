#pragma once
// One underground visit: the record that exists from the cycle's Enter to
// its End, made with every underground module, the linked players (their
// underground variant, with the hold table) and the five message boxes on
// heap 33. It takes the field's input in location mode 1 (the action
// cooldown, the A request, the menu request, the lower-screen ping), holds
// the host's arbitration of commands 28, 31, 48 and 70 and the players'
// side of 24, 49 and 50, feeds the radar its points and the ticker its
// news.
//
// Commands enter checked once (UndergroundVisit_Install puts them in the
// field set): 24, 49 and 50 count only from link id 0; 28, 31, 48 and 70
// only on the host from ids 0-7; 70 with a facing above 3 is dropped; 49
// and 50 take at most 8 positions. Every call answers 0, null or nothing
// without a visit.
//
// Sources: underground_visit.cpp.
#include "zul/types.h"

struct FieldSystem;
struct String;
struct SysTask;
struct UndergroundMessageBox;

inline constexpr u32 UNDERGROUND_CMD_TALK_TO_OBJECT = 24;
inline constexpr u32 UNDERGROUND_CMD_OBJECT_ANSWER = 25;
inline constexpr u32 UNDERGROUND_CMD_MENU_REQUEST = 27;
inline constexpr u32 UNDERGROUND_CMD_ACTION_REQUEST = 28;
inline constexpr u32 UNDERGROUND_CMD_TALK_ANSWER = 30;
inline constexpr u32 UNDERGROUND_CMD_PLAYER_JOINED = 31;
inline constexpr u32 UNDERGROUND_CMD_PING = 48;
inline constexpr u32 UNDERGROUND_CMD_PING_TRAPS = 49;
inline constexpr u32 UNDERGROUND_CMD_PING_SITES = 50;
inline constexpr u32 UNDERGROUND_CMD_SPHERE_OFFER = 63;
inline constexpr u32 UNDERGROUND_CMD_PLAYER_STATE = 70;
inline constexpr u32 UNDERGROUND_PLAYERS = 8;
inline constexpr u32 UNDERGROUND_PING_LIST = 8;
inline constexpr u32 UNDERGROUND_BOXES = 5;
inline constexpr u32 UNDERGROUND_HEAP_ID = 33;
inline constexpr u32 UNDERGROUND_VISIT_HEAP_ID = 15;
inline constexpr u32 UNDERGROUND_MESSAGE_BANK = 634;
inline constexpr u32 UNDERGROUND_MSG_ARRIVED = 91;
inline constexpr u32 UNDERGROUND_MSG_OBJECT = 0;
inline constexpr u32 UNDERGROUND_MSG_TALKING = 111;
inline constexpr u32 UNDERGROUND_MSG_PLAYER_EVENT = 112;
inline constexpr u8 UNDERGROUND_NO_PLAYER = 255;
inline constexpr u32 UNDERGROUND_ACTION_COOLDOWN = 8;
inline constexpr u32 UNDERGROUND_PING_COOLDOWN = 30;
inline constexpr u32 UNDERGROUND_VISITED_FLAG = 2414;

using UndergroundCloseHook = void (*)(void *task, void *argument);

struct UndergroundVisit {
    void *closeHookArgument;
    void *closeHookTask;
    UndergroundCloseHook closeHookFunction;
    FieldSystem *fieldSystem;
    UndergroundMessageBox *boxes[UNDERGROUND_BOXES];
    SysTask *boxTask;
    u16 pingTouchX;
    u16 pingTouchY;
    u16 pingMapX;
    u16 pingMapZ;
    u8 joined[UNDERGROUND_PLAYERS];
    u8 present[UNDERGROUND_PLAYERS];
    u8 pingTraps[UNDERGROUND_PING_LIST];
    u8 pingSites[UNDERGROUND_PING_LIST];
    u8 pingSpheres[UNDERGROUND_PING_LIST];
    u8 pingTrapCount;
    u8 pingSiteCount;
    u8 pingSphereCount;
    u8 pingCooldown;
    u8 actionCooldown;
    u8 frameCounter;
    u8 radarMode;
    u8 paused;
    u8 tickerToggle;
    u8 objectDialog;
    // News for the ticker: whom each player talks with, and a player's
    // object dialog (255 none).
    u8 talkPartner[UNDERGROUND_PLAYERS];
    u8 playerEvent[UNDERGROUND_PLAYERS];
};

// Spiral offsets ring by ring (|dx| + |dz| <= radius).
struct SpiralIterator {
    u16 step;
    u16 radius;
};
// 0 when exhausted.
u32 Underground_SpiralNext(SpiralIterator *iterator, s32 *dx, s32 *dz);
// The walkable interior lies inside: x <= 32, z <= 64, x > 478 or z > 478
// is outside.
u32 Underground_IsOutsideInterior(s32 x, s32 z);
// 1 on blocked land, a trap or a base's door spot.
u32 UndergroundVisit_IsSpotTaken(u16 x, u16 z);

// The command handlers into the field set and the link hooks (port/ calls
// it once).
void Underground_Install();

// Life cycle (the connection cycle's).
void UndergroundVisit_Start(FieldSystem *fieldSystem);
void UndergroundVisit_End();
void UndergroundVisit_Pause();
void UndergroundVisit_Resume();
void UndergroundVisit_ResetLinkedState(u32 argument);
void UndergroundVisit_Update();
UndergroundVisit *UndergroundVisit_Get();

// The field's input in location mode 1, in this order each frame: the
// cooldown, then one of the A request, the menu request or the ping.
void UndergroundVisit_TickActionCooldown();
void UndergroundVisit_SendActionRequest(u32 flags);
void UndergroundVisit_RequestMenu();
// 1 when a ping was sent.
u32 UndergroundVisit_SendPing(u32 touchNew, u16 touchX, u16 touchY);
// The boxes' frame (the window task's): notes each printer's end.
void UndergroundVisit_UpdateMessageBoxes();

// 1 when a close hook ran; every box stops printing and closes.
u32 UndergroundVisit_CancelInteraction();
void UndergroundVisit_SendPlayerState();
u32 UndergroundVisit_CountJoinedPlayers();
void UndergroundVisit_OnPlayerLeft(u32 id);

// The radar's mode: 0 none, 1 hints and spheres, 2 spheres, 3 the site
// list, 4 traps; others are ignored.
void UndergroundVisit_SetRadarMode(u32 mode);
// Message (bank 634) with the profile's name in slot; 0 when it did not
// fit the string or could not be made.
u32 UndergroundVisit_FormatName(const void *profile, u32 slot, u32 message, String *out);
// Message with a's name in slot 0 and b's in slot 1.
u32 UndergroundVisit_FormatTwoNames(const void *a, const void *b, u32 message, String *out);
// The ticker's news of a talk (message 111) and of a player's object
// dialog (message 112); ids above 7 are ignored.
void UndergroundVisit_SetTalkPartner(u32 id, u32 partner);
void UndergroundVisit_SetPlayerEvent(u32 id);
// The radar's objects 0-16 (x 0 none) and the ticker's next text.
u16 UndergroundVisit_GetRadarPointX(u32 n);
u16 UndergroundVisit_GetRadarPointZ(u32 n);
u32 UndergroundVisit_GetRadarPointKind(u32 n);
u32 UndergroundVisit_PollTickerText(String *out);
u32 UndergroundVisit_PollLinkEvents(String *out);

void UndergroundVisit_HandleTalkToObject(u32 netId, u32 size, const void *data, void *context);
void UndergroundVisit_HandleActionRequest(u32 netId, u32 size, const void *data, void *context);
void UndergroundVisit_HandlePlayerJoined(u32 netId, u32 size, const void *data, void *context);
void UndergroundVisit_HandlePing(u32 netId, u32 size, const void *data, void *context);
void UndergroundVisit_HandlePingTraps(u32 netId, u32 size, const void *data, void *context);
void UndergroundVisit_HandlePingSites(u32 netId, u32 size, const void *data, void *context);
void UndergroundVisit_HandlePlayerState(u32 netId, u32 size, const void *data, void *context);
