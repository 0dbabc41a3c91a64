#pragma once
// The arithmetic of a damaging move: the base damage with its ability,
// held-item, stage, weather, screen and spread adjustments, the random
// spread, the critical-hit roll, the step the type chart applies per
// matching row, and the types that a few moves and one creature take from
// their user. Every routine reads the battlers through the context and
// changes nothing but its outputs (and the ability queries' own marks).
//
// Random numbers: the critical roll draws exactly one number on every
// call; the spread draws one only for a non-zero damage; the base damage
// draws none. Working values are those of the handheld: 16-bit power and
// stats, 32-bit signed products that wrap, truncating division.
//
// Bad input takes a safe path after its failed check: a critical
// multiplier of 0 counts as 1, a power factor below 10 as 10, a defense
// term of 0 divides as 1; a battler past 3 gets the neutral answer (no
// damage, no critical hit, type 0).
//
// Sources: damage_calc.cpp.
#include "zul/types.h"

// Stat stages 0-12 (6 neutral) scale a value by numerator / denominator;
// stats, speed, accuracy and the catch stage all use this one table.
inline constexpr u8 BATTLE_STAGE_NUMERATORS[13] = { 10, 10, 10, 10, 10, 10, 10, 15, 20, 25, 30, 35, 40 };
inline constexpr u8 BATTLE_STAGE_DENOMINATORS[13] = { 40, 35, 30, 25, 20, 15, 10, 10, 10, 10, 10, 10, 10 };

struct BattleContext;
struct BattleSystem;

// Effectiveness bits of the move-result flags.
inline constexpr u32 BATTLE_RESULT_SUPER_EFFECTIVE = 1u << 1;
inline constexpr u32 BATTLE_RESULT_NOT_VERY_EFFECTIVE = 1u << 2;
inline constexpr u32 BATTLE_RESULT_NO_EFFECT = 1u << 3;

// Damage before the critical multiplier, the spread and the type chart.
// A power of 0 takes the table's power, a type of 0 the table's type (only
// the low 6 bits of another type count).
s32 BattleRules_CalcBaseDamage(BattleSystem *system, BattleContext *context, u32 move, u32 sideConditions,
    u32 fieldConditions, u32 power, u32 type, u32 attacker, u32 defender, u32 critMultiplier);
// damage x (100 - r) / 100 with r = 0-15; a non-zero damage stays non-zero.
s32 BattleRules_ApplyDamageVariance(BattleSystem *system, BattleContext *context, s32 damage);
// 1, 2 or 3.
u32 BattleRules_CheckCriticalHit(BattleSystem *system, BattleContext *context, u32 attacker, u32 defender,
    s32 critStage, u32 sideConditions);
// One matching row of the type chart: multiplier in tenths (0, 5 or 20).
s32 BattleRules_ApplyTypeMultiplier(BattleContext *context, u32 attacker, u32 multiplier, s32 damage, u32 power,
    u32 *flags);
// Whether the guard of ability 25 covers the move.
bool BattleRules_AbilityGuardApplies(const BattleContext *context, u32 move);

// The battler's first (value id 27) or second (28) type.
u32 Battler_GetTypeValue(const BattleContext *context, u32 battler, u32 id);
// The type moves 449, 363, 237 and 311 take for the battler, or 0: the
// move keeps its own.
u32 Battler_GetVariableMoveType(BattleSystem *system, BattleContext *context, u32 battler, u32 move);

// Shared with the stored-creature form: the type of move 237 for the six
// individual values' low bits (bit 0 HP ... bit 5 special defense), and
// the weather's type for move 311 (0 without weather; the later of
// weathers A-D wins).
u32 BattleRules_GetHiddenPowerType(u32 lowBits);
u32 BattleRules_GetWeatherBallType(u32 fieldConditions);
