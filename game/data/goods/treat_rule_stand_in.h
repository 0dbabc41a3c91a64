#pragma once
// Stands in for the treat rule of the treat-feeding work (the items and
// moves issue builds Treat_ApplyToCreature in game/data with the nature's
// liked and disliked flavours): this version adds each of the treat's six
// gains to the creature's five conditions and sheen, each at most 255, and
// one friendship point below 255, with no nature rule. Replaced, with this
// file, by that rule.
#include "game/data/goods/treat_case.h"

struct CreatureRecord;

void Treat_ApplyToCreature(const Treat *treat, CreatureRecord *creature);
