#pragma once
// The display dispatcher and its 66 command handlers, one per display
// command number (display_command.h), each named
// BattleDisplay_<command's name>Command and shaped (battle system, display
// record). The dispatcher runs the command waiting in a battler's command
// area once a frame: it clears deliveredThisFrame and calls the handler of
// that number. Every handler frees the command area before it returns and
// acknowledges the command exactly once (BattleChannel_SendDone), at once
// or from the display task it started.
//
// Bounds: a number outside 1-66 runs nothing: the area is freed, nothing
// is acknowledged and the drop is logged. A free area (byte 0 is 0) is
// left as it is, deliveredThisFrame too. Main thread.
//
// Sources: display_dispatch.cpp; the handlers are in the *_commands.cpp
// files beside it and screen_tasks.cpp.
#include "zul/types.h"

struct BattleSystem;
struct BattlerDisplay;

using BattleDisplayHandler = void (*)(BattleSystem *system, BattlerDisplay *display);

void BattleDisplay_Dispatch(BattleSystem *system, BattlerDisplay *display);
// The handler of a number 1-66; null for any other.
BattleDisplayHandler BattleDisplay_GetHandler(u32 command);
// Commands the dispatcher refused (outside 1-66) since the count was reset.
u32 BattleDisplay_GetRefusedCount();
void BattleDisplay_ResetRefusedCount();

void BattleDisplay_OpeningFlashCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_WildAppearCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_SendOutAtStartCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_SendOutCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_RecallCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_FadeIntoBallCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_DeleteCreatureSpriteCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_TrainerEnterCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_TrainerThrowCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_TrainerLeaveCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_TrainerReturnCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_GaugeEnterCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_GaugeLeaveCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_ChooseActionCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_ChooseMoveCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_ChooseTargetCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_ChooseItemCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_ChoosePartyMemberCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_PromptCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_MoveUseMessageCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_MessageCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_MoveAnimationCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_BlinkCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_HpGaugeAnimateCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_ExpGaugeAnimateCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_FaintCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_PlaySoundCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_FadeOutCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_SpriteVisibilityCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_GaugeStatusCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_TrainerMessageCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_SendOutMessageCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_RecallMessageCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_EncounterMessageCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_FoeSendOutMessageCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_LevelUpEffectCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_WaitMessageCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_GaugeRefreshCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_WriteBackCreatureCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_MenuScrollCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_StopBobCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_CurePartyCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_ChooseMoveToForgetCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_MosaicStepCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_ReloadCreatureSpriteCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_PrepareAnimBackgroundCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_RestoreMenuCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_PartyIndicatorShowCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_PartyIndicatorHideCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_FoePartyIndicatorShowCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_FoePartyIndicatorHideCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_LineupGraphicsLoadCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_LineupGraphicsUnloadCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_CountRecordCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_LinkWaitCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_RestorePictureCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_PictureCopyShowCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_PictureCopyHideCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_ResultMessageCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_EndMessageCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_ForfeitMessageCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_SwapPictureCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_HitSoundCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_PlayMusicCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_SetResultCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_ClearMessageWindowCommand(BattleSystem *system, BattlerDisplay *display);
