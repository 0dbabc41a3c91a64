#pragma once
// The type chart and what it does to a hit: the same-type bonus, the
// chart's rows against the defender's types (each matching row scales the
// damage in its order, truncating), the immunities of the ground-type
// abilities and turns, and the reactions of abilities and held items to
// the effectiveness. The effectiveness bits go into the caller's result
// word: 1 super effective, 2 not very effective, 3 no effect; 11, 18 and
// 20 the immunities. A second routine gives the bits without a battler
// record (the AI, the move display); two more serve the moves that draw a
// chart row and the replacement choice.
//
// The chart's 112 rows are fixed: a mark row (254) before the two rows
// that some battlers ignore, an end row (255). Row indexes past the chart
// draw a row at random. Main thread.
//
// Sources: type_chart.cpp.
#include "zul/types.h"

struct BattleContext;
struct BattleSystem;

inline constexpr u32 BATTLE_TYPE_CHART_ROWS = 112;

s32 BattleRules_ApplyTypeEffectiveness(BattleSystem *system, BattleContext *context, u32 move, u32 typeOverride,
    u32 attacker, u32 defender, s32 damage, u32 *flags);
void BattleRules_GetEffectivenessFlags(BattleContext *context, u32 move, u32 typeOverride, u32 attackerAbility,
    u32 defenderAbility, u32 defenderHoldEffect, u32 defenderType1, u32 defenderType2, u32 *flags);
bool Battler_TypeRowApplies(BattleContext *context, u32 attacker, u32 defender, u32 row);
bool BattleRules_TypeRowApplies(BattleContext *context, u32 defenderHoldEffect, u32 row);
void BattleRules_UpdateEffectivenessFlags(u32 multiplier, u32 *flags);
// 1 with the row; an index of 112 or more draws one (mark and end rows
// included) and answers 0.
u32 BattleRules_GetTypeChartRow(BattleSystem *system, u32 row, u32 *attackingType, u32 *defendingType, u32 *multiplier);
// 40 scaled by every matching row, the rows after the mark included.
u32 BattleRules_GetMatchupScore(u32 attackingType, u32 defendingType1, u32 defendingType2);
