/*
 * Answers a battler's input request without a menu. A registered source is asked first, and only
 * if it has nothing do the built-in rules choose. The source pointer is shared by all battles, and
 * picking a move also stores its target in the battle context.
 */
#include "game/battle/display/undrawn_answers.h"

#include "game/battle/battle_system.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/display/battler_input_controllers.h"
#include "game/battle/engine/move_targets.h"

namespace {

const BattleAnswerSource *sSource;

// A move slot picked afresh: its target is kept as the AI's (value 11),
// where the rules aim it.
u32 Aim(BattleSystem *system, u32 battler, u32 slot)
{
    BattleContext *context = system->ctx;
    const u32 move = context->battlers[battler].moves[slot];
    BattleContext_SetValue(system, context, 11, battler, BattleRules_ChooseTarget(system, context, battler, move, 1, 0));
    // Move answers count from 1, so slot 0 is answered as 1.
    return slot + 1;
}

u32 FirstUsableMove(BattleSystem *system, u32 battler)
{
    const u32 unusable = BattleRules_GetUnusableMoves(system, system->ctx, battler, 0, MOVE_CHECK_ALL);
    for (u32 slot = 0; slot < 4; slot++) {
        // One bit marks each unusable slot: mask 0011 skips slots 0 and 1, picks slot 2 and
        // answers 3.
        if ((unusable & (1u << slot)) == 0) {
            return Aim(system, battler, slot);
        }
    }
    // With all four slots barred the answer is still 1, but no target is stored.
    return 1;
}

} // namespace

void BattleDisplay_SetAnswerSource(const BattleAnswerSource *source)
{
    sSource = source;
}

bool BattleDisplay_TakeSourceAnswer(BattleSystem *system, u32 battler, u32 input, u32 *answer)
{
    return sSource != nullptr && sSource->takeAnswer != nullptr
        && sSource->takeAnswer(system, battler, input, answer);
}

u32 BattleDisplay_TakeUndrawnAnswer(BattleSystem *system, u32 battler, u32 input)
{
    u32 answer = 0;
    if (BattleDisplay_TakeSourceAnswer(system, battler, input, &answer)) {
        return answer;
    }
    switch (input) {
    case BATTLER_INPUT_MOVE:
        return FirstUsableMove(system, battler);
    case BATTLER_INPUT_TARGET:
        return BattleDisplay_AiTargetAnswer(system, battler);
    default:
        return 1;
    }
}
