#pragma once
// The battle script commands that drive the display: animations, messages,
// sprites, gauges, party indicators, records, sounds and music, the yes/no
// question and the replacement choice with the commands that wait for
// their answers, and the frame wait. Sending is immediate; only 176, 178
// and 218 hold the script (each sets the stop bit every time it runs).
//
// Bounds: a selector that names no battler sends nothing; the waits read
// only byte 0 of battler 0's reply; 176 and 178 wait for an answer frame
// by frame without a limit of their own (command 14 keeps the 1,800-frame
// limit); 178 takes a reply naming no creature that can come in as a
// cancel, so the pending slot is always one that can enter.
//
// Sources: battle_script_display.cpp.
#include "zul/types.h"

struct BattleContext;
struct BattleSystem;

// Whether an effect animation shows on the battler: always while it is
// neither behind its substitute nor hidden (effect bits 6, 7, 18, 29),
// else only animations 15-22, 25 and 26.
bool BattleContext_IsAnimationVisible(const BattleContext *context, u32 battler, u32 animation);

u32 BtlCmd_PlayBattlerAnimation(BattleSystem *system, BattleContext *context);
u32 BtlCmd_SetGaugeMode(BattleSystem *system, BattleContext *context);
u32 BtlCmd_PrintTrainerMessage(BattleSystem *system, BattleContext *context);
u32 BtlCmd_PlayEffectAnimation(BattleSystem *system, BattleContext *context);
u32 BtlCmd_PlayEffectAnimationBetween(BattleSystem *system, BattleContext *context);
u32 BtlCmd_PlayEffectAnimationFromVar(BattleSystem *system, BattleContext *context);
u32 BtlCmd_PrintRecallMessage(BattleSystem *system, BattleContext *context);
u32 BtlCmd_PrintSendOutMessage(BattleSystem *system, BattleContext *context);
u32 BtlCmd_PrintChallengeMessage(BattleSystem *system, BattleContext *context);
u32 BtlCmd_PrintLeadSendOutMessage(BattleSystem *system, BattleContext *context);
u32 BtlCmd_PrintTrainerMessageFromScratch(BattleSystem *system, BattleContext *context);
u32 BtlCmd_AskYesNo(BattleSystem *system, BattleContext *context);
u32 BtlCmd_WaitYesNoAnswer(BattleSystem *system, BattleContext *context);
u32 BtlCmd_ChooseReplacement(BattleSystem *system, BattleContext *context);
u32 BtlCmd_WaitReplacementChoice(BattleSystem *system, BattleContext *context);
u32 BtlCmd_SendLinkResult(BattleSystem *system, BattleContext *context);
u32 BtlCmd_SetBattlerSpriteAttribute(BattleSystem *system, BattleContext *context);
u32 BtlCmd_RefreshBattlerSprite(BattleSystem *system, BattleContext *context);
u32 BtlCmd_BuildBackgroundCopy(BattleSystem *system, BattleContext *context);
u32 BtlCmd_ShowPartyIndicator(BattleSystem *system, BattleContext *context);
u32 BtlCmd_HidePartyIndicator(BattleSystem *system, BattleContext *context);
u32 BtlCmd_ShowPartyIndicatorAlt(BattleSystem *system, BattleContext *context);
u32 BtlCmd_HidePartyIndicatorAlt(BattleSystem *system, BattleContext *context);
u32 BtlCmd_LoadIndicatorGraphics(BattleSystem *system, BattleContext *context);
u32 BtlCmd_FreeIndicatorGraphics(BattleSystem *system, BattleContext *context);
u32 BtlCmd_IncrementRecord(BattleSystem *system, BattleContext *context);
u32 BtlCmd_RebuildBattlerSprite(BattleSystem *system, BattleContext *context);
u32 BtlCmd_AttachEffectSprites(BattleSystem *system, BattleContext *context);
u32 BtlCmd_DetachEffectSprites(BattleSystem *system, BattleContext *context);
u32 BtlCmd_PrintOutcomeMessageA(BattleSystem *system, BattleContext *context);
u32 BtlCmd_PrintOutcomeMessageB(BattleSystem *system, BattleContext *context);
u32 BtlCmd_PrintOutcomeMessageC(BattleSystem *system, BattleContext *context);
u32 BtlCmd_ShowFixedPicture(BattleSystem *system, BattleContext *context);
u32 BtlCmd_PlayHitSound(BattleSystem *system, BattleContext *context);
u32 BtlCmd_PlayMusic(BattleSystem *system, BattleContext *context);
u32 BtlCmd_WaitFrames(BattleSystem *system, BattleContext *context);
