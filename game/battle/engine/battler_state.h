#pragma once
// Small questions the controller, the entry checks and the script commands
// ask about one battler: whether its ability cures a condition it has,
// whether an ability keeps a status away, whether ground moves reach it,
// whether it may leave the field or must go on with a move, and whether a
// status visual may be shown on it. A battler index of 4 or more has no
// ability, no condition and is never trapped.
//
// Sources: battler_state.cpp.
#include "zul/types.h"

struct BattleContext;
struct BattleSystem;

enum AbilityCureKind : u32 {
    ABILITY_CURE_SLEEP = 0,
    ABILITY_CURE_POISON = 1,
    ABILITY_CURE_BURN = 2,
    ABILITY_CURE_PARALYSIS = 3,
    ABILITY_CURE_FREEZE = 4,
    ABILITY_CURE_CONFUSION = 5,
    ABILITY_CURE_INFATUATION = 6,
};

// True when a cure applies: msgBattler, msgAbility, msgNumber (the kind);
// unless reportOnly, sub-script 221 is loaded to run at step 21.
bool Battler_CheckAbilityStatusCure(BattleSystem *system, BattleContext *context, u32 battler, bool reportOnly);
bool BattleRules_AbilityPreventsStatus(const BattleContext *context, u32 ability, u32 statusBits);
bool Battler_IsGrounded(const BattleContext *context, u32 battler);
u32 BattleRules_CountFoesWithAbility(BattleSystem *system, BattleContext *context, u32 battler, u32 ability);
bool Battler_IsTrapped(BattleSystem *system, BattleContext *context, u32 battler);
bool Battler_CanChooseAction(const BattleContext *context, u32 battler);
bool Battler_CanShowStatusVisual(const BattleContext *context, u32 battler, u32 visual);
