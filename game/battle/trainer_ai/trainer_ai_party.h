#pragma once
// The creatures of a battler's party the trainer AI counts: those able to
// fight (current HP above 0 and a kind other than none and 494), and of
// them the bench, not in the battler's own party slot nor, in a double
// battle, in its partner's.
//
// Sources: trainer_ai_party.cpp.
#include "zul/types.h"

struct BattleContext;
struct BattleSystem;
struct CreatureRecord;

bool TrainerAI_CanFight(const CreatureRecord *creature);
// Null when the slot holds no such creature (or lies past the party).
const CreatureRecord *TrainerAI_GetBenchCreature(BattleSystem *system, BattleContext *context, u32 battler, u32 slot);
