#pragma once
// A move's added effects and the abilities that answer a move's type: the
// three effect requests a move's script leaves (request words: bits 0-22
// the effect, bits 23-31 its flags) are taken here when the controller
// asks, each answered with whether it runs now and the sub-script that
// carries it out; the defender's absorbing abilities, the end-of-turn
// abilities and the alternate-turn rule of ability 54.
//
// A request that is taken is set to 0; a plain added effect whose chance
// roll fails stays in place until the action ends. The chance is the
// move's effect chance, doubled by the attacker's ability 32, rolled as
// BattleSystem_Random % 100 below it, and drawn only when a request gets
// that far. A battler index of 255 names no battler: its HP reads 0.
//
// Sources: secondary_effects.cpp.
#include "zul/types.h"

struct BattleContext;
struct BattleSystem;

u32 BattleRules_CheckEffectRequest(BattleSystem *system, BattleContext *context, u32 *subScript);
// effectRequest2, or effectRequest3 while effectRequest2 is 0.
u32 BattleRules_CheckAddedEffect(BattleSystem *system, BattleContext *context, u32 *subScript);
// 178, 179, 181 or 182 when the defender's ability absorbs the current
// move, else 0.
u32 BattleRules_GetPreventionScript(BattleContext *context, u32 attacker, u32 defender);
// Abilities 3 and 61; loads the sub-script and goes to step 21 when one acts.
u32 BattleRules_RunTurnEndAbility(BattleSystem *system, BattleContext *context, u32 battler);
bool Battler_IsLoafing(BattleContext *context, u32 battler);
