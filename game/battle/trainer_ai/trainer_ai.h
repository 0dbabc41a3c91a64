#pragma once
// The trainer AI: once a turn, which move slot a computer-controlled
// battler uses and, in a double battle, at which battler it aims. The
// routines of the AI program picked by the trainer's AI flags (bit n runs
// routine n; a roaming creature's battle runs routine 29 alone, a double
// battle adds routine 7) score each of the four slots, starting from 100
// (0 for a slot the move checks refuse or that has no PP); the best score
// wins, equal best scores by a draw. Before the move, the battle asks for
// the action: fight, an item of the trainer's or a switch
// (trainer_ai_switch.h).
//
// Random numbers: every initialisation draws four (the damage rolls of the
// four slots); the choice among equal best scores draws one, and in a
// double battle so does the choice among equal targets and the pick of
// the defender; the routines' chances draw only when reached.
//
// Bounds: a routine of a damaged program ends for a slot at a faulty
// command (trainer_ai_program.h) or after a fixed number of commands, so
// no routine runs for ever. In a double battle a target whose routines fled
// scores 127: the flee competes as the best move there.
//
// Sources: trainer_ai.cpp.
#include "zul/types.h"

struct BattleContext;
struct BattleSystem;

inline constexpr u8 TRAINER_AI_CHOICE_FLEE = 4;
inline constexpr u8 TRAINER_AI_CHOICE_NONE = 255;
// Commands one routine may run for one move slot.
inline constexpr u32 TRAINER_AI_SLOT_COMMAND_BUDGET = 0x4000;

// The slot 0-3, 4 to flee, 255 when no target is valid (double battles);
// the target is left in the AI's chosenTarget of the battler.
u8 TrainerAI_ChooseMove(BattleSystem *system, u32 battler);
// moveMask bit n: slot n may be scored.
void TrainerAI_Init(BattleSystem *system, BattleContext *context, u32 battler, u32 moveMask);
u8 TrainerAI_ChooseMoveSingle(BattleSystem *system, BattleContext *context);
u8 TrainerAI_ChooseMoveDouble(BattleSystem *system, BattleContext *context);
// The routine of the current flag index over every move slot.
void TrainerAI_RunRoutine(BattleSystem *system, BattleContext *context);
// The defender's last move joins the moves the AI has seen it use.
void TrainerAI_RecordDefenderMove(BattleSystem *system, BattleContext *context);
