#pragma once
// The battle script commands that move creatures in and out of battle,
// decide forced switches and escapes, take, swap, knock off, eat, throw,
// use up and restore held items, use an item from the bag on a battler,
// pay prize and scattered money, let party creatures find items after
// the battle and decide whether a special-ball encounter goes on (opcodes
// 45, 46, 68, 80, 99, 102, 116, 123, 127, 135, 163, 173, 174, 187, 188,
// 200, 202, 203, 217 and 221; 47 and 48 are in battle_script_commands.h).
// Refusals are branches; none of these commands ends the battle.
//
// Bounds kept whatever the script or the data hold: command 45 with a
// code other than 1, 6 and 18, or with no chosen slot, touches nothing; a
// trainer class of 112 or more and a trainer with an empty party pay 0;
// payments stop where the money does (never below 0 or above the most the
// player may hold); the item-finding tables are never read past their
// ends (a creature above level 100 finds nothing).
//
// Sources: battle_script_switching.cpp, battle_script_items.cpp,
// battle_script_money.cpp.
#include "zul/types.h"

struct BattleContext;
struct BattleSystem;

inline constexpr u32 BATTLE_PAYOUT_CLASSES = 112;

// Prize money for trainer index 0-3 of the battle: the last party member's
// level x the prize multiplier x the class's payout x 4 (x 8 in a double
// battle against one trainer).
u32 BattleScript_GetPrizeMoney(BattleSystem *system, BattleContext *context, u32 trainer);

u32 BtlCmd_SwitchInBattler(BattleSystem *system, BattleContext *context);
u32 BtlCmd_FindBattlerToSwitch(BattleSystem *system, BattleContext *context);
u32 BtlCmd_AwardPrizeMoney(BattleSystem *system, BattleContext *context);
u32 BtlCmd_AwardScatteredMoney(BattleSystem *system, BattleContext *context);
u32 BtlCmd_TryStealItem(BattleSystem *system, BattleContext *context);
u32 BtlCmd_TryForceSwitch(BattleSystem *system, BattleContext *context);
u32 BtlCmd_JumpIfCannotSwitch(BattleSystem *system, BattleContext *context);
u32 BtlCmd_JumpIfTrapped(BattleSystem *system, BattleContext *context);
u32 BtlCmd_TrySwapItems(BattleSystem *system, BattleContext *context);
u32 BtlCmd_TryKnockOffItem(BattleSystem *system, BattleContext *context);
u32 BtlCmd_FindItemsAfterBattle(BattleSystem *system, BattleContext *context);
u32 BtlCmd_TryEatTargetBerry(BattleSystem *system, BattleContext *context);
u32 BtlCmd_TryThrowHeldItem(BattleSystem *system, BattleContext *context);
u32 BtlCmd_ApplyItemToBattler(BattleSystem *system, BattleContext *context);
u32 BtlCmd_JumpIfEscaped(BattleSystem *system, BattleContext *context);
u32 BtlCmd_JumpIfPartyDefeated(BattleSystem *system, BattleContext *context);
u32 BtlCmd_ConsumeHeldItem(BattleSystem *system, BattleContext *context);
u32 BtlCmd_TryRestoreConsumedItem(BattleSystem *system, BattleContext *context);
u32 BtlCmd_JumpIfCanKeepCatching(BattleSystem *system, BattleContext *context);
u32 BtlCmd_ReloadBattlerFromParty(BattleSystem *system, BattleContext *context);
