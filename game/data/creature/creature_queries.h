#pragma once
// Small questions other screens ask of a creature record: its capsule,
// how many ribbons it holds, the summary a TV topic opens with, and the
// kind of trainer memo its history gives.
//
// Sources: creature_queries.cpp.
#include "zul/types.h"

struct CreatureRecord;

// The ball-capsule id (value 162).
u32 Creature_GetCapsule(const CreatureRecord *creature);

// How many of its 80 one-bit ribbon fields (25-52, 78-109, 123-142) are set.
u32 Creature_CountRibbons(const CreatureRecord *creature);

// Values 5, 111, 12 and 122.
struct CreatureTvSummary {
    u16 species;
    u8 gender;
    u8 language;
    u8 originGame;
};
void Creature_GetTvSummary(const CreatureRecord *creature, CreatureTvSummary *summary);

// The memo kind 0-20 from the egg flag, the event flag, the egg and met
// locations and whether the viewer is its recorded trainer: 16-20 eggs,
// 3-6 and 9-14 hatched creatures (the even kinds of each pair for other
// trainers), 15 met at location 55, 7 and 8 event creatures, 2 met at
// location 2001, else 0 and 1.
u32 Creature_GetMemoKind(const CreatureRecord *creature, u32 isOwnTrainer);
