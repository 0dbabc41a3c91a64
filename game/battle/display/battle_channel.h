#pragma once
// The channel between the battle engine and the battlers' displays. The
// engine never calls a display, nor a display the engine: display commands
// (kind 1) go to a battler's command area, replies (kind 0) to the
// engine's reply area of that battler, acknowledgements (kind 2) clear the
// engine's pending-command registry on the engine host. Every message is
// a 4-byte header {kind, battler, u16 size} and its payload, little-endian,
// the link's wire format.
//
// Local path (no link battle, or a playback): commands wait in ring 1,
// replies and acknowledgements in ring 0, and the run step delivers one
// message of a ring at a time (BattleChannel_ReceiveOne); a busy target
// keeps its message, and every one behind it, waiting. Link path (a live
// link battle whose link tasks run, battle_comm.h): every message goes out
// over the link, comes back to every machine and is delivered by the
// link's receive task (BattleChannel_DeliverLinked).
//
// Bounds: a message for a battler the battle does not have, or of a kind
// above 2, is dropped and logged; payloads longer than an area are cut to
// it; an acknowledgement names a player 0-3 and a command, else it removes
// nothing. A command is recorded as pending for at most four players.
// Main thread.
//
// Sources: battle_channel.cpp.
#include "zul/types.h"

struct BattleSystem;

enum BattleChannelKind : u8 {
    BATTLE_CHANNEL_REPLY = 0,
    BATTLE_CHANNEL_COMMAND = 1,
    BATTLE_CHANNEL_DONE = 2,
};

inline constexpr u32 BATTLE_CHANNEL_HEADER_SIZE = 4;
inline constexpr u32 BATTLE_CHANNEL_DONE_SIZE = 4;
inline constexpr u32 BATTLE_CHANNEL_REPLY_SIZE = 4;
inline constexpr u32 BATTLE_CHANNEL_MAX_PAYLOAD = 256;
inline constexpr u32 BATTLE_CHANNEL_PLAYERS = 4;

// True on the link path: a link battle, not played back, whose link tasks
// run.
bool BattleChannel_IsLinked(const BattleSystem *system);
// The only way a message enters the channel.
void BattleChannel_Send(BattleSystem *system, u32 kind, u32 battler, const void *payload, u32 size);
// One message into ring 1 (selector 1) or ring 0 (any other); the selector
// is its kind byte.
void BattleChannel_Append(BattleSystem *system, u32 selector, u32 battler, const void *payload, u32 size);
// Local path: delivers at most the message at the ring's read index.
void BattleChannel_ReceiveOne(BattleSystem *system, u32 ring);
// 1 when the message was taken (or dropped as unsound), 0 when its target
// is busy and it must wait.
u32 BattleChannel_Deliver(BattleSystem *system, const u8 *message);
u32 BattleChannel_DeliverLinked(BattleSystem *system, const u8 *message);

// The acknowledgement of a command carried out for the battler: {command,
// this process's link id (0 without a link), 0, 0}.
void BattleChannel_SendDone(BattleSystem *system, u32 battler, u32 command);

// The replies: one 32-bit value for the battler. The action reply also
// answers prompts, the party reply the forget-move choice.
void BattleChannel_SendActionReply(BattleSystem *system, u32 battler, u32 value);
void BattleChannel_SendMoveReply(BattleSystem *system, u32 battler, u32 value);
void BattleChannel_SendTargetReply(BattleSystem *system, u32 battler, u32 value);
void BattleChannel_SendItemReply(BattleSystem *system, u32 battler, u32 value);
void BattleChannel_SendPartyReply(BattleSystem *system, u32 battler, u32 value);
// Command 37's answer: 1.
void BattleChannel_SendWaitReply(BattleSystem *system, u32 battler);

// Every message delivered on this machine, in order: {kind, battler,
// size, payload}. Kept for tests and the debug panel; the last entries are
// not kept once it is full.
inline constexpr u32 BATTLE_CHANNEL_LOG_SIZE = 2'048;
struct BattleChannelLogEntry {
    u8 kind;
    u8 battler;
    u16 size;
    u8 bytes[BATTLE_CHANNEL_MAX_PAYLOAD];
};
struct BattleChannelLog {
    BattleChannelLogEntry entries[BATTLE_CHANNEL_LOG_SIZE];
    u32 count;
    u32 delivered[3]; // by kind, also past the log's end
    u32 dropped;
};
const BattleChannelLog *BattleChannel_GetLog();
void BattleChannel_ResetLog();
// A little-endian field of a logged payload (0 past its size).
u32 BattleChannel_ReadLogField(const BattleChannelLogEntry &entry, u32 offset, u32 width);
