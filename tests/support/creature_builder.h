#pragma once
// Creature records with the few values the game system reads from them.
#include "game/data/creature.h"

namespace test {

struct CreatureValues {
    u32 species;
    u32 gender = CREATURE_GENDER_MALE;
    u32 form = 0;
    u32 language = 2;
    u32 personality = 0;
};

CreatureRecord MakeCreature(const CreatureValues &values);

} // namespace test
