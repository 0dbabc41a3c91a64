#include "game/battle/trainer_ai/trainer_ai_program.h"

#include "game/battle/battle_context.h"
#include "game/system/frame/debug_assert.h"

namespace {

const u32 *Words(const BattleContext *context)
{
    return static_cast<const u32 *>(context->aiProgram);
}

} // namespace

u32 TrainerAI_ReadWord(BattleContext *context)
{
    const u32 word = Words(context)[context->aiPosition];
    context->aiPosition++;
    return word;
}

u32 TrainerAI_PeekWord(const BattleContext *context, s32 n)
{
    return Words(context)[context->aiPosition + static_cast<u32>(n)];
}

void TrainerAI_Skip(BattleContext *context, s32 n)
{
    context->aiPosition += static_cast<u32>(n);
}

void TrainerAI_PushCall(BattleContext *context, s32 offset)
{
    TrainerAIState &ai = context->aiArea.state;
    if (ai.callDepth >= TRAINER_AI_CALL_DEPTH) {
        Debug_AssertFailed();
        return;
    }
    ai.callStack[ai.callDepth++] = context->aiPosition;
    TrainerAI_Skip(context, offset);
}

u32 TrainerAI_PopCall(BattleContext *context)
{
    TrainerAIState &ai = context->aiArea.state;
    if (ai.callDepth == 0) {
        return 0;
    }
    context->aiPosition = ai.callStack[--ai.callDepth];
    return 1;
}

u32 TrainerAI_ResolveBattler(const BattleContext *context, u32 selector)
{
    const TrainerAIState &ai = context->aiArea.state;
    switch (selector) {
    case AI_BATTLER_ATTACKER:
        return ai.attacker & 3;
    case AI_BATTLER_DEFENDER_PARTNER:
        return (ai.defender ^ 2) & 3;
    case AI_BATTLER_ATTACKER_PARTNER:
        return (ai.attacker ^ 2) & 3;
    default:
        return ai.defender & 3;
    }
}
