#pragma once
// The checks a chosen move passes before and after it strikes: can the
// user act, does it obey, its PP, a target, the accuracy roll, shields and
// out-of-reach targets, the type chart, the one-time effects that take a
// move over or prevent it, and the reactions right after a hit and after
// the move. The move steps call them in a fixed order; each lets the move
// go on, sets bits of moveResultFlags, or starts a sub-script (the current
// step as return step unless another is named) and answers 1.
//
// Random numbers come from the battle's generator exactly where each rule
// draws them. A battler outside 0-3 (the defender 255 above all) is never
// indexed: the checks that need one do nothing. Main thread.
//
// Sources: move_checks.cpp, move_hit_checks.cpp.
#include "zul/types.h"

struct BattleContext;
struct BattleSystem;

inline constexpr u32 BATTLE_MOVE_DID_NOT_LAND = 0x801FDA49;
inline constexpr u32 BATTLE_MOVE_FAILED = 0x1FD849;

enum ObedienceResult : u32 {
    OBEDIENCE_OBEYS = 0,
    OBEDIENCE_ENDS_ACTION = 1,
    OBEDIENCE_OTHER_MOVE = 2,
    OBEDIENCE_HURTS_ITSELF = 3,
};

// The type of the move as the battler uses it.
u32 Battler_GetMoveTypeAsUsed(BattleContext *context, u32 battler, u32 move);
u32 BattleContext_GetCurrentMoveType(BattleContext *context);

u32 BattleRules_CheckCanAct(BattleSystem *system, BattleContext *context);
u32 BattleRules_CheckObedience(BattleSystem *system, BattleContext *context, u32 *subScript);
u32 BattleRules_TakePp(BattleSystem *system, BattleContext *context);
u32 BattleRules_CheckNoTarget(BattleSystem *system, BattleContext *context);
u32 BattleRules_CheckAccuracy(BattleSystem *system, BattleContext *context, u32 attacker, u32 defender, u32 move);
u32 BattleRules_CheckShieldAndReach(BattleSystem *system, BattleContext *context, u32 attacker, u32 defender,
    u32 move);
void BattleRules_CheckHitAndShield(BattleSystem *system, BattleContext *context, u32 attacker, u32 defender, u32 move);
u32 BattleRules_CheckTypeEffect(BattleSystem *system, BattleContext *context);
u32 BattleRules_CheckMovePrevented(BattleSystem *system, BattleContext *context);
u32 BattleRules_CheckMoveTakeover(BattleSystem *system, BattleContext *context);

// After the hit and after the move (move_hit_checks.cpp).
u32 BattleRules_CheckOutcomeMessage(BattleSystem *system, BattleContext *context);
u32 BattleRules_CheckHitStageRise(BattleSystem *system, BattleContext *context);
u32 BattleRules_CheckHitItemEffect(BattleSystem *system, BattleContext *context);
u32 BattleRules_AfterMoveItems(BattleSystem *system, BattleContext *context);
