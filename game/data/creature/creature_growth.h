#pragma once
// Growing up: a level gained from experience, the level-up moves of the
// level reached, the moves that can be learned again, machine moves, and
// the small tests other screens ask of a creature.
//
// Sources: creature_growth.cpp.
#include "game/data/creature/creature.h"

inline constexpr u32 RELEARNABLE_MOVES_MAX = 22;
inline constexpr u16 MOVE_LIST_END = 0xFFFF;

// Keeps the experience within the level-100 amount, then raises the level
// by one (statistics too) when level + 1 is at most 100 and the experience
// reaches its amount; 1 when it did.
u32 Creature_TryLevelUp(CreatureRecord *creature);
// From the learnset position on, the next move of exactly the creature's
// level: the move when it went into an empty slot, CREATURE_MOVE_SLOTS_FULL
// (the move to out) when all four are taken, CREATURE_MOVE_KNOWN when known,
// 0 when none is left for the level. The position moves past the entry.
u32 Creature_TryLearnLevelMove(CreatureRecord *creature, u32 *position, u16 *move);
// A new list from the heap: the distinct level-up moves at or below its
// level that it does not know, at most 22, then MOVE_LIST_END; null when
// the heap has no room.
u16 *Creature_GetRelearnableMoves(const CreatureRecord *creature, u32 heapId);
bool Creature_CanLearnMachineMove(const CreatureRecord *creature, u32 machine);
bool BoxCreature_KnowsMove(const BoxCreatureRecord *creature, u32 move);
// HP left and no egg.
bool Creature_IsAbleToBattle(const CreatureRecord *creature);
// Poisoned (status 0x08 or 0x80) at exactly 1 HP: the status is cleared
// and it answers 1; else 0.
u32 Creature_SurvivePoison(CreatureRecord *creature);
// Capsule id 0 and the capsule data zeroed.
void Creature_ClearBallCapsule(CreatureRecord *creature);
// A random personality shiny for the trainer id.
u32 Personality_MakeShinyForTrainer(u32 trainerId);
// Species 492 in form 0 with HP left, the event flag set, not frozen, while
// the clock's hour is 4-19.
bool Creature_MeetsFormChangeCondition(const CreatureRecord *creature);
