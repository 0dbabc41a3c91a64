#pragma once
// Where the player's answers come from when no hand gives them. The
// player's input tasks (the command menu's, the bag's, the party and
// forget-move tasks) ask a registered answer source first: a scripted
// player from outside the battle, none by default. A battle drawn by
// nothing, or one whose menu could not be made, then answers as the AI
// would: fight with the first usable move slot, aimed where
// BattleRules_ChooseTarget aims a move picked afresh (kept as the AI's
// target, value 11), the AI's target, 1 to anything else.
//
// Bounds: main thread; the source is kept by pointer and must outlive its
// registration.
//
// Sources: undrawn_answers.cpp.
#include "zul/types.h"

struct BattleSystem;

struct BattleAnswerSource {
    // The next answer to request input kind `input` (battler_display.h)
    // for `battler`; false when it has none.
    bool (*takeAnswer)(BattleSystem *system, u32 battler, u32 input, u32 *answer);
};

// Registers the source asked first (null: none).
void BattleDisplay_SetAnswerSource(const BattleAnswerSource *source);
// The registered source's answer; false without a source or an answer.
bool BattleDisplay_TakeSourceAnswer(BattleSystem *system, u32 battler, u32 input, u32 *answer);
// The registered source's answer, else the undrawn battle's own.
u32 BattleDisplay_TakeUndrawnAnswer(BattleSystem *system, u32 battler, u32 input);
