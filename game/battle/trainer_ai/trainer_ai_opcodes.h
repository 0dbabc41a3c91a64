#pragma once
// The AI program's 109 commands in opcode order: each X(name, operands)
// gives the command's name (its handler is AICmd_<name>) and the number of
// operand words after its opcode word. The interpreter builds its command
// and operand tables from this list and the program's assembler its opcode
// names, so the two cannot disagree. Needs nothing but the preprocessor.
//
// TRAINER_AI_OPCODES(X) expands X once per opcode, 0 first.
#define TRAINER_AI_OPCODES(X) \
    X(IfRandomLessThan, 2) /* 0 */ \
    X(IfRandomGreaterThan, 2) \
    X(IfRandomEqual, 2) \
    X(IfRandomNotEqual, 2) \
    X(AddToScore, 1) \
    X(IfHpPercentLessThan, 3) /* 5 */ \
    X(IfHpPercentGreaterThan, 3) \
    X(IfHpPercentEqual, 3) \
    X(IfHpPercentNotEqual, 3) \
    X(IfStatusHas, 3) \
    X(IfStatusLacks, 3) /* 10 */ \
    X(IfVolatileHas, 3) \
    X(IfVolatileLacks, 3) \
    X(IfMoveEffectsHas, 3) \
    X(IfMoveEffectsLacks, 3) \
    X(IfSideConditionHas, 3) /* 15 */ \
    X(IfSideConditionLacks, 3) \
    X(IfValueLessThan, 2) \
    X(IfValueGreaterThan, 2) \
    X(IfValueEqual, 2) \
    X(IfValueNotEqual, 2) /* 20 */ \
    X(IfValueHasBits, 2) \
    X(IfValueLacksBits, 2) \
    X(IfMoveEqual, 2) \
    X(IfMoveNotEqual, 2) \
    X(IfValueInList, 2) /* 25 */ \
    X(IfValueNotInList, 2) \
    X(IfHasDamagingMove, 1) \
    X(IfHasNoDamagingMove, 1) \
    X(LoadTurnCount, 0) \
    X(LoadType, 1) /* 30 */ \
    X(LoadMovePower, 0) \
    X(LoadStrongestMoveFlag, 1) \
    X(LoadLastMove, 1) \
    X(IfValueIs, 2) \
    X(IfValueIsNot, 2) /* 35 */ \
    X(IfTurnOrderIs, 2) \
    X(IfTurnOrderIsNot, 2) \
    X(LoadReserveCount, 1) \
    X(LoadCurrentMove, 0) \
    X(LoadCurrentMoveEffect, 0) /* 40 */ \
    X(LoadAbility, 1) \
    X(LoadBestEffectiveness, 0) \
    X(IfEffectivenessEqual, 2) \
    X(IfPartyHasStatus, 3) \
    X(IfPartyLacksStatus, 3) /* 45 */ \
    X(LoadWeather, 0) \
    X(IfMoveEffectEqual, 2) \
    X(IfMoveEffectNotEqual, 2) \
    X(IfStatStageLessThan, 4) \
    X(IfStatStageGreaterThan, 4) /* 50 */ \
    X(IfStatStageEqual, 4) \
    X(IfStatStageNotEqual, 4) \
    X(IfCanKnockOut, 2) \
    X(IfCannotKnockOut, 2) \
    X(IfKnowsMove, 3) /* 55 */ \
    X(IfLacksMove, 3) \
    X(IfKnowsMoveEffect, 3) \
    X(IfLacksMoveEffect, 3) \
    X(IfMoveTimerActive, 3) \
    X(IfCurrentMoveLocked, 2) /* 60 */ \
    X(Flee, 0) \
    X(Reserved62, 1) \
    X(Reserved63, 0) \
    X(LoadHeldItem, 1) \
    X(LoadHoldEffect, 1) /* 65 */ \
    X(LoadGender, 1) \
    X(LoadIsNewcomer, 1) \
    X(LoadCounter21, 1) \
    X(LoadBattleType, 0) \
    X(LoadConsumedItem, 1) /* 70 */ \
    X(LoadValueMoveType, 0) \
    X(LoadValueMovePower, 0) \
    X(LoadValueMoveEffect, 0) \
    X(LoadProtectChain, 1) \
    X(Call, 1) /* 75 */ \
    X(Jump, 1) \
    X(Return, 0) \
    X(IfLevelCompare, 2) \
    X(IfStatusMovesBanned, 1) \
    X(IfStatusMovesAllowed, 1) /* 80 */ \
    X(IfTargetIsAlly, 1) \
    X(LoadHasType, 2) \
    X(LoadAbilityCheck, 2) \
    X(IfCounterFlagSet, 2) \
    X(IfHeldItemEqual, 3) /* 85 */ \
    X(IfFieldConditionHas, 2) \
    X(LoadHazardLayers, 2) \
    X(IfPartyHasHurtMember, 2) \
    X(IfPartyHasPpLoss, 2) \
    X(LoadItemParam10, 1) /* 90 */ \
    X(LoadCurrentMovePp, 0) \
    X(IfAllOtherMovesUsed, 2) \
    X(LoadCurrentMoveClass, 0) \
    X(LoadDefenderLastMoveClass, 0) \
    X(LoadSpeedRank, 1) /* 95 */ \
    X(LoadTurnsOnField, 1) \
    X(IfReserveHitsHarder, 2) \
    X(IfHasSuperEffectiveMove, 1) \
    X(IfOutdamagedBy, 3) \
    X(LoadStageBoostTotal, 1) /* 100 */ \
    X(LoadStageDifference, 2) \
    X(IfStatLessThanTarget, 3) \
    X(IfStatGreaterThanTarget, 3) \
    X(IfStatEqualTarget, 3) \
    X(LoadStrongestMoveFlagWithPartner, 1) /* 105 */ \
    X(IfBattlerFainted, 2) \
    X(IfBattlerNotFainted, 2) \
    X(LoadEffectiveAbility, 1)
