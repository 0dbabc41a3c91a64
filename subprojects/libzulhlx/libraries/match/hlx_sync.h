#pragma once
// Group synchronisation. When a group is complete its server gives every
// host its final place and all finish together (the completion
// synchronisation: transport messages 2-4 with a 4-byte payload); after
// completion a server-type group that loses a client re-synchronises the
// rest (the cancel synchronisation: match commands 13-15). Hosts silent
// through five resends (6 s apart) are dropped, the others told with
// command 16.
//
// Payloads: request (server to host) [1 when the receiver is the newest
// host, its host index, its AID, 0]; reply (host to server) [syncWait low,
// high, 0, 0]; done [0, 0, 0, 0]. A request naming index 0 or an index or
// AID above 31 is ignored, as are requests and dones from any AID but the
// server's.
//
// States: server 16 -> 17 -> completed, host 1 -> 9 -> completed; cancel:
// server 14 -> 15 -> restart kind 2, host 8 -> restart kind 2.
// Times are milliseconds of the match clock. Main thread, inside the match
// step and the transport's receive callback. Sources: hlx_sync.cpp.
#include "zul/types.h"

inline constexpr u64 HLX_SYNC_RESEND_MS = 6000;
inline constexpr u8 HLX_SYNC_RESEND_LIMIT = 6;

// Sends a message of type 2, 3 or 4 to the AID; 0 when it did not go.
u32 HLX_SendSyncMessage(u32 aid, u16 type);
// The transport's handler for types 2-4 (installed by HLX_InitMatch).
void HLX_HandleSyncMessage(u32 aid, u16 type, const u8 *payload);
// 0 when processing must stop, else 1. States 9, 16 and 17.
u32 HLX_ProcessSyncTimers();
// Command 13 carries closingProfileId; 0 after a send error.
u32 HLX_SendCancelSync(u32 profileId, u8 command);
// Commands 13-15; only while the control is connected.
u32 HLX_HandleCancelSync(u32 senderProfileId, u8 command, u32 firstValue);
// 0 when processing must stop, else 1. States 8, 14 and 15.
u32 HLX_ProcessCancelSyncTimers();
// Hosts whose AID is not in the bitmap are closed, the others told so
// (command 16); 0 after a send error.
u32 HLX_DropSilentHosts(u32 answeredBitmap);
// Command 16 from the server: each listed host's connection closes.
u32 HLXi_OnDropHosts(u32 senderProfileId, const u32 *profileIds, u32 count);

// The server's start of the completion synchronisation (state 16).
u32 HLXi_StartCompletionSync();
// The server gives up a host of a completed group (state 14).
u32 HLXi_StartCancelSync(u32 leaverProfileId);
// The group is complete: reports it and leaves the states of matching.
u32 HLXi_CompleteMatch();
