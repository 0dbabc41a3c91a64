#pragma once
// The AI program's commands that judge moves by their expected effect on
// the defender (opcodes 27, 28, 32, 42, 43, 53, 54, 97, 99, 102-105): type
// effectiveness scores, estimated damage against the defender's HP,
// whether the current move is the strongest, whether a reserve creature
// would hit harder, and raw stat comparisons. Damage figures come from the
// AI damage estimate (trainer_ai_damage.h); roll mode 1 applies the damage
// roll of the slot estimated, any other mode 100 %.
//
// Every handler steps over its opcode word, reads its operands and, when a
// conditional's test holds, jumps by its offset from the end of the
// command. Nothing but the value register and the program position
// changes (and the battle generator, for the estimates that draw).
//
// Sources: trainer_ai_compare_commands.cpp.
#include "zul/types.h"

struct BattleContext;
struct BattleSystem;

// Stat kinds of commands 102-104; any other kind is a failed check and
// the command does not jump.
enum TrainerAIStatKind : u32 {
    AI_STAT_HP = 0,
    AI_STAT_ATTACK = 1,
    AI_STAT_DEFENSE = 2,
    AI_STAT_SPEED = 3,
    AI_STAT_SP_ATTACK = 4,
    AI_STAT_SP_DEFENSE = 5,
};

void AICmd_IfHasDamagingMove(BattleSystem *system, BattleContext *context);
void AICmd_IfHasNoDamagingMove(BattleSystem *system, BattleContext *context);
void AICmd_LoadStrongestMoveFlag(BattleSystem *system, BattleContext *context);
void AICmd_LoadBestEffectiveness(BattleSystem *system, BattleContext *context);
void AICmd_IfEffectivenessEqual(BattleSystem *system, BattleContext *context);
void AICmd_IfCanKnockOut(BattleSystem *system, BattleContext *context);
void AICmd_IfCannotKnockOut(BattleSystem *system, BattleContext *context);
void AICmd_IfReserveHitsHarder(BattleSystem *system, BattleContext *context);
void AICmd_IfOutdamagedBy(BattleSystem *system, BattleContext *context);
void AICmd_IfStatLessThanTarget(BattleSystem *system, BattleContext *context);
void AICmd_IfStatGreaterThanTarget(BattleSystem *system, BattleContext *context);
void AICmd_IfStatEqualTarget(BattleSystem *system, BattleContext *context);
void AICmd_LoadStrongestMoveFlagWithPartner(BattleSystem *system, BattleContext *context);
