#pragma once
// The battle script commands that change stat stages, status words and a
// turn's battler states: the general stat-stage change (51) with its
// guard, ability and substitute rules and its three failure offsets, the
// resets and copies of stages, locking into and out of a move, the party
// cure, protection chains, transformation, the faint countdown,
// infatuation, drowsiness, help, reflection and stealing flags, and the
// status tests. Each handler skips its opcode, reads its operand words and
// acts as the other commands 45-222 do (battle_script_commands.h).
//
// Bounds: a selector naming no battler, or an effect target of 255, makes
// the command do nothing but read its operands; a stat-change effect
// outside 15-28 and 39-52 is a failed check that takes the failure branch
// without a message; stages stay within 0-12.
//
// Sources: battle_script_stat_stages.cpp, battle_script_battler_states.cpp.
#include "zul/types.h"

struct BattleContext;
struct BattleSystem;

// The stat-change effect ids command 51 reads: +1, -1, +2 and -2 for stage
// indexes 1-7 (attack ... evasion).
inline constexpr u32 BATTLE_STAT_RAISE_1 = 15;
inline constexpr u32 BATTLE_STAT_LOWER_1 = 22;
inline constexpr u32 BATTLE_STAT_RAISE_2 = 39;
inline constexpr u32 BATTLE_STAT_LOWER_2 = 46;

// battle_script_stat_stages.cpp
u32 BtlCmd_ChangeStatStage(BattleSystem *system, BattleContext *context);
u32 BtlCmd_ResetAllStatStages(BattleSystem *system, BattleContext *context);
u32 BtlCmd_CopyTargetStatStages(BattleSystem *system, BattleContext *context);
u32 BtlCmd_PickRandomBoostableStat(BattleSystem *system, BattleContext *context);

// battle_script_battler_states.cpp
u32 BtlCmd_LockIntoMove(BattleSystem *system, BattleContext *context);
u32 BtlCmd_UnlockMove(BattleSystem *system, BattleContext *context);
u32 BtlCmd_CurePartyStatus(BattleSystem *system, BattleContext *context);
u32 BtlCmd_TryProtect(BattleSystem *system, BattleContext *context);
u32 BtlCmd_TransformIntoTarget(BattleSystem *system, BattleContext *context);
u32 BtlCmd_StartFaintCountdown(BattleSystem *system, BattleContext *context);
u32 BtlCmd_TryInfatuate(BattleSystem *system, BattleContext *context);
u32 BtlCmd_TryHelpPartner(BattleSystem *system, BattleContext *context);
u32 BtlCmd_SetReflectMoveFlag(BattleSystem *system, BattleContext *context);
u32 BtlCmd_TryMakeDrowsy(BattleSystem *system, BattleContext *context);
u32 BtlCmd_SetStealMoveFlag(BattleSystem *system, BattleContext *context);
u32 BtlCmd_JumpIfTargetNotProtected(BattleSystem *system, BattleContext *context);
u32 BtlCmd_JumpIfCannotShiftStatus(BattleSystem *system, BattleContext *context);
u32 BtlCmd_RequestTurnOrderUpdate(BattleSystem *system, BattleContext *context);
u32 BtlCmd_JumpIfStatusStays(BattleSystem *system, BattleContext *context);
