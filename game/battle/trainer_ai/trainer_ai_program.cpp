#include "game/battle/trainer_ai/trainer_ai_program.h"

#include "game/battle/battle_context.h"
#include "game/battle/trainer_ai/trainer_ai_commands.h"
#include "game/battle/trainer_ai/trainer_ai_compare_commands.h"
#include "game/system/frame/debug_assert.h"

namespace {

constexpr u32 kBuiltInProgram[] = {
#include "game/battle/trainer_ai/trainer_ai_program.inc"
};

const u32 *sTestProgram;
u32 sTestProgramWords;

// Operand words by opcode.
constexpr u8 kOperandCounts[TRAINER_AI_OPCODE_COUNT] = {
    2, 2, 2, 2, 1, 3, 3, 3, 3, 3, // 0-9
    3, 3, 3, 3, 3, 3, 3, 2, 2, 2, // 10-19
    2, 2, 2, 2, 2, 2, 2, 1, 1, 0, // 20-29
    1, 0, 1, 1, 2, 2, 2, 2, 1, 0, // 30-39
    0, 1, 0, 2, 3, 3, 0, 2, 2, 4, // 40-49
    4, 4, 4, 2, 2, 3, 3, 3, 3, 3, // 50-59
    2, 0, 1, 0, 1, 1, 1, 1, 1, 0, // 60-69
    1, 0, 0, 0, 1, 1, 1, 0, 2, 1, // 70-79
    1, 1, 2, 2, 2, 3, 2, 2, 2, 2, // 80-89
    1, 0, 2, 0, 0, 1, 1, 2, 1, 3, // 90-99
    1, 2, 3, 3, 3, 1, 2, 2, 1, // 100-108
};

constexpr TrainerAICommand kCommands[TRAINER_AI_OPCODE_COUNT] = {
    AICmd_IfRandomLessThan, // 0
    AICmd_IfRandomGreaterThan,
    AICmd_IfRandomEqual,
    AICmd_IfRandomNotEqual,
    AICmd_AddToScore,
    AICmd_IfHpPercentLessThan, // 5
    AICmd_IfHpPercentGreaterThan,
    AICmd_IfHpPercentEqual,
    AICmd_IfHpPercentNotEqual,
    AICmd_IfStatusHas,
    AICmd_IfStatusLacks, // 10
    AICmd_IfVolatileHas,
    AICmd_IfVolatileLacks,
    AICmd_IfMoveEffectsHas,
    AICmd_IfMoveEffectsLacks,
    AICmd_IfSideConditionHas, // 15
    AICmd_IfSideConditionLacks,
    AICmd_IfValueLessThan,
    AICmd_IfValueGreaterThan,
    AICmd_IfValueEqual,
    AICmd_IfValueNotEqual, // 20
    AICmd_IfValueHasBits,
    AICmd_IfValueLacksBits,
    AICmd_IfMoveEqual,
    AICmd_IfMoveNotEqual,
    AICmd_IfValueInList, // 25
    AICmd_IfValueNotInList,
    AICmd_IfHasDamagingMove,
    AICmd_IfHasNoDamagingMove,
    AICmd_LoadTurnCount,
    AICmd_LoadType, // 30
    AICmd_LoadMovePower,
    AICmd_LoadStrongestMoveFlag,
    AICmd_LoadLastMove,
    AICmd_IfValueIs,
    AICmd_IfValueIsNot, // 35
    AICmd_IfTurnOrderIs,
    AICmd_IfTurnOrderIsNot,
    AICmd_LoadReserveCount,
    AICmd_LoadCurrentMove,
    AICmd_LoadCurrentMoveEffect, // 40
    AICmd_LoadAbility,
    AICmd_LoadBestEffectiveness,
    AICmd_IfEffectivenessEqual,
    AICmd_IfPartyHasStatus,
    AICmd_IfPartyLacksStatus, // 45
    AICmd_LoadWeather,
    AICmd_IfMoveEffectEqual,
    AICmd_IfMoveEffectNotEqual,
    AICmd_IfStatStageLessThan,
    AICmd_IfStatStageGreaterThan, // 50
    AICmd_IfStatStageEqual,
    AICmd_IfStatStageNotEqual,
    AICmd_IfCanKnockOut,
    AICmd_IfCannotKnockOut,
    AICmd_IfKnowsMove, // 55
    AICmd_IfLacksMove,
    AICmd_IfKnowsMoveEffect,
    AICmd_IfLacksMoveEffect,
    AICmd_IfMoveTimerActive,
    AICmd_IfCurrentMoveLocked, // 60
    AICmd_Flee,
    AICmd_Reserved62,
    AICmd_Reserved63,
    AICmd_LoadHeldItem,
    AICmd_LoadHoldEffect, // 65
    AICmd_LoadGender,
    AICmd_LoadIsNewcomer,
    AICmd_LoadCounter21,
    AICmd_LoadBattleType,
    AICmd_LoadConsumedItem, // 70
    AICmd_LoadValueMoveType,
    AICmd_LoadValueMovePower,
    AICmd_LoadValueMoveEffect,
    AICmd_LoadProtectChain,
    AICmd_Call, // 75
    AICmd_Jump,
    AICmd_Return,
    AICmd_IfLevelCompare,
    AICmd_IfStatusMovesBanned,
    AICmd_IfStatusMovesAllowed, // 80
    AICmd_IfTargetIsAlly,
    AICmd_LoadHasType,
    AICmd_LoadAbilityCheck,
    AICmd_IfCounterFlagSet,
    AICmd_IfHeldItemEqual, // 85
    AICmd_IfFieldConditionHas,
    AICmd_LoadHazardLayers,
    AICmd_IfPartyHasHurtMember,
    AICmd_IfPartyHasPpLoss,
    AICmd_LoadItemParam10, // 90
    AICmd_LoadCurrentMovePp,
    AICmd_IfAllOtherMovesUsed,
    AICmd_LoadCurrentMoveClass,
    AICmd_LoadDefenderLastMoveClass,
    AICmd_LoadSpeedRank, // 95
    AICmd_LoadTurnsOnField,
    AICmd_IfReserveHitsHarder,
    AICmd_IfHasSuperEffectiveMove,
    AICmd_IfOutdamagedBy,
    AICmd_LoadStageBoostTotal, // 100
    AICmd_LoadStageDifference,
    AICmd_IfStatLessThanTarget,
    AICmd_IfStatGreaterThanTarget,
    AICmd_IfStatEqualTarget,
    AICmd_LoadStrongestMoveFlagWithPartner, // 105
    AICmd_IfBattlerFainted,
    AICmd_IfBattlerNotFainted,
    AICmd_LoadEffectiveAbility,
};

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
