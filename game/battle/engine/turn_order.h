#pragma once
// Turn order: the pairwise comparison that decides which of two battlers
// acts first (move priority, effective speed, items that let a battler act
// first or last, abilities, the field condition that reverses speed, and
// random tie-breaks), the order of the turn's actions (escapes first, then
// bag and party actions, then fights), the plain speed order, and the
// turn's choices written into the battle recording.
//
// Speed stages are clamped to 0-12 before they index the ratio table; an
// act-first power of 0 (or above 100, or one that halves to 0) from the
// item data never fires. Battler indexes come from the battle's count.
//
// Sources: turn_order.cpp.
#include "zul/types.h"

struct BattleContext;
struct BattleSystem;

enum TurnOrderResult : u32 {
    TURN_ORDER_FIRST = 0,
    TURN_ORDER_SECOND = 1,
    TURN_ORDER_SECOND_BY_DRAW = 2,
};

// 0 when first acts first; 1 or 2 (a tie drawn for it) when second does.
u32 BattleRules_CompareTurnOrder(BattleSystem *system, BattleContext *context, u32 first, u32 second,
    bool ignorePriority);
// Step 6: actionOrder, then step 7.
void BattleController_OrderActions(BattleSystem *system, BattleContext *context);
// actionOrder sorted again; actions of different kinds keep their places.
void BattleRules_SortTurnOrder(BattleSystem *system, BattleContext *context);
void BattleContext_ComputeSpeedOrder(BattleSystem *system, BattleContext *context);
// The turn's choices into the battle recording (nothing during playback).
void BattleController_RecordInputs(BattleSystem *system, BattleContext *context);
