#pragma once
// Stands in for the battle rules routines that the script commands and the
// turn controller call before their issues are built. Each entry does the
// least honest work. For the controller and the command input: the
// move-check steps pass; the target is the first living foe; a slot is
// usable with a move and PP. The type chart scales nothing; a battler's
// moves are its leading non-empty slots; the move list is the effect list
// alone. Each later rules issue deletes its entries (move execution, move
// checks, targets, type effectiveness, move lists).
//
// Sources: rules_stand_ins.cpp.
#include "zul/types.h"

struct BattleContext;
struct BattleSystem;

// A bit per slot without a move or PP.
u32 BattleRules_GetUnusableMoves(BattleContext *context, u32 battler);
bool BattleRules_CheckMoveUsable(BattleContext *context, u32 battler, u32 slot);
u32 BattleRules_ChooseTarget(BattleSystem *system, BattleContext *context, u32 attacker, u32 move);

// Type effectiveness: every move is neutral (damage and flags unchanged).
s32 BattleRules_ApplyTypeEffectiveness(BattleSystem *system, BattleContext *context, u32 move, u32 typeOverride,
    u32 attacker, u32 defender, s32 damage, u32 *flags);

// Move targets: the leading non-empty slots (0-4).
u32 BattleRules_CountMoves(BattleSystem *system, BattleContext *context, u32 battler);

// Move lists: the move's effect is one of 41, 87, 88, 89, 144, 227.
bool BattleRules_IsMoveEffectInList(const BattleContext *context, u32 move);
