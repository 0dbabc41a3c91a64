#pragma once
// Stands in for the battle rules routines that the script commands and the
// turn controller call before their issues are built. Each entry does the
// least honest work: the ability and item queries read the battler's
// stored ability and its held item's parameters, the after-hit checks
// report no effect, the sync clears the AI's known item of a battler that
// holds none and sends nothing. Each later rules issue deletes its entries
// (ability queries, held items, after-hit reactions, the display sync).
//
// Sources: rules_stand_ins.cpp.
#include "zul/types.h"

struct BattleContext;
struct BattleSystem;

u32 BattleContext_GetAbility(BattleContext *context, u32 battler);
// Whether the battler has the ability (the attacker's overriding ability
// is not modelled yet).
bool BattleContext_HasAbility(BattleContext *context, u32 attacker, u32 battler, u32 ability);
u32 BattleContext_GetUsableHeldItem(BattleContext *context, u32 battler);
u32 BattleContext_GetHoldEffect(BattleContext *context, u32 battler);
bool BattleContext_CheckDefenderAbilityAfterHit(BattleSystem *system, BattleContext *context);
bool BattleContext_CheckDefenderItemAfterHit(BattleSystem *system, BattleContext *context);
bool BattleContext_CheckAttackerItemAfterMove(BattleSystem *system, BattleContext *context);
void BattleContext_SyncBattler(BattleSystem *system, BattleContext *context, u32 battler);
