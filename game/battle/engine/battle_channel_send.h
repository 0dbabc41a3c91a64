#pragma once
// The engine's senders of the display commands: each builds its command's
// payload in its wire layout (little-endian, bytes no field covers 0),
// read from the context and the battle system at the moment of sending,
// and hands it to the channel (display/battle_channel.h). The request
// senders clear the battler's reply area first, so that an arriving reply
// can be seen. The link wait (55) goes only in a link battle that keeps a
// recording and is not a playback, carrying at most 27 recorded bytes.
//
// Sources: battle_channel_send.cpp.
#include "zul/types.h"

struct BattleContext;
struct BattleMessage;
struct BattleSystem;

void BattleChannel_SendChooseAction(BattleSystem *system, u32 battler);
void BattleChannel_SendChooseMove(BattleSystem *system, u32 battler);
void BattleChannel_SendChooseTarget(BattleSystem *system, u32 battler, u32 range);
void BattleChannel_SendChooseItem(BattleSystem *system, u32 battler);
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
// Both mark the battler's party slot as having appeared. breakOut is 1 when
// the creature breaks out of a thrown ball (the capture sequence).
void BattleChannel_SendSendOutAtStart(BattleSystem *system, BattleContext *context, u32 battler);
void BattleChannel_SendSendOut(BattleSystem *system, BattleContext *context, u32 battler, u32 ball, u32 breakOut);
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
// The display, message, question and indicator commands of the scripts
// (29-35, 44-46, 48-53, 56-65 and the full party request 18). Command 32
// sends a share of 0 without an entry HP, 33 sends 1000 for a foe without
// HP or maximum HP; 60, 61 and 65 carry the recorded inputs only in a live
// link battle that keeps a recording (else a length of 0).
void BattleChannel_SendSpriteVisibility(BattleSystem *system, BattleContext *context, u32 battler, u32 operation);
void BattleChannel_SendGaugeStatus(BattleSystem *system, u32 battler, u32 code);
void BattleChannel_SendTrainerMessage(BattleSystem *system, u32 battler, u32 kind);
void BattleChannel_SendSendOutMessage(BattleSystem *system, BattleContext *context, u32 battler, u32 slot);
void BattleChannel_SendRecallMessage(BattleSystem *system, BattleContext *context, u32 battler, u32 slot);
void BattleChannel_SendEncounterMessage(BattleSystem *system, u32 battler);
void BattleChannel_SendFoeSendOutMessage(BattleSystem *system, BattleContext *context, u32 battler);
// Command 18 in its whole layout; clears the reply.
void BattleChannel_SendChoosePartyMemberOf(
    BattleSystem *system, BattleContext *context, u32 battler, u32 mode, u32 excluded, u32 trapped);
void BattleChannel_SendMosaicStep(BattleSystem *system, u32 battler, u32 target, u32 delay);
void BattleChannel_SendReloadCreatureSprite(BattleSystem *system, BattleContext *context, u32 battler);
void BattleChannel_SendPrepareAnimBackground(BattleSystem *system, u32 battler);
// The 8 bytes of commands 48-51: the command, 0, and the condition codes
// of the side's creatures in party order (two trainers: the first
// position's from entry 0, the other's from entry 3); never more than 6.
void BattleChannel_BuildPartyIndicator(BattleSystem *system, BattleContext *context, u32 battler, u32 command, u8 *out);
void BattleChannel_SendPartyIndicatorShow(BattleSystem *system, BattleContext *context, u32 battler);
void BattleChannel_SendPartyIndicatorHide(BattleSystem *system, BattleContext *context, u32 battler);
void BattleChannel_SendFoePartyIndicatorShow(BattleSystem *system, BattleContext *context, u32 battler);
void BattleChannel_SendFoePartyIndicatorHide(BattleSystem *system, BattleContext *context, u32 battler);
void BattleChannel_SendLineupGraphicsLoad(BattleSystem *system);
void BattleChannel_SendLineupGraphicsUnload(BattleSystem *system);
void BattleChannel_SendRestorePicture(BattleSystem *system, BattleContext *context, u32 battler);
void BattleChannel_SendPictureCopyShow(BattleSystem *system, u32 battler);
void BattleChannel_SendPictureCopyHide(BattleSystem *system, u32 battler);
void BattleChannel_SendResultMessage(BattleSystem *system);
void BattleChannel_SendEndMessage(BattleSystem *system, BattleContext *context);
void BattleChannel_SendForfeitMessage(BattleSystem *system);
void BattleChannel_SendSwapPicture(BattleSystem *system, BattleContext *context, u32 battler);
void BattleChannel_SendHitSound(BattleSystem *system, BattleContext *context, u32 battler);
void BattleChannel_SendPlayMusic(BattleSystem *system, u32 battler, u32 music);
void BattleChannel_SendSetResult(BattleSystem *system);
// Sizes of the payloads above, for the display side's checks.
inline constexpr u32 BATTLE_PAYLOAD_SEND_OUT_SIZE = 116;
inline constexpr u32 BATTLE_PAYLOAD_APPEARANCE_SIZE = 36;
