#pragma once
// Stands in for the battle presentation subsystem's engine-side senders
// until that subsystem is built: each sends one display command into ring
// 1 for a battler as {command byte, one 32-bit value} and registers nothing
// as pending, because the display stand-in acknowledges every command at
// once. The request senders clear the battler's reply area first, so that
// a non-zero first byte means the answer has arrived. The link wait (55)
// carries the inputs recorded since the last packing {55, 0, u16 length,
// at most 27 bytes} and goes only in a link battle that keeps a recording
// and is not a playback. The battle
// presentation issue replaces this file with BattleChannel_Send.
//
// Sources: battle_channel_send.cpp.
#include "zul/types.h"

struct BattleSystem;

void BattleChannel_SendCommand(BattleSystem *system, u32 battler, u32 command, u32 value);
void BattleChannel_SendChooseAction(BattleSystem *system, u32 battler);
void BattleChannel_SendChooseMove(BattleSystem *system, u32 battler);
void BattleChannel_SendChooseTarget(BattleSystem *system, u32 battler, u32 range);
void BattleChannel_SendChooseItem(BattleSystem *system, u32 battler);
void BattleChannel_SendChoosePartyMember(BattleSystem *system, u32 battler, u32 trapped, u32 excluded);
void BattleChannel_SendPrompt(BattleSystem *system, u32 battler, u32 message);
void BattleChannel_SendWaitMessage(BattleSystem *system, u32 battler, u32 message);
void BattleChannel_SendStopBob(BattleSystem *system, u32 battler);
void BattleChannel_SendRestoreMenu(BattleSystem *system, u32 battler);
void BattleChannel_SendLinkWait(BattleSystem *system, u32 battler);
void BattleChannel_SendClearMessage(BattleSystem *system);
