#pragma once
// What answers a hit: the defender's ability and held item striking back at
// the attacker, the attacker's or the defender's item after the move, a
// status passed back by ability 28 or hold effect 108, a form change, the
// repeat counter of hold effect 105 and the extra PP cost of ability 46.
// Each check answers whether a reaction happens and prepares the context
// (hpChange, msgBattler, the effect fields) for the sub-script it names;
// BattleSystem_Random is drawn only once every earlier condition holds.
//
// A defender of 255 gets no reaction; an item power of 0 divides as 1 (the
// item data is the cartridge's and may hold anything).
//
// Sources: hit_reactions.cpp.
#include "zul/types.h"

struct BattleContext;
struct BattleSystem;

u32 BattleRules_CheckDefenderAbilityOnHit(BattleSystem *system, BattleContext *context, u32 *subScript);
u32 BattleRules_CheckDefenderItemOnHit(BattleSystem *system, BattleContext *context, u32 *subScript);
// Four checks in order, a later one overwriting an earlier answer.
u32 BattleRules_CheckAttackerItemAfterHit(BattleSystem *system, BattleContext *context, u32 *subScript);
// Loads the sub-script and goes to step 21 with the given return step.
u32 BattleRules_CheckStatusPassBack(BattleSystem *system, BattleContext *context, s32 returnStep);

// The counter of battler value id 83 (0-10) against repeatMove.
void Battler_UpdateRepeatCounter(BattleSystem *system, BattleContext *context);
void Battler_UndoRepeatCounter(BattleSystem *system, BattleContext *context);
void Battler_ApplyPressure(BattleContext *context, u32 battler, u32 opponent);
