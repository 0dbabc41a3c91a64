#pragma once
// Stands in for the battle rules routines that the script commands and the
// turn controller call before their issues are built. Each entry does the
// least honest work: the after-hit checks report no effect. For the
// controller and the command input: the end-of-turn and move-check steps
// pass; the target is the first living foe; a slot is usable with a move
// and PP; entry checks find nothing. Each later rules issue deletes its
// entries (end of turn, move execution, move checks, targets, entry checks).
//
// Sources: rules_stand_ins.cpp.
#include "zul/types.h"

struct BattleContext;
struct BattleSystem;

bool BattleContext_CheckDefenderAbilityAfterHit(BattleSystem *system, BattleContext *context);
bool BattleContext_CheckDefenderItemAfterHit(BattleSystem *system, BattleContext *context);
bool BattleContext_CheckAttackerItemAfterMove(BattleSystem *system, BattleContext *context);

u32 BattleRules_RunEntryChecks(BattleSystem *system, BattleContext *context);
bool Battler_IsLoafing(BattleContext *context, u32 battler);
// A bit per slot without a move or PP.
u32 BattleRules_GetUnusableMoves(BattleContext *context, u32 battler);
bool BattleRules_CheckMoveUsable(BattleContext *context, u32 battler, u32 slot);
u32 BattleRules_ChooseTarget(BattleSystem *system, BattleContext *context, u32 attacker, u32 move);
u32 BattleRules_PickRandomFoe(BattleSystem *system, BattleContext *context, u32 battler);
bool BattleRules_CheckStopRequest(BattleSystem *system, BattleContext *context);
