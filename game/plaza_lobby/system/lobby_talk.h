#pragma once
// The plaza's eight main-channel message kinds and the talk between two
// visitors. Kinds 0-3 carry the talk (request, answer, turn or abort, end),
// 4 the news for every visitor's news store, 5 an item use, 6 and 7 the
// rides' seats. LobbySystem_Create registers the kinds with the client,
// which drops messages from users outside the main channel and messages
// shorter than their kind's size; each handler then checks the values it
// reads against its tables, so a peer's bytes never index outside one.
//
// Talk states: 0 none, 1 request sent, 2 and 3 the turns, 4 ended by an
// abort, a timeout or the partner's loss. A sent message that expects an
// answer starts the reply timer; 900 frames without one end the talk.
//
// Main thread; the handlers run inside the client's frame step.
// Source: lobby_system_talk.cpp.
#include "zul/types.h"

struct LobbyMessageKind;
struct LobbySystem;

inline constexpr u32 LOBBY_ROOM_MESSAGE_KINDS = 8;
inline constexpr u32 LOBBY_TALK_MESSAGE_SIZE = 4;
inline constexpr u32 LOBBY_TALKS_PER_PLAYER = 6;
inline constexpr u16 LOBBY_TALK_REPLY_FRAMES = 900;
inline constexpr u16 LOBBY_NEWS_NO_SLOT = 0xFFFF;

enum LobbyRoomMessage : u32 {
    LOBBY_MESSAGE_TALK_REQUEST = 0,
    LOBBY_MESSAGE_TALK_ANSWER = 1,
    LOBBY_MESSAGE_TALK_TURN = 2,
    LOBBY_MESSAGE_TALK_END = 3,
    LOBBY_MESSAGE_NEWS = 4,
    LOBBY_MESSAGE_ITEM_USE = 5,
    LOBBY_MESSAGE_RIDE_BOARD = 6,
    LOBBY_MESSAGE_RIDE_TRIGGER = 7,
};

// The table LobbySystem_Create registers, LOBBY_ROOM_MESSAGE_KINDS long.
const LobbyMessageKind *LobbySystem_GetRoomMessageKinds();

// Sent messages go to the client unless a tap is set (tests read them
// there); userId is -1 for a message to everyone.
using LobbyMessageTapFn = void (*)(s32 userId, u32 kind, const u8 *bytes, u32 size);
void LobbySystem_SetMessageTap(LobbyMessageTapFn tap);

// 1 when the request went out: no talk runs and the slot's player is free.
u32 LobbySystem_RequestTalk(LobbySystem *lobby, u32 slot);
void LobbySystem_SendTalkTurn(LobbySystem *lobby, u32 value);
// 0 without a talk; only the requester ends it (and tells the partner).
u32 LobbySystem_EndTalk(LobbySystem *lobby);
void LobbySystem_AbortTalk(LobbySystem *lobby);
void LobbySystem_ResetTalk(LobbySystem *lobby);
u32 LobbySystem_IsTalking(const LobbySystem *lobby);
u32 LobbySystem_IsTalkResponder(const LobbySystem *lobby);
u32 LobbySystem_GetTalkPartner(const LobbySystem *lobby);
u32 LobbySystem_IsFirstTalk(const LobbySystem *lobby);
u32 LobbySystem_GetTalkState(const LobbySystem *lobby);
u32 LobbySystem_GetTalkValue(const LobbySystem *lobby);
u32 LobbySystem_IsTalkOver(const LobbySystem *lobby);
u32 LobbySystem_GetTalkWaitFrames(const LobbySystem *lobby);
void LobbySystem_SetTalkFlag(LobbySystem *lobby);
u32 LobbySystem_GetTalkFlag(const LobbySystem *lobby);
// Counts one more talk (at most six) with the partner or a slot.
void LobbySystem_CountTalkWithPartner(LobbySystem *lobby);
void LobbySystem_CountTalkWith(LobbySystem *lobby, u32 slot);
void LobbySystem_MarkTalkedWith(LobbySystem *lobby, u32 slot);

// News to everyone. Slots name players of the room; an activity above 6
// or a minigame above 2 sends nothing.
void LobbySystem_SendPairNews(LobbySystem *lobby, u32 slotA, u32 slotB);
void LobbySystem_SendPairValueNews(LobbySystem *lobby, u32 slotB, u32 slotA, u32 value);
void LobbySystem_SendActivityNews(LobbySystem *lobby, u32 activity, u32 count, const u8 *slots, u32 flag);
void LobbySystem_SendItemUse(LobbySystem *lobby, s32 item);
void LobbySystem_SendRideBoard(LobbySystem *lobby);
void LobbySystem_SendRideTrigger(LobbySystem *lobby);
// Set by a received item use, cleared at the end of the frame.
u32 LobbySystem_HasUsedItem(const LobbySystem *lobby, u32 slot);
