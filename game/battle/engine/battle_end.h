#pragma once
// Fainting, replacement and the end of a battle, at the turn controller's
// fixed points: a battler whose HP a script found at 0 is marked in
// battleFlags bits 24-27; its faint and then its replacement play out as
// sub-scripts; a side with no creature able to fight left ends the battle
// with the result (1 won, 2 lost, 3 both out) and, for a trainer battle
// won outside a link, the victory music of the trainer's class. The end
// step plays the end sub-script by the result; a result whose low bits
// are none of 1-5 (bit 7 clear) ends the battle as bit 7 does, logged.
//
// A creature is able to fight when it is neither empty nor an egg and has
// HP. A replacement reply naming no such creature of the battler's party
// that is not already on the field is refused (the request goes again).
//
// Sources: battle_end.cpp.
#include "zul/types.h"

struct BattleContext;
struct BattleSystem;

// 1 when it started a faint sub-script (6 for choice 1, 83 for 0), else
// controllerStep becomes stepWhenNone and 0.
u32 BattleController_HandlePendingFaint(
    BattleSystem *system, BattleContext *context, s32 returnStep, s32 stepWhenNone, u32 scriptChoice);
// 1 when it started sub-script 276 for the lowest battler due.
u32 BattleController_HandlePendingReplacement(
    BattleSystem *system, BattleContext *context, s32 returnStep, s32 stepWhenNone);
u32 BattleController_CheckBattleEnd(BattleSystem *system, BattleContext *context);
u32 BattleController_CheckReplacements(BattleSystem *system, BattleContext *context);
bool BattleRules_IsReplacementValid(BattleSystem *system, BattleContext *context, u32 battler, u32 slot);
// The victory music by the enemy trainer's class.
u32 BattleRules_GetVictoryMusic(u32 trainerClass);

// Steps 33, 35, 41, 42 and 43.
void BattleController_HandleFaints(BattleSystem *system, BattleContext *context);
void BattleController_HandleEvents(BattleSystem *system, BattleContext *context);
void BattleController_EndBattle(BattleSystem *system, BattleContext *context);
void BattleController_WaitWipe(BattleSystem *system, BattleContext *context);
void BattleController_Finish(BattleSystem *system, BattleContext *context);
