#pragma once
// The online match layer: a client of the program's match server, reached
// through the host's online client (sim/sim_online.h) at a configurable
// address. It logs in, is matched with other players into one match of up
// to eight AIDs (AID 0 the host), and carries the link frames of the
// match; the link system and its states
// drive it from the main thread, and everything it receives is handed to
// the installed receivers from inside its step, on that thread.
//
// Wire format (one reliable channel; byte 0 the kind, little-endian):
//   to the server:   1 login {u32 profile}, 2 match {u8 players, u32 partner},
//                    3 data {u8 AID mask, bytes}, 4 leave, 5 cancel
//   to the client:   129 logged in, 130 matched {u8 own AID, u8 AID bitmap},
//                    131 data {u8 sender AID, bytes}, 132 members {u8 bitmap},
//                    133 left, 134 match ended, 135 fatal {s32 code}
// Every packet from the server is checked where it enters: empty and
// overlong ones in the client, wrong kinds, lengths, AIDs above 7 and
// senders outside the match here.
//
// Sources: online_relay.cpp.
#include "zul/types.h"

inline constexpr u32 ONLINE_RELAY_AIDS = 8;
inline constexpr u32 ONLINE_RELAY_DATA_MAX = 512;
inline constexpr u32 ONLINE_RELAY_SIZE_CLUB = 181'248;
inline constexpr u32 ONLINE_RELAY_SIZE_LOBBY = 360'448;
// The context and receive buffer at the start of the work area.
inline constexpr u32 ONLINE_RELAY_SIZE_LEAST = 4'096;

// Results of the steps.
enum : s32 {
    ONLINE_RELAY_STEP_NONE = 0,
    ONLINE_RELAY_STEP_MATCHED = 20,
    ONLINE_RELAY_STEP_MATCH_OVER = 21,
    ONLINE_RELAY_STEP_CANCELLED = 22,
    ONLINE_RELAY_STEP_CLOSING = 23,
    ONLINE_RELAY_STEP_ENDED = 24,
    ONLINE_RELAY_STEP_FAILURE = 26,
    ONLINE_RELAY_STEP_LOGGED_IN = 27,
    // Errors: the server cannot be reached, or went away.
    ONLINE_RELAY_NO_SERVER = -1,
    ONLINE_RELAY_LOST_SERVER = -2,
    // Answers of a matching start.
    ONLINE_RELAY_START_FAILED = -3,
    ONLINE_RELAY_START_BUSY = -4,
};

// The server's wire kinds, shared with the test server.
enum : u8 {
    ONLINE_MSG_LOGIN = 1,
    ONLINE_MSG_MATCH = 2,
    ONLINE_MSG_DATA = 3,
    ONLINE_MSG_LEAVE = 4,
    ONLINE_MSG_CANCEL = 5,
    ONLINE_MSG_LOGGED_IN = 129,
    ONLINE_MSG_MATCHED = 130,
    ONLINE_MSG_FROM = 131,
    ONLINE_MSG_MEMBERS = 132,
    ONLINE_MSG_LEFT = 133,
    ONLINE_MSG_ENDED = 134,
    ONLINE_MSG_FATAL = 135,
};

using OnlineRelayReceiveFn = void (*)(u32 aid, const u8 *data, u32 length);
using OnlineRelayFatalFn = void (*)(s32 code);

// The server's address: 127.0.0.1 and the port of ZUL_ONLINE_PORT, else
// the emulated radio's port (ZUL_NET_PORT, else 2009) plus one.
void OnlineRelay_SetServer(const char *host, u16 port);
u16 OnlineRelay_GetServerPort();
u16 OnlineRelay_DefaultPort();

// Work area of size bytes from the heap (at least ONLINE_RELAY_SIZE_LEAST);
// 0 when it cannot be made or the layer exists.
u32 OnlineRelay_Create(u32 heapId, u32 size, u32 maxPlayers);
void OnlineRelay_Destroy();
u32 OnlineRelay_Exists();
void OnlineRelay_SetFatalErrorFn(OnlineRelayFatalFn fn);

// 0 pending, 27 logged in, negative on failure.
s32 OnlineRelay_LoginStep(u32 profile);
// 1 started, ONLINE_RELAY_START_BUSY while a request is under way, FAILED when
// not logged in or players is not 2-8. Partner 0: any player.
s32 OnlineRelay_StartMatching(u32 players, u32 partner);
s32 OnlineRelay_Step();
// Cancels a matching under way first.
s32 OnlineRelay_StepWithCancel();
// 0, or the negative code or 26 of a failure that ends the match.
s32 OnlineRelay_PollError();
// Leaves the match (1 when it is left or being left); the role only says
// whether the host's going ends it for the others, which the server does.
u32 OnlineRelay_LeaveMatch(u32 role);
// Logged in and in no match.
u32 OnlineRelay_IsIdle();
void OnlineRelay_ReturnToIdle();

// 0 without a match.
u32 OnlineRelay_GetOwnAid();
u32 OnlineRelay_GetConnectedAidBitmap();

// Host: frames of the others go to child; others: the host's to parent.
// Peer-to-peer: both the same receiver, every peer's frames to it.
void OnlineRelay_SetReceivers(OnlineRelayReceiveFn parent, OnlineRelayReceiveFn child);
void OnlineRelay_SetFlowFlag(u32 flag);
u32 OnlineRelay_GetFlowFlag();
void OnlineRelay_SetVoiceChat(u32 on);
u32 OnlineRelay_GetVoiceChat();
// The match's voice chat, started once per match and ended with its
// flags cleared. The voice itself (microphone, codec, the voice library)
// comes with the online features; until then the match only records that
// its chat runs, which the sound layer reads to soften its effects.
void OnlineRelay_StartVoiceChat(u32 heapId);
void OnlineRelay_StopVoiceChat();

// 1 accepted, 0 not in a match or a packet of that kind already went in
// this step. Each also hands the sender's own copy to its receiver.
u32 OnlineRelay_SendToHost(const void *data, u32 length);
u32 OnlineRelay_SendToAll(const void *data, u32 length);
u32 OnlineRelay_SendToPeers(const void *data, u32 length);
// Frames handed to the server so far (for the link's own checks and tests).
u32 OnlineRelay_GetSentCount();
// Packets from the server dropped at the door.
u32 OnlineRelay_GetDroppedCount();
