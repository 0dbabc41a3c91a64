#pragma once
// The channel between the battle engine and the battlers' displays: display
// commands (kind 1) go to a battler's command area, replies (kind 0) to
// the engine's reply area of that battler, acknowledgements (kind 2)
// clear the engine's pending-command registry. Every message is a 4-byte
// header {kind, battler, u16 size} and its payload, the link's wire format.
//
// Sources: battle_channel.cpp.
#include "zul/types.h"

struct BattleSystem;

enum BattleChannelKind : u8 {
    BATTLE_CHANNEL_REPLY = 0,
    BATTLE_CHANNEL_COMMAND = 1,
    BATTLE_CHANNEL_DONE = 2,
};

inline constexpr u32 BATTLE_CHANNEL_DONE_SIZE = 4;
inline constexpr u32 BATTLE_CHANNEL_REPLY_SIZE = 4;

// The acknowledgement of a command carried out for the battler: {command,
// this process's link id, 0, 0}.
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
