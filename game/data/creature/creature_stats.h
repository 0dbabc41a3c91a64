#pragma once
// A creature's level and statistics, nature and shininess, worked out
// from its record and its species' base data (integer, truncating):
// HP = (2 x base + IV + effort / 4) x level / 100 + level + 10, but 1 for
// a species of base HP 1; another stat = (2 x base + IV + effort / 4) x
// level / 100 + 5, times 110 / 100 for the stat the nature raises and
// 90 / 100 for the one it lowers. Recomputing keeps the damage taken: a
// new record gets its full HP, a fainted one stays at 0 and a hurt one
// never falls to 0 by it.
#include "game/data/creature/creature.h"

// The level its species' growth curve gives its experience, 1-100.
u32 BoxCreature_CalcLevel(const BoxCreatureRecord *creature);
u32 Creature_CalcLevel(const CreatureRecord *creature);
// Level from experience, then the statistics.
void Creature_CalcStats(CreatureRecord *creature);
// The statistics of the stored level.
void Creature_CalcStatValues(CreatureRecord *creature);
// Per cent 0-99 of the way from its level's experience to the next's; 0 at
// level 100.
u32 Creature_GetExpProgressPercent(const CreatureRecord *creature);

u32 Creature_GetNature(const CreatureRecord *creature);
u32 BoxCreature_GetNature(const BoxCreatureRecord *creature);
// The four 16-bit halves of id and personality XORed below 8.
bool Personality_IsShiny(u32 ownerId, u32 personality);
bool Creature_IsShiny(const CreatureRecord *creature);
bool BoxCreature_IsShiny(const BoxCreatureRecord *creature);
