#pragma once
// The end of a turn: controller step 9 counts down the conditions of each
// side and of the whole field (screens, guards, weathers), step 10 runs
// every battler's own lasting effects, held items and abilities in speed
// order, step 11 lands delayed attacks, counts the countdown that takes all
// HP and one field counter. Each step is a resumable state machine in the
// context: an entry that applies starts its sub-script (with the step as
// return step) and the next call goes on with the entry after it; when the
// list is done the step moves on. Every call first hands pending faints,
// replacements and the battle-end check their turn (step 11: faints only).
//
// Counters go down within their bit fields and end at 0; a weather count
// that is already 0 ends at once. HP shares never round a non-zero value
// to 0. Battlers in absentMask are skipped; one with 0 HP is visited but
// skips the entries that need HP.
//
// Sources: end_of_turn.cpp.
#include "zul/types.h"

struct BattleContext;
struct BattleSystem;

void BattleController_FieldEffects(BattleSystem *system, BattleContext *context);
void BattleController_BattlerEffects(BattleSystem *system, BattleContext *context);
void BattleController_DelayedEffects(BattleSystem *system, BattleContext *context);
// Step 39: sub-script 287 for a battler whose effect-flag conditions ended
// this turn; 1 when it started it.
u32 BattleController_EndEffectFlags(BattleSystem *system, BattleContext *context);
