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

// A run of reads of one creature with its record decoded once (each read
// would decode it on its own); the record is closed again at the end, as
// it was.
class TrainerAICreatureReads {
public:
    explicit TrainerAICreatureReads(const CreatureRecord *creature);
    ~TrainerAICreatureReads();
    TrainerAICreatureReads(const TrainerAICreatureReads &) = delete;
    TrainerAICreatureReads &operator=(const TrainerAICreatureReads &) = delete;

private:
    CreatureRecord *creature_;
    u32 decoded_;
};
// Null when the slot holds no such creature (or lies past the party).
const CreatureRecord *TrainerAI_GetBenchCreature(BattleSystem *system, BattleContext *context, u32 battler, u32 slot);
