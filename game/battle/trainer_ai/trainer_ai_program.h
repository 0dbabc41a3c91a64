#pragma once
// The AI program's execution primitives: reading operand words at the
// context's program position, skipping and jumping, the call stack and the
// battler selectors. Positions are word indexes into the program.
//
// Stand-in: the smallest version of these primitives, so that the AI
// commands can be built and tested before the interpreter lands; the trainer
// AI interpreter's own file (with the program's bounds and the routine
// table) replaces this one. Here a position outside the program is not
// checked: callers lay out their programs in full.
//
// Sources: trainer_ai_program.cpp.
#include "zul/types.h"

struct BattleContext;

// Battler selectors of the commands' operands; any other value is the
// defender.
enum TrainerAISelector : u32 {
    AI_BATTLER_DEFENDER = 0,
    AI_BATTLER_ATTACKER = 1,
    AI_BATTLER_DEFENDER_PARTNER = 2,
    AI_BATTLER_ATTACKER_PARTNER = 3,
};

// The word at the position; the position advances by one word.
u32 TrainerAI_ReadWord(BattleContext *context);
// The word at position + n; the position does not move.
u32 TrainerAI_PeekWord(const BattleContext *context, s32 n);
// position += n: steps over an opcode word or jumps.
void TrainerAI_Skip(BattleContext *context, s32 n);
// Remembers the position and continues at position + offset; a ninth call
// is a failed check and changes nothing.
void TrainerAI_PushCall(BattleContext *context, s32 offset);
// 1 after going back to the last remembered position, 0 with none.
u32 TrainerAI_PopCall(BattleContext *context);
// Battler index 0-3 by the selector.
u32 TrainerAI_ResolveBattler(const BattleContext *context, u32 selector);
