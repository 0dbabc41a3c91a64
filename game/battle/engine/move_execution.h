#pragma once
// The controller's fight steps 22-38: checks on the user, the move's own
// script, checks against the target, the outcome, the hit and its
// records, the hit-outcome and after-hit reactions, further hits of a
// multi-hit move, further targets of a spread move, the after-move items
// and the move memory. Each step decides which sub-script runs next and
// what goes into the context; the checks themselves are move_checks.h's.
//
// Bounds: a defender of 255 (no target) is never indexed; a step whose
// check started a script ends its call and is run again after it. Main
// thread.
//
// Sources: move_execution.cpp, move_memory.cpp.
#include "zul/types.h"

struct BattleContext;
struct BattleSystem;

inline constexpr u32 BATTLE_SKIP_OBEDIENCE = 1u << 0;
inline constexpr u32 BATTLE_SKIP_TYPE_EFFECT = 1u << 1;
inline constexpr u32 BATTLE_SKIP_CAN_ACT = 1u << 2;
inline constexpr u32 BATTLE_SKIP_PP = 1u << 3;
inline constexpr u32 BATTLE_SKIP_PREVENTION = 1u << 4;
inline constexpr u32 BATTLE_SKIP_ACCURACY = 1u << 5;
inline constexpr u32 BATTLE_SKIP_SHIELD = 1u << 6;
inline constexpr u32 BATTLE_SKIP_REFLECTION = 1u << 7;

void BattleController_CheckAttacker(BattleSystem *system, BattleContext *context);
void BattleController_CheckTarget(BattleSystem *system, BattleContext *context);
void BattleController_CheckMoveEffect(BattleSystem *system, BattleContext *context);
void BattleController_ResolveOutcome(BattleSystem *system, BattleContext *context);
void BattleController_StartHit(BattleSystem *system, BattleContext *context);
void BattleController_ApplyDamage(BattleSystem *system, BattleContext *context);
void BattleController_CheckHitOutcome(BattleSystem *system, BattleContext *context);
void BattleController_AfterHit(BattleSystem *system, BattleContext *context);
void BattleController_NextHit(BattleSystem *system, BattleContext *context);
void BattleController_NextTarget(BattleSystem *system, BattleContext *context);
void BattleController_AfterMoveItems(BattleSystem *system, BattleContext *context);
void BattleController_RecordMove(BattleSystem *system, BattleContext *context);

// The move memory (move_memory.cpp).
void BattleContext_UpdateMoveMemory(BattleSystem *system, BattleContext *context);
// Move 387 never; four moves, or one already listed, add nothing.
void BattleContext_AddMoveUsed(BattleContext *context, u32 battler, u32 move);
