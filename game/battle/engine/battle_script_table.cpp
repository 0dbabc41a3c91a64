#include "game/battle/engine/battle_script_commands.h"

#include "game/battle/battle_system.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/engine/battle_script_damage.h"
#include "game/battle/engine/battle_script_display.h"
#include "game/battle/engine/battle_script_move_calls.h"
#include "game/battle/engine/battle_script_power_commands.h"
#include "game/battle/engine/battle_script_side.h"
#include "game/battle/engine/battle_script_side_check.h"
#include "game/battle/engine/battle_script_stat_commands.h"
#include "game/battle/engine/battle_script_switching.h"

namespace {

// A command whose issue is not built yet: the battle ends won (outcome 1)
// rather than running on with operands it cannot skip.
u32 NotBuilt(BattleSystem *system, BattleContext *context)
{
    const u32 opcode = context->scriptBuffer[context->scriptPos];
    BattleScript_Log("battle script %d/%d: command %u is not built; the battle ends", context->scriptArchive,
        context->scriptMember, opcode);
    if (system->outcome == 0) {
        system->outcome = 1;
    }
    BattleScript_End(context, "a command not built");
    return 1;
}

const BattleScriptCommand kCommands[BATTLE_SCRIPT_OPCODES] = {
    BtlCmd_StartBattleDisplay, // 0
    BtlCmd_ShowEncounterCreatures, // 1
    BtlCmd_SendOutCreature, // 2
    BtlCmd_RestoreCreatureSprite, // 3
    BtlCmd_WithdrawCreature, // 4
    BtlCmd_RemoveCreatureSprite, // 5
    BtlCmd_ShowTrainers, // 6
    BtlCmd_TrainerThrowBalls, // 7
    BtlCmd_HideTrainers, // 8
    BtlCmd_SlideTrainers, // 9
    BtlCmd_ResetCommandScreen, // 10
    BtlCmd_ShowHealthGauges, // 11
    BtlCmd_ShowHealthGaugesStaggered, // 12
    BtlCmd_HideHealthGauges, // 13
    BtlCmd_WaitDisplay, // 14
    BtlCmd_CalcDamage, // 15
    BtlCmd_CalcDamageFixed, // 16
    BtlCmd_PrintAttackMessage, // 17
    BtlCmd_PrintMessage, // 18
    BtlCmd_PrintMessageAsIs, // 19
    BtlCmd_PrintPreparedMessage, // 20
    BtlCmd_PrepareMessage, // 21
    BtlCmd_PrintMessageForBattler, // 22
    BtlCmd_PlayMoveAnimation, // 23
    BtlCmd_PlayMoveAnimationBetween, // 24
    BtlCmd_FlickerBattler, // 25
    BtlCmd_ApplyHpChange, // 26
    BtlCmd_UpdateHealthGauge, // 27
    BtlCmd_CheckFaint, // 28
    BtlCmd_FaintCreature, // 29
    BtlCmd_Wait, // 30
    BtlCmd_PlaySound, // 31
    BtlCmd_IfVar, // 32
    BtlCmd_IfBattlerValue, // 33
    BtlCmd_FadeOutBattle, // 34
    BtlCmd_JumpToSubscript, // 35
    BtlCmd_JumpToEffectScript, // 36
    BtlCmd_JumpToMoveScript, // 37
    BtlCmd_CalcCriticalHit, // 38
    BtlCmd_CalcExpShares, // 39
    BtlCmd_StartExpTask, // 40
    BtlCmd_WaitExpTask, // 41
    BtlCmd_Ignore, // 42
    BtlCmd_RequestReplacements, // 43
    BtlCmd_WaitReplacements, // 44
    BtlCmd_SwitchInBattler, // 45
    BtlCmd_FindBattlerToSwitch, // 46
    BtlCmd_StartCaptureSequence, // 47
    BtlCmd_WaitForEngineTask, // 48
    BtlCmd_SetMultiHitCount, // 49
    BtlCmd_UpdateVar, // 50
    BtlCmd_ChangeStatStage, // 51
    BtlCmd_UpdateBattlerValue, // 52
    BtlCmd_SetBattlerFlags, // 53
    BtlCmd_PlayBattlerAnimation, // 54
    BtlCmd_JumpIfAbility, // 55
    BtlCmd_SetRandomScratch, // 56
    BtlCmd_UpdateVarFromVar, // 57
    BtlCmd_UpdateBattlerValueFromVar, // 58
    BtlCmd_GoTo, // 59
    BtlCmd_CallSubscript, // 60
    BtlCmd_CallSubscriptFromVar, // 61
    BtlCmd_UseMoveLastUsedOnUser, // 62
    BtlCmd_ResetAllStatStages, // 63
    BtlCmd_LockIntoMove, // 64
    BtlCmd_UnlockMove, // 65
    BtlCmd_SetGaugeMode, // 66
    BtlCmd_PrintTrainerMessage, // 67
    BtlCmd_AwardPrizeMoney, // 68
    BtlCmd_PlayEffectAnimation, // 69
    BtlCmd_PlayEffectAnimationBetween, // 70
    BtlCmd_PlayEffectAnimationFromVar, // 71
    BtlCmd_PrintRecallMessage, // 72
    BtlCmd_PrintSendOutMessage, // 73
    BtlCmd_PrintChallengeMessage, // 74
    BtlCmd_PrintLeadSendOutMessage, // 75
    BtlCmd_PrintTrainerMessageFromScratch, // 76
    BtlCmd_ChangeTypeToOwnMove, // 77
    BtlCmd_CompareVars, // 78
    BtlCmd_CompareBattlerValue, // 79
    BtlCmd_AwardScatteredMoney, // 80
    BtlCmd_SetScreenB, // 81
    BtlCmd_SetScreenA, // 82
    BtlCmd_SetStatGuard, // 83
    BtlCmd_TryOneHitKnockOut, // 84
    BtlCmd_DivideVar, // 85
    BtlCmd_DivideVarByVar, // 86
    BtlCmd_CopyTargetLastMove, // 87
    BtlCmd_PickRandomMove, // 88
    BtlCmd_DisableTargetMove, // 89
    BtlCmd_CounterPhysical, // 90
    BtlCmd_CounterSpecial, // 91
    BtlCmd_EncoreTargetMove, // 92
    BtlCmd_ChangeTypeToResist, // 93
    BtlCmd_LearnTargetLastMove, // 94
    BtlCmd_PickRandomOwnMove, // 95
    BtlCmd_SetPowerByRemainingHp, // 96
    BtlCmd_ReduceTargetPp, // 97
    BtlCmd_CurePartyStatus, // 98
    BtlCmd_TryStealItem, // 99
    BtlCmd_TryProtect, // 100
    BtlCmd_TryMakeSubstitute, // 101
    BtlCmd_TryForceSwitch, // 102
    BtlCmd_TransformIntoTarget, // 103
    BtlCmd_AddSpikesLayer, // 104
    BtlCmd_ComputeSpikesDamage, // 105
    BtlCmd_StartFaintCountdown, // 106
    BtlCmd_GetOrderedBattler, // 107
    BtlCmd_JumpIfBattlerIndexBelowCount, // 108
    BtlCmd_ComputeWeatherEndOfTurn, // 109
    BtlCmd_ComputeRollingPower, // 110
    BtlCmd_ComputeRepeatedUsePower, // 111
    BtlCmd_TryInfatuate, // 112
    BtlCmd_SetStatusGuard, // 113
    BtlCmd_ComputeGiftPower, // 114
    BtlCmd_ComputeStrengthLevelPower, // 115
    BtlCmd_JumpIfCannotSwitch, // 116
    BtlCmd_ClearOneHazard, // 117
    BtlCmd_ComputeWeatherHealAmount, // 118
    BtlCmd_ComputeGeneticPowerAndType, // 119
    BtlCmd_CopyTargetStatStages, // 120
    BtlCmd_ScheduleDelayedAttack, // 121
    BtlCmd_CheckAccuracy, // 122
    BtlCmd_JumpIfTrapped, // 123
    BtlCmd_PartyStrikeHit, // 124
    BtlCmd_SetRedirection, // 125
    BtlCmd_TryHelpPartner, // 126
    BtlCmd_TrySwapItems, // 127
    BtlCmd_ScheduleDelayedHeal, // 128
    BtlCmd_PickRandomPartyMove, // 129
    BtlCmd_SetReflectMoveFlag, // 130
    BtlCmd_ReflectMove, // 131
    BtlCmd_SetRetaliationMultiplier, // 132
    BtlCmd_BreakScreens, // 133
    BtlCmd_TryMakeDrowsy, // 134
    BtlCmd_TryKnockOffItem, // 135
    BtlCmd_SetPowerByUserHp, // 136
    BtlCmd_TrySealSharedMoves, // 137
    BtlCmd_TryDrainPpOnFaint, // 138
    BtlCmd_SetStealMoveFlag, // 139
    BtlCmd_SetPowerByWeight, // 140
    BtlCmd_SetWeatherDependentPower, // 141
    BtlCmd_TryInterceptSwitch, // 142
    BtlCmd_ApplyTypeEffectiveness, // 143
    BtlCmd_JumpIfTurnFlag, // 144
    BtlCmd_SetTurnFlag, // 145
    BtlCmd_SetPowerBySpeedRatio, // 146
    BtlCmd_CounterAnyDamage, // 147
    BtlCmd_SetPowerIfTargetMoved, // 148
    BtlCmd_SetPowerByRemainingPp, // 149
    BtlCmd_SetPowerByTargetHp, // 150
    BtlCmd_TryUseTargetMoveFirst, // 151
    BtlCmd_TryCopyLastBattleMove, // 152
    BtlCmd_SetPowerByTargetBoosts, // 153
    BtlCmd_JumpIfTargetNotAttacking, // 154
    BtlCmd_CheckSideCondition, // 155
    BtlCmd_JumpIfTargetNotProtected, // 156
    BtlCmd_JumpIfCannotShiftStatus, // 157
    BtlCmd_JumpIfNotAllMovesUsed, // 158
    BtlCmd_AddToxicLayer, // 159
    BtlCmd_ApplyToxicLayersOnEntry, // 160
    BtlCmd_JumpIfActiveAbility, // 161
    BtlCmd_JumpIfSameSide, // 162
    BtlCmd_FindItemsAfterBattle, // 163
    BtlCmd_RequestTurnOrderUpdate, // 164
    BtlCmd_JumpIfAlreadyActed, // 165
    BtlCmd_JumpIfHoldEffect, // 166
    BtlCmd_GetHoldEffect, // 167
    BtlCmd_GetHoldEffectParam, // 168
    BtlCmd_ChangeTypeByTerrain, // 169
    BtlCmd_PickTerrainMove, // 170
    BtlCmd_SetTerrainSecondaryEffect, // 171
    BtlCmd_SetPowerFromItem, // 172
    BtlCmd_TryEatTargetBerry, // 173
    BtlCmd_TryThrowHeldItem, // 174
    BtlCmd_AskYesNo, // 175
    BtlCmd_WaitYesNoAnswer, // 176
    BtlCmd_ChooseReplacement, // 177
    BtlCmd_WaitReplacementChoice, // 178
    BtlCmd_SendLinkResult, // 179
    BtlCmd_ComputeStoneHazardDamage, // 180
    BtlCmd_RollSecondaryEffect, // 181
    BtlCmd_RollVoiceConfusion, // 182
    BtlCmd_GetMoveField, // 183
    BtlCmd_SetBattlerSpriteAttribute, // 184
    BtlCmd_RefreshBattlerSprite, // 185
    BtlCmd_BuildBackgroundCopy, // 186
    BtlCmd_ApplyItemToBattler, // 187
    BtlCmd_JumpIfEscaped, // 188
    BtlCmd_ShowPartyIndicator, // 189
    BtlCmd_HidePartyIndicator, // 190
    BtlCmd_ShowPartyIndicatorAlt, // 191
    BtlCmd_HidePartyIndicatorAlt, // 192
    BtlCmd_LoadIndicatorGraphics, // 193
    BtlCmd_FreeIndicatorGraphics, // 194
    BtlCmd_IncrementRecord, // 195
    BtlCmd_RebuildBattlerSprite, // 196
    BtlCmd_JumpIfNoContactAbilityEffect, // 197
    BtlCmd_AttachEffectSprites, // 198
    BtlCmd_DetachEffectSprites, // 199
    BtlCmd_JumpIfPartyDefeated, // 200
    BtlCmd_PickRandomBoostableStat, // 201
    BtlCmd_ConsumeHeldItem, // 202
    BtlCmd_TryRestoreConsumedItem, // 203
    BtlCmd_JumpIfNoDefenderItemEffect, // 204
    BtlCmd_PrintOutcomeMessageA, // 205
    BtlCmd_PrintOutcomeMessageB, // 206
    BtlCmd_PrintOutcomeMessageC, // 207
    BtlCmd_CheckEndureItem, // 208
    BtlCmd_JumpIfStatusStays, // 209
    BtlCmd_JumpIfSubstituteOrHidden, // 210
    BtlCmd_JumpIfWeatherSuppressed, // 211
    BtlCmd_PickRandomOpponent, // 212
    BtlCmd_JumpIfNoAttackerItemEffect, // 213
    BtlCmd_ShowFixedPicture, // 214
    BtlCmd_PlayHitSound, // 215
    BtlCmd_PlayMusic, // 216
    BtlCmd_JumpIfCanKeepCatching, // 217
    BtlCmd_WaitFrames, // 218
    BtlCmd_JumpIfMoveType, // 219
    BtlCmd_GetSpeciesValue, // 220
    BtlCmd_ReloadBattlerFromParty, // 221
    BtlCmd_Return, // 222
};

} // namespace

const BattleScriptCommand *BattleScript_GetCommandTable()
{
    return kCommands;
}
