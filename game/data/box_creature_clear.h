#pragma once
// Emptying a boxed creature record. Until the data model's record lands an
// empty record is all zeros; the record's own checksum comes with it.
#include "game/data/box_creature.h"

void BoxCreature_Clear(BoxCreatureRecord *creature);
