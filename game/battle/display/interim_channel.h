#pragma once
// Stands in, on this branch only, for the channel's senders, the display
// record's accessors and the later issues' stand-in entries until the
// display record and channel land; the real ones replace it at the merge.
//
// Sources: interim_channel.cpp.
#include "game/battle/battler_display.h"
#include "zul/types.h"

struct BattleBottomScreen;
struct BattleGauge;
struct BattleMessage;
struct BattleSystem;
struct PaletteData;
struct SpriteHandle;
struct SpriteManager;
struct SpriteSystem;
struct SysTask;
struct ArchiveHandle;

void BattleChannel_SendDone(BattleSystem *system, u32 battler, u32 command);
void BattleChannel_SendActionReply(BattleSystem *system, u32 battler, u32 value);
void BattleChannel_SendMoveReply(BattleSystem *system, u32 battler, u32 value);
void BattleChannel_SendTargetReply(BattleSystem *system, u32 battler, u32 value);
void BattleChannel_SendItemReply(BattleSystem *system, u32 battler, u32 value);
void BattleChannel_SendPartyReply(BattleSystem *system, u32 battler, u32 value);
void BattleChannel_SendWaitReply(BattleSystem *system, u32 battler);

void BattlerDisplay_FreeCommandArea(BattlerDisplay *display);
BattleGauge *BattlerDisplay_GetGauge(BattlerDisplay *display);
SpriteHandle *BattlerDisplay_GetTrainerSprite(BattlerDisplay *display);
void BattlerDisplay_SetTrainerSprite(BattlerDisplay *display, SpriteHandle *sprite);
void BattlerDisplay_StopSpriteBob(BattlerDisplay *display);

void BattleMenu_ScrollBackground(BattleBottomScreen *menu, s32 x, s32 y);
void BattleMenu_ShowScreen(ArchiveHandle *backgrounds, ArchiveHandle *objects, BattleBottomScreen *menu, u32 screen,
    u32 force, const void *parameters);
void BattleMenu_SetActive(BattleBottomScreen *menu, u32 active);
void BattleMenu_HideBallRows(BattleBottomScreen *menu);
void BattleMenu_ShowEndNotice(BattleBottomScreen *menu, u32 reason);
void BattleGauge_StopBob(BattleGauge *gauge);
void PartyLineup_LoadGraphics(SpriteSystem *system, SpriteManager *manager, PaletteData *paletteData);
void PartyLineup_UnloadGraphics(SpriteManager *manager);

// The later issues' tasks: each acknowledges its command in its first
// frame and frees its record.
void BattleDisplay_OpeningFlashTask(SysTask *task, void *data);
void BattleDisplay_TrainerEnterTask(SysTask *task, void *data);
void BattleDisplay_TrainerThrowTask(SysTask *task, void *data);
void BattleDisplay_TrainerLeaveTask(SysTask *task, void *data);
void BattleDisplay_TrainerReturnTask(SysTask *task, void *data);
void BattleDisplay_FadeOutTask(SysTask *task, void *data);
void BattleDisplay_ForgetMoveTask(SysTask *task, void *data);
// The player's wait message: replies 1 and acknowledges.
void BattleDisplay_StartWaitMessage(BattleSystem *system, BattlerDisplay *display, const BattleMessage *message);
