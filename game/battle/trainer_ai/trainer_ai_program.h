#pragma once
// The trainer AI's program: little-endian 32-bit words addressed by word
// index. Words 0-31 are the routine table (word n starts the routine of AI
// flag bit n); commands follow, one opcode word (0-108) and 0-4 operand
// words each. A jump offset counts from the word after the command's last
// operand; a list (commands 25, 26) runs to the word 0xFFFFFFFF.
//
// The program the game carries is built in, assembled from the source in
// program/ when building; a test may put its own in its place before the
// battle starts.
//
// Bounds, checked here once for every command: a read, a peek, a jump or a
// list outside the program, an opcode above 108 or a ninth nested call
// marks the command faulty, and the runner ends the routine for the move
// slot being evaluated. A faulty read gives 0, a faulty peek the list end.
//
// Sources: trainer_ai_program.cpp.
#include "zul/types.h"

struct BattleContext;
struct BattleSystem;

inline constexpr u32 TRAINER_AI_OPCODE_COUNT = 109;
inline constexpr u32 TRAINER_AI_ROUTINE_COUNT = 32;
inline constexpr u32 TRAINER_AI_LIST_END = 0xFFFF'FFFF;

enum TrainerAISelector : u32 {
    AI_BATTLER_DEFENDER = 0,
    AI_BATTLER_ATTACKER = 1,
    AI_BATTLER_DEFENDER_PARTNER = 2,
    AI_BATTLER_ATTACKER_PARTNER = 3,
};

using TrainerAICommand = void (*)(BattleSystem *system, BattleContext *context);

u32 TrainerAI_ReadWord(BattleContext *context);
u32 TrainerAI_PeekWord(const BattleContext *context, s32 n);
void TrainerAI_Skip(BattleContext *context, s32 n);
void TrainerAI_PushCall(BattleContext *context, s32 offset);
// 1 with the position restored from the call stack, 0 when it is empty.
u32 TrainerAI_PopCall(BattleContext *context);
u32 TrainerAI_ResolveBattler(const BattleContext *context, u32 selector);

// The operand words of an opcode (0 above 108).
u32 TrainerAI_GetOperandCount(u32 opcode);
// Runs the command at the position. False when it was faulty (or none
// could run there): the routine ends for the slot.
bool TrainerAI_ExecuteCommand(BattleSystem *system, BattleContext *context);
// The start of routine n from the routine table; false when the table
// does not hold it.
bool TrainerAI_SeekRoutine(BattleContext *context, u32 routine);

// The program the context runs: the built-in one, or the test's.
void TrainerAI_AttachProgram(BattleContext *context);
const u32 *TrainerAI_GetBuiltInProgram(u32 *words);
// Null puts the built-in program back. The words must outlive the
// battles that run them.
void TrainerAI_SetProgramForTests(const u32 *words, u32 count);
