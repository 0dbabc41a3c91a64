#pragma once
// The link system: one process-wide context, made when a link service
// starts and freed when it ends, that moves link commands between up to
// eight players. Each game frame `Comm_Update` packs the queued commands
// into frames (comm_frame.h), the send task on the V-blank list hands the
// second frame of the cycle to the wireless layer, and what arrives is
// parsed and dispatched through the installed table (comm_command.h).
//
// Parent mode: a child's commands reach only the parent; the parent
// reaches everybody through its broadcast queue. Relay mode: every
// player's commands reach every player, the sender included.
//
// Frames arrive on the radio's thread: receipt writes rings, counters, the
// seen bitmap and the send states (atomics, one writer each); the main
// thread commits, parses and dispatches. A link id above 7 is dropped
// where a frame enters. Flow control: a side builds no new frames while
// more than 3 of its frames are unanswered; with error checking armed, a
// connected id silent for COMM_SILENCE_FRAMES frames counts as lost.
//
// Nothing is allocated per frame: the context (heap 15) holds every ring,
// queue node and frame.
//
// Sources: comm_system.cpp.
#include "game/link/comm_frame.h"
#include "zul/types.h"

inline constexpr u32 COMM_HEAP_ID = 15;
inline constexpr u32 COMM_SILENCE_FRAMES = 300;
inline constexpr u32 COMM_FRAMES_IN_FLIGHT_MAX = 3;
inline constexpr u32 COMM_SERVICE_MAX = 36;

// Heap 15, made on the system heap when no link service made it first.
u32 CommSys_EnsureHeap();
// The built-in handlers of commands 2 and 10-12.
void Comm_OnEndRequest(u32 netId, u32 size, const void *data, void *context);
void CommSys_OnModeRequest(u32 netId, u32 size, const void *data, void *context);
void CommSys_OnModeOrder(u32 netId, u32 size, const void *data, void *context);
void CommSys_OnModeConfirm(u32 netId, u32 size, const void *data, void *context);

// Life cycle. Ring bases in use are 32, 500 and 512.
u32 CommSys_InitParent(u32 isNew, u32 newTemporaryGroupIdPerStart, u32 ringBase, u32 entryFlag);
u32 CommSys_InitChild(u32 isNew, u32 forgetParents, u32 ringBase);
u32 CommSys_Init(u32 isNew, u32 ringBase);
void CommSys_End();
u32 CommSys_Exists();
void CommSys_Reset();
void Comm_ResetTransfer();
void Comm_ResetTransferRelay();
void Comm_StopUpdate();

// Per frame (the main loop's link hook calls Comm_Update, comm.h).
void CommSys_UpdateExchange();
void CommSys_VBlankSend();

// Frame receipt from the wireless layer (radio thread).
void CommSys_OnParentFrameReceived(u32 aid, const u8 *data, u32 length);
void CommSys_OnChildFrameReceived(u32 aid, const u8 *data, u32 length);
void CommSys_OnChildJoined(u32 aid);

// Sending: 1 queued, 0 refused (try again in a later frame).
u32 CommSys_SendCommand(u32 command, const void *data, u32 size, bool copy);
u32 CommSys_SendServerCommand(u32 command, const void *data, u32 size, bool copy);
u32 Comm_SendServerCommandByRef(u32 command, const void *data, u32 size);
u32 Comm_SendServerFixedSizeCommand(u32 command, const void *data);
u32 Comm_SendCommandEmpty(u32 command);
u32 Comm_QueueBroadcastByRef(u32 command, const void *data, u32 size);
u32 Comm_QueueByRef(u32 command, const void *data, u32 size);
u32 Comm_IsSendQueued(u32 command);
// The queue a broadcast went to (the send queue in relay mode) holds it.
u32 Comm_IsBroadcastQueued(u32 command);
u32 Comm_IsSendQueueEmpty();
u32 Comm_IsBroadcastQueueEmpty();

// Identity and connection, as the link system sees them.
u32 CommSys_GetCurrentNetId();
u32 CommSys_IsPlayerConnected(u32 netId);
u32 CommSys_GetConnectedCount();
u32 CommSys_GetStandNo(u32 netId);
void Comm_SetStandNo(u32 number, u32 netId);
u32 Comm_GetChildBitmap();
void Comm_SetStandalone(u32 flag);
u32 Comm_IsStandalone();
// The link's ready flag: set with each new link, cleared while a player's
// field is being moved (the underground's base warp); 1 without a link.
void Comm_SetReady();
void Comm_ClearReady();
u32 Comm_IsReady();
u32 CommSys_GetSeenBitmap();

// Per-service limits (services 0-36; others read as service 0).
u32 Comm_GetMaxChildren(u32 service);
u32 Comm_GetMinChildren(u32 service);
u32 Comm_GetMaxPlayers(u32 service);
u32 Comm_GetMinPlayers(u32 service);
u32 Comm_GetFrameSlotSize(u32 service);
u32 CommService_IsMixable(u32 service);
// The online group services (29, 33, 35), whose voice chat adds peers.
u32 Comm_IsGroupService(u32 service);
// The online services that admit only the player's friends (19-23, 34).
u32 Comm_IsFriendsOnlyService(u32 service);
u32 CommService_NeedsMpTuning(u32 service);

// Transfer mode: 0 parent, 1 relay; a pending change does not count yet.
void Comm_RequestRelayMode();
void Comm_RequestParentMode();
void CommSys_RequestTransferMode(u32 mode);
u32 Comm_GetTransferMode();
u32 Comm_IsRelayMode();
// The child's side of the handshake: command 10 to the parent.
u32 CommSys_SendModeRequest(u32 mode);

// Errors: the command error, or the connection manager's failure flag.
u32 CommSys_HasError();

// Frames handed over and not yet answered.
u32 CommSys_GetOwnFramesInFlight();
u32 CommSys_GetFramesInFlight(u32 netId);

void Comm_SetRandomSeedFromClock(LinkRandom *random);
LinkRandom *CommSys_GetRandom();

// Online (the online service types): the match is up; until it is nothing
// is sent and nobody counts as connected. Cleared by every CommSys_Init.
void Comm_SetOnlineMatched(u32 flag);
u32 Comm_IsOnlineMatched();
// Flow control (1 after every reset): online, a new value is kept, and a new
// non-zero one forgets every frame counted as in flight. Ex also hands the
// inverse to the match.
void Comm_SetOnlineTransferModeEx(u32 value);
// Own frames skip every n-th frame (0: none).
void Comm_SetSendInterval(u32 frames);
// The match's voice chat, in the online services only.
u32 Comm_IsVoiceChatOn();
// The service of a running online link changed (its mode setters).
void CommSys_SetServiceType(u32 service);
// The peer-to-peer services' receiver.
void CommSys_OnPeerFrameReceived(u32 aid, const u8 *data, u32 length);

// Game frames since a frame last came from a link id.
u32 CommSys_GetSilentFrames(u32 netId);
