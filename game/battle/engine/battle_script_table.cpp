/*
 * Ties the number of a battle script command to the function that carries it out, by position in
 * one constant array. Code that runs scripts gets the array from BattleScript_GetCommandTable and
 * picks the entry at the opcode's number. The handlers share one signature: they work on the
 * battle system and on the context, which holds the script buffer and the position in it. Opcodes
 * that have no handler share NotBuilt, which logs where the script stood, settles the outcome if
 * it is still open and ends the script.
 */
#include "game/battle/engine/battle_script_commands.h"

#include "game/battle/battle_system.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/engine/battle_script_damage.h"
#include "game/battle/engine/battle_script_display.h"
#include "game/battle/engine/battle_script_switching.h"

namespace {

// A command whose issue is not built yet: the battle ends won (outcome 1)
// rather than running on with operands it cannot skip.
u32 NotBuilt(BattleSystem *system, BattleContext *context)
{
    // One function serves all the unbuilt slots and is not told which one it was called for, so it
    // looks the opcode up again. This relies on scriptPos still pointing at the opcode word when a
    // handler is entered.
    const u32 opcode = context->scriptBuffer[context->scriptPos];
    // Archive, member and opcode together locate the command: archive 1, member 40 and opcode 62
    // log as "battle script 1/40: command 62 is not built".
    BattleScript_Log("battle script %d/%d: command %u is not built; the battle ends", context->scriptArchive,
        context->scriptMember, opcode);
    // An outcome of 0 counts as undecided here. One that was already stored, for example by a
    // script writing variable 33, is kept: a battle holding 2 still ends with 2.
    if (system->outcome == 0) {
        system->outcome = 1;
    }
    // The outcome is set first, so the battle is already decided when the script ends. Were the
    // script to run on instead, an operand word such as 45 would be taken for an opcode and run as
    // the switch-in command.
    BattleScript_End(context, "a command not built");
    return 1;
}

// The position of an entry is its opcode; the trailing numbers are plain comments that the
// compiler does not check. Adding or dropping a line in the middle would shift every later command
// by one, so a new command replaces the NotBuilt at its own number. The list runs from 0 to 222,
// which makes 223 entries. A BATTLE_SCRIPT_OPCODES smaller than that does not compile, while a
// larger one leaves null pointers at the end, so the constant and the list have to grow together.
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
    NotBuilt, // 51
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
    NotBuilt, // 62
    NotBuilt, // 63
    NotBuilt, // 64
    NotBuilt, // 65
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
    NotBuilt, // 77
    BtlCmd_CompareVars, // 78
    BtlCmd_CompareBattlerValue, // 79
    BtlCmd_AwardScatteredMoney, // 80
    NotBuilt, // 81
    NotBuilt, // 82
    NotBuilt, // 83
    BtlCmd_TryOneHitKnockOut, // 84
    BtlCmd_DivideVar, // 85
    BtlCmd_DivideVarByVar, // 86
    NotBuilt, // 87
    NotBuilt, // 88
    NotBuilt, // 89
    BtlCmd_CounterPhysical, // 90
    BtlCmd_CounterSpecial, // 91
    NotBuilt, // 92
    NotBuilt, // 93
    NotBuilt, // 94
    NotBuilt, // 95
    NotBuilt, // 96
    NotBuilt, // 97
    NotBuilt, // 98
    BtlCmd_TryStealItem, // 99
    NotBuilt, // 100
    BtlCmd_TryMakeSubstitute, // 101
    BtlCmd_TryForceSwitch, // 102
    NotBuilt, // 103
    NotBuilt, // 104
    NotBuilt, // 105
    NotBuilt, // 106
    BtlCmd_GetOrderedBattler, // 107
    BtlCmd_JumpIfBattlerIndexBelowCount, // 108
    NotBuilt, // 109
    NotBuilt, // 110
    NotBuilt, // 111
    NotBuilt, // 112
    NotBuilt, // 113
    NotBuilt, // 114
    NotBuilt, // 115
    BtlCmd_JumpIfCannotSwitch, // 116
    NotBuilt, // 117
    NotBuilt, // 118
    NotBuilt, // 119
    NotBuilt, // 120
    BtlCmd_ScheduleDelayedAttack, // 121
    BtlCmd_CheckAccuracy, // 122
    BtlCmd_JumpIfTrapped, // 123
    BtlCmd_PartyStrikeHit, // 124
    NotBuilt, // 125
    NotBuilt, // 126
    BtlCmd_TrySwapItems, // 127
    BtlCmd_ScheduleDelayedHeal, // 128
    NotBuilt, // 129
    NotBuilt, // 130
    NotBuilt, // 131
    BtlCmd_SetRetaliationMultiplier, // 132
    NotBuilt, // 133
    NotBuilt, // 134
    BtlCmd_TryKnockOffItem, // 135
    NotBuilt, // 136
    NotBuilt, // 137
    NotBuilt, // 138
    NotBuilt, // 139
    NotBuilt, // 140
    NotBuilt, // 141
    NotBuilt, // 142
    BtlCmd_ApplyTypeEffectiveness, // 143
    BtlCmd_JumpIfTurnFlag, // 144
    BtlCmd_SetTurnFlag, // 145
    NotBuilt, // 146
    BtlCmd_CounterAnyDamage, // 147
    NotBuilt, // 148
    NotBuilt, // 149
    NotBuilt, // 150
    NotBuilt, // 151
    NotBuilt, // 152
    NotBuilt, // 153
    NotBuilt, // 154
    NotBuilt, // 155
    NotBuilt, // 156
    NotBuilt, // 157
    NotBuilt, // 158
    NotBuilt, // 159
    NotBuilt, // 160
    BtlCmd_JumpIfActiveAbility, // 161
    BtlCmd_JumpIfSameSide, // 162
    BtlCmd_FindItemsAfterBattle, // 163
    NotBuilt, // 164
    BtlCmd_JumpIfAlreadyActed, // 165
    BtlCmd_JumpIfHoldEffect, // 166
    BtlCmd_GetHoldEffect, // 167
    BtlCmd_GetHoldEffectParam, // 168
    NotBuilt, // 169
    NotBuilt, // 170
    NotBuilt, // 171
    NotBuilt, // 172
    BtlCmd_TryEatTargetBerry, // 173
    BtlCmd_TryThrowHeldItem, // 174
    BtlCmd_AskYesNo, // 175
    BtlCmd_WaitYesNoAnswer, // 176
    BtlCmd_ChooseReplacement, // 177
    BtlCmd_WaitReplacementChoice, // 178
    BtlCmd_SendLinkResult, // 179
    NotBuilt, // 180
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
    NotBuilt, // 201
    BtlCmd_ConsumeHeldItem, // 202
    BtlCmd_TryRestoreConsumedItem, // 203
    BtlCmd_JumpIfNoDefenderItemEffect, // 204
    BtlCmd_PrintOutcomeMessageA, // 205
    BtlCmd_PrintOutcomeMessageB, // 206
    BtlCmd_PrintOutcomeMessageC, // 207
    BtlCmd_CheckEndureItem, // 208
    NotBuilt, // 209
    BtlCmd_JumpIfSubstituteOrHidden, // 210
    NotBuilt, // 211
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

// Gives the address of entry 0 without a length, so the caller has to keep the opcode below
// BATTLE_SCRIPT_OPCODES before indexing. Entry 59 of the result, for instance, is the go-to
// command.
const BattleScriptCommand *BattleScript_GetCommandTable()
{
    // The array is constant data that lives as long as the program: the pointer may be kept, is
    // never freed and needs no setup call first.
    return kCommands;
}
