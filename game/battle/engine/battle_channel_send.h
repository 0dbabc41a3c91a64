#pragma once
// Stands in for the battle presentation subsystem's engine-side senders
// until that subsystem is built: each sends one display command into ring
// 1 for a battler as {command byte, one 32-bit value} and registers it as
// pending until the display stand-in acknowledges it. The request senders clear the battler's reply area first, so that
// a non-zero first byte means the answer has arrived. The link wait (55)
// carries the inputs recorded since the last packing {55, 0, u16 length,
// at most 27 bytes} and goes only in a link battle that keeps a recording
// and is not a playback. The battle
// presentation issue replaces this file with BattleChannel_Send.
//
// Sources: battle_channel_send.cpp.
#include "zul/types.h"

struct BattleContext;
struct BattleMessage;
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

// The script commands' display commands, each payload in its wire layout
// (little-endian, unused bytes 0), read from the context at the moment of
// sending. Senders that read no context take the battle system's.
void BattleChannel_SendPayload(BattleSystem *system, u32 battler, const u8 *payload, u32 size);
void BattleChannel_SendOpeningFlash(BattleSystem *system, u32 battler);
void BattleChannel_SendWildAppear(BattleSystem *system, BattleContext *context, u32 battler);
// Both mark the battler's party slot as having appeared.
void BattleChannel_SendSendOutAtStart(BattleSystem *system, BattleContext *context, u32 battler);
void BattleChannel_SendSendOut(BattleSystem *system, BattleContext *context, u32 battler, u32 ball);
void BattleChannel_SendRecall(BattleSystem *system, BattleContext *context, u32 battler);
void BattleChannel_SendDeleteCreatureSprite(BattleSystem *system, u32 battler);
void BattleChannel_SendTrainerEnter(BattleSystem *system, u32 battler);
void BattleChannel_SendTrainerThrow(BattleSystem *system, BattleContext *context, u32 battler, u32 throwKind);
void BattleChannel_SendTrainerLeave(BattleSystem *system, u32 battler);
void BattleChannel_SendTrainerReturn(BattleSystem *system, u32 battler, u32 position);
void BattleChannel_SendMenuScroll(BattleSystem *system, u32 battler);
void BattleChannel_SendGaugeEnter(BattleSystem *system, BattleContext *context, u32 battler, u32 delay);
void BattleChannel_SendGaugeLeave(BattleSystem *system, u32 battler);
void BattleChannel_SendMoveUseMessage(BattleSystem *system, BattleContext *context);
void BattleChannel_SendMessage(BattleSystem *system, BattleContext *context, const BattleMessage *message);
void BattleChannel_SendMoveAnimation(BattleSystem *system, BattleContext *context, u32 attacker, u32 defender, u32 move);
// Kind 0 a move's animation, 1 an effect's (effect id, move 0).
void BattleChannel_SendAnimation(
    BattleSystem *system, BattleContext *context, u32 attacker, u32 defender, u32 move, u32 kind, u32 effect);
void BattleChannel_SendEffectAnimation(BattleSystem *system, BattleContext *context, u32 battler, u32 effect);
void BattleChannel_SendExpGaugeAnimate(BattleSystem *system, u32 battler, s32 before, s32 now, s32 span);
void BattleChannel_SendLevelUpEffect(BattleSystem *system, u32 battler);
void BattleChannel_SendGaugeRefresh(BattleSystem *system, BattleContext *context, u32 battler);
// Command 19 with its prompt kind, message and arguments; clears the reply.
void BattleChannel_SendPromptOf(BattleSystem *system, u32 battler, u32 kind, u32 message, u32 menuArg, s32 messageArg);
void BattleChannel_SendChooseMoveToForget(BattleSystem *system, u32 battler, u32 slot, u32 move);
void BattleChannel_SendFadeIntoBall(BattleSystem *system, u32 battler, u32 ball);
void BattleChannel_SendCountRecord(BattleSystem *system, u32 battler, u32 others, u32 record);
void BattleChannel_SendBlink(BattleSystem *system, u32 battler);
void BattleChannel_SendHpGaugeAnimate(BattleSystem *system, BattleContext *context, u32 battler);
void BattleChannel_SendFaint(BattleSystem *system, BattleContext *context);
void BattleChannel_SendPlaySound(BattleSystem *system, u32 battler, u32 sound);
void BattleChannel_SendFadeOut(BattleSystem *system);
// Clears battleFlags2 bits 26 and 27 after reading them.
void BattleChannel_SendWriteBackCreature(BattleSystem *system, BattleContext *context, u32 battler);
// Command 42: the display cures the status of the battler's party creatures.
void BattleChannel_SendCureParty(BattleSystem *system, BattleContext *context, u32 battler, u32 move);
// Sizes of the payloads above, for the display side's checks.
inline constexpr u32 BATTLE_PAYLOAD_SEND_OUT_SIZE = 116;
inline constexpr u32 BATTLE_PAYLOAD_APPEARANCE_SIZE = 36;
