#pragma once
// The union room's state as the field and the scripts see it: while the
// link is ending it asks every open menu to close; it keeps the selection
// pending for the player, the partner's reply, a busy word, the answer and
// the last request sent, and both players' entry states. A visitor is the
// map object of local id n, standing for link player n - 1. Every call
// takes a missing state (no union room) as a room whose link has ended.
//
// Sources: union_room.cpp.
#include "zul/types.h"

struct StringTemplate;
struct TrainerInfo;

inline constexpr u32 UNION_ROOM_LINK_ENDED = 7;
inline constexpr u32 UNION_ROOM_CANCELLED = 8;
inline constexpr u32 UNION_ROOM_NO_ACTIVITY = 5;
inline constexpr u32 UNION_ROOM_TOPIC_MAX = 26;
inline constexpr u32 UNION_ROOM_GREETING_NEW = 166;
inline constexpr u32 UNION_ROOM_GREETING_FIRST = 167; // 168 for a girl
inline constexpr u32 UNION_ROOM_GREETING_TABLE = 169; // 20 entries
inline constexpr u32 UNION_ROOM_GREETING_TABLE_SIZE = 20;
inline constexpr u32 UNION_ROOM_VISITOR_MESSAGE_BASE = 100;

struct UnionRoomState {
    u32 menusMustClose;
    u32 partyChoice; // 1 confirmed, 2 cancelled: how a script's party choice ended
    u32 selection;   // pending for the player, 0 none
    u32 reply;       // the partner's, 0 none yet
    u32 busy;
    u32 answer;
    u32 lastRequest;
    u32 entryState[2]; // own, partner
    u32 greetings;
};

// The field's one union room, cleared.
UnionRoomState *UnionRoom_New();

// 1 when the room asks its menus to close; 0 without a room.
u32 UnionRoom_MenusMustClose(const void *unionRoomState);
void UnionRoom_RequestMenusClose(void *unionRoomState);
// What a script's party choice came to (1 confirmed, 2 cancelled);
// nothing without a room.
void UnionRoom_SetPartyChoice(void *unionRoomState, u32 choice);
u32 UnionRoom_GetPartyChoice(const void *unionRoomState);

// Kind 0: unless busy, the answer v goes to the partner (command 99);
// kind 1: request 103 with 7 (v non-zero) or the pending selection; other
// kinds nothing.
void UnionRoom_SendAnswer(void *unionRoomState, u32 kind, u32 v);
// 7 when busy, alone or not connected; else the partner's reply (0 none).
u32 UnionRoom_GetReply(void *unionRoomState);
void UnionRoom_ClearReply(void *unionRoomState);
// The pending selection while connected, else 7.
u32 UnionRoom_GetChoice(void *unionRoomState);
// 0 with a selection pending; else command 104 goes out and code comes back.
u32 UnionRoom_Cancel(void *unionRoomState, u32 code);
// 1 own entry state 2, 2 partner's, else 0.
u32 UnionRoom_GetEntryState(const void *unionRoomState);
// Slot 0 gets the partner's name when one has a profile.
u32 UnionRoom_GetGreeting(void *unionRoomState, StringTemplate *stringTemplate);
// 1-4: the visitor's beacon activity; 5 without a profile or for another.
u32 UnionRoom_GetVisitorActivity(const void *unionRoomState, u32 localId);
// Kind 0 as above; another kind gives the class only when it is that kind.
u32 UnionRoom_GetVisitorActivityFor(const void *unionRoomState, u32 localId, u32 kind);
// 100 + topic with slot 0 := the visitor's name; 0 without a profile or for
// a topic above 26.
u32 UnionRoom_GetVisitorMessage(const void *unionRoomState, u32 localId, u32 topic, StringTemplate *stringTemplate);
// Slot 0 := the visitor's name, slot 1 := the player's (kind 0); nothing
// without a profile.
void UnionRoom_SetVisitorWords(StringTemplate *stringTemplate, u32 kind, u32 localId, const TrainerInfo *player,
    const void *phraseUnlocks);
// No union-room player objects exist yet: both do nothing.
void UnionRoom_UpdatePlayerObjects(void *mapObjectManager, void *unionRoomPlayers);
void UnionPlayers_ResetDisplay(void *unionRoomPlayers);
