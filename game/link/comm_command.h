#pragma once
// Link commands: a table of receive handlers installed by whoever runs the
// link's current activity, the send call, and the one dispatcher every
// received command passes. The dispatcher checks the command is in the
// table and the block is at least the entry's size (0: any size) before
// any handler runs; a block that fails is dropped and logged.
//
// No wireless link is built yet: a link is up only while a peer is
// attached (the link layer's stand-in, and tests' fake partners). Sending
// then hands the own copy to the own handler at once, as the link returns
// every command to its sender, and the block to the peer. While a link
// session runs (comm_session.h) the own id and sending are the session's.
//
// Sources: comm_command.cpp.
#include "zul/types.h"

using CommCmdHandler = void (*)(u32 netId, u32 size, const void *data, void *context);

struct CommCmdEntry {
    CommCmdHandler handler;
    u32 size;
};

// Commands first .. first + count - 1. A null table empties it.
void CommCmd_SetTable(const CommCmdEntry *table, u32 count, u32 first, void *context);
void *CommCmd_GetContext();

// 1 when queued: a peer is attached and the command is in the table.
u32 Comm_SendCommand(u32 command, const void *data, u32 size);
// The dispatcher: a received block from netId.
void Comm_ReceiveCommand(u32 netId, u32 command, const void *data, u32 size);
u32 Comm_GetCurrentNetId();

struct CommPeer {
    void (*receive)(void *peer, u32 command, const void *data, u32 size);
    void *peer;
};
struct CommPlayerInfo;
// Attaches a peer (null detaches) with the own link id; the peer plays
// every other id of the players (2-4; anything else reads as 2). Commands
// come from ids below the player count only.
void Comm_AttachPeer(const CommPeer *peer, u32 ownNetId, u32 players = 2);
bool Comm_IsPeerAttached();
// The players while a peer is attached (the own one included), else 0.
u32 CommPeer_GetPlayerCount();
// A peer player's info as it sent it (command 16, the session's size),
// null before it came.
const CommPlayerInfo *CommPeer_GetPlayerInfo(u32 netId);

// The link core's send data ring: without a wireless transport everything
// goes out at once, so the ring is always entirely free.
inline constexpr u32 COMM_SEND_RING_SIZE = 264;
u32 Comm_GetSendRingFree();
// Sends a block the caller keeps until it went out (here: at once).
u32 Comm_SendCommandByRef(u32 command, const void *data, u32 size);

// Sync points while a peer is attached and no session runs: the point
// travels to the peer as command 17 (outside any table) and is reached
// once each of the peer's players reported the same point; it stays
// reached while they move on, until this side starts another.
void CommPeer_StartSync(u32 point);
u32 CommPeer_IsSyncReached(u32 point);

// The shared-data path of partners whose game version byte is 0. Without
// a peer no partner needs it.
bool Comm_PartnerNeedsSharedData();
void Comm_SetPartnerNeedsSharedData(bool needs);
inline constexpr u32 COMM_SHARED_BLOCK_SIZE = 70;
u32 CommTiming_SendSharedData(u32 ownNetId, const void *block);
// The partner's shared block, null until one came.
const void *CommTiming_GetSharedData(u32 netId);
void CommTiming_ReceiveSharedData(u32 netId, const void *block);
void CommTiming_ClearSharedData();
