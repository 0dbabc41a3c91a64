#pragma once
// The trainer AI's work record inside the battle context: one, shared by
// all battlers and rebuilt for each battler evaluated. The field order is
// the record's own; seenMoves, knownAbilities and knownItems live for the
// whole battle, the rest from state through damageRolls for one evaluation.
#include "zul/types.h"

inline constexpr u32 TRAINER_AI_CALL_DEPTH = 8;

struct TrainerAIState {
    u8 state;        // 0 load the routine and move, 1 execute, 2 done
    u8 moveSlot;
    u16 currentMove; // 0: an empty slot or one without PP
    s8 scores[4];
    u32 value;       // written by the load commands, read by the compares
    u32 flags;       // routines still to run, bit n = routine n
    u8 status;       // bit 0 slot finished, bit 1 flee, bit 3 stop
    u8 flagIndex;
    u8 damageRolls[4];
    u16 seenMoves[4][4];
    u8 knownAbilities[4];
    u16 knownItems[4];
    u16 trainerItems[2][4]; // per side-1 trainer (battler >> 1); used: 0
    u32 callStack[TRAINER_AI_CALL_DEPTH];
    u8 callDepth;
    u8 itemCount[2];
    u8 attacker;
    u8 defender;
    u8 itemKind[2];
    u8 itemDetail[2];
    u16 itemUsed[2];
    u8 chosenTarget[4];
};

// Damage estimates and effectiveness scores the AI already worked out in
// the evaluation under way: the inputs that decide one and its result.
inline constexpr u32 TRAINER_AI_ESTIMATE_MEMO = 64;

struct TrainerAIEstimate {
    u16 move;
    u16 heldItem;
    u8 individualValues[6];
    u8 user;
    u8 defender;
    u8 ability;
    u8 itemBlockedTurns;
    u8 roll;
    u8 unused;
    s32 damage;
};

// An effectiveness score of the attacker's move against the defender.
struct TrainerAIScore {
    u16 move;
    u8 attacker;
    u8 defender;
    u32 score;
};

struct TrainerAIEstimateMemo {
    TrainerAIEstimate entries[TRAINER_AI_ESTIMATE_MEMO];
    u32 count;
    TrainerAIScore scores[TRAINER_AI_ESTIMATE_MEMO];
    u32 scoreCount;
    u8 active; // kept only while an evaluation runs
};
