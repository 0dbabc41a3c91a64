/*
 * Steps through a word program held by the battle context, one command per call. A step peeks the
 * opcode, checks that its operands fit and calls the handler from a table indexed by opcode; the
 * read, skip and call helpers move the shared position. Trouble travels through aiFault, which a
 * step clears at its start and turns into false at its end. A program has to be attached before a
 * routine is sought, and a routine sought before commands run.
 */
#include "game/battle/trainer_ai/trainer_ai_program.h"

#include "game/battle/battle_context.h"
#include "game/battle/trainer_ai/trainer_ai_commands.h"
#include "game/battle/trainer_ai/trainer_ai_compare_commands.h"
#include "game/battle/trainer_ai/trainer_ai_opcodes.h"
#include "game/system/frame/debug_assert.h"

#include <iterator>

namespace {

constexpr u32 kBuiltInProgram[] = {
#include "trainer_ai_program_words.inc"
};

const u32 *sTestProgram;
u32 sTestProgramWords;

#define TRAINER_AI_OPERAND_COUNT(name, operands) operands,
// Both tables expand from the same list, so entry n of each belongs to opcode n; the asserts below
// tie their length to the limit that guards the indexing.
constexpr u8 kOperandCounts[] = { TRAINER_AI_OPCODES(TRAINER_AI_OPERAND_COUNT) };
#undef TRAINER_AI_OPERAND_COUNT

#define TRAINER_AI_HANDLER(name, operands) AICmd_##name,
constexpr TrainerAICommand kCommands[] = { TRAINER_AI_OPCODES(TRAINER_AI_HANDLER) };
#undef TRAINER_AI_HANDLER

static_assert(std::size(kOperandCounts) == TRAINER_AI_OPCODE_COUNT);
static_assert(std::size(kCommands) == TRAINER_AI_OPCODE_COUNT);

const u32 *Words(const BattleContext *context)
{
    return static_cast<const u32 *>(context->aiProgram);
}

} // namespace

u32 TrainerAI_ReadWord(BattleContext *context)
{
    if (context->aiPosition >= context->aiProgramWords) {
        context->aiFault = 1;
        return 0;
    }
    return Words(context)[context->aiPosition++];
}

u32 TrainerAI_PeekWord(const BattleContext *context, s32 n)
{
    // A negative n wraps as unsigned: from position 2, n = -5 gives 0xFFFFFFFD, which the bound
    // check refuses like a position past the end.
    const u32 position = context->aiPosition + static_cast<u32>(n);
    if (position >= context->aiProgramWords) {
        context->aiFault = 1;
        return TRAINER_AI_LIST_END;
    }
    return Words(context)[position];
}

void TrainerAI_Skip(BattleContext *context, s32 n)
{
    // A position outside the program is caught before the next command.
    context->aiPosition += static_cast<u32>(n);
}

void TrainerAI_PushCall(BattleContext *context, s32 offset)
{
    TrainerAIState &state = context->aiArea.state;
    if (state.callDepth >= TRAINER_AI_CALL_DEPTH) {
        Debug_AssertFailed();
        context->aiFault = 1;
        return;
    }
    // The saved position is the return point, so the call's operand has to be read before this;
    // the offset counts from the same word.
    state.callStack[state.callDepth++] = context->aiPosition;
    TrainerAI_Skip(context, offset);
}

u32 TrainerAI_PopCall(BattleContext *context)
{
    TrainerAIState &state = context->aiArea.state;
    if (state.callDepth == 0) {
        return 0;
    }
    context->aiPosition = state.callStack[--state.callDepth];
    return 1;
}

u32 TrainerAI_ResolveBattler(const BattleContext *context, u32 selector)
{
    const TrainerAIState &state = context->aiArea.state;
    switch (selector) {
    case AI_BATTLER_ATTACKER:
        return state.attacker & 3;
    case AI_BATTLER_DEFENDER_PARTNER:
        // Flipping bit 1 pairs 0 with 2 and 1 with 3.
        return (state.defender ^ 2) & 3;
    case AI_BATTLER_ATTACKER_PARTNER:
        return (state.attacker ^ 2) & 3;
    default:
        return state.defender & 3;
    }
}

u32 TrainerAI_GetOperandCount(u32 opcode)
{
    return opcode < TRAINER_AI_OPCODE_COUNT ? kOperandCounts[opcode] : 0;
}

bool TrainerAI_ExecuteCommand(BattleSystem *system, BattleContext *context)
{
    context->aiFault = 0;
    const u32 opcode = TrainerAI_PeekWord(context, 0);
    if (context->aiFault != 0 || opcode >= TRAINER_AI_OPCODE_COUNT) {
        return false;
    }
    // A command whose operands run past the end reads none of them.
    if (context->aiPosition + 1 + kOperandCounts[opcode] > context->aiProgramWords) {
        // In a 100-word program a two-operand command at position 98 gives 98 + 1 + 2 = 101 and is
        // refused; at 97 it just fits.
        return false;
    }
    kCommands[opcode](system, context);
    return context->aiFault == 0;
}

bool TrainerAI_SeekRoutine(BattleContext *context, u32 routine)
{
    if (routine >= TRAINER_AI_ROUTINE_COUNT || routine >= context->aiProgramWords) {
        return false;
    }
    // The start word is not checked here; one past the end fails at the first peek.
    context->aiPosition = Words(context)[routine];
    return true;
}

const u32 *TrainerAI_GetBuiltInProgram(u32 *words)
{
    *words = sizeof kBuiltInProgram / sizeof kBuiltInProgram[0];
    return kBuiltInProgram;
}

void TrainerAI_SetProgramForTests(const u32 *words, u32 count)
{
    sTestProgram = words;
    sTestProgramWords = words != nullptr ? count : 0;
}

void TrainerAI_AttachProgram(BattleContext *context)
{
    if (sTestProgram != nullptr) {
        context->aiProgram = sTestProgram;
        context->aiProgramWords = sTestProgramWords;
        return;
    }
    context->aiProgram = TrainerAI_GetBuiltInProgram(&context->aiProgramWords);
}
