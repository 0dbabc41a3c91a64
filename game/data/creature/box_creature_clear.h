#pragma once
// Emptying a boxed creature record, and the one entry check every record
// from a save or a peer passes before it is read.
#include "game/data/creature/box_creature.h"

// Zeroes the record and closes it: empty, with a right sum.
void BoxCreature_Clear(BoxCreatureRecord *creature);
// Clears the decoded bits (a stored record is closed whatever it claims)
// and checks the sum, marking the record bad when it fails. 1 when sound.
u32 BoxCreature_CheckEntry(BoxCreatureRecord *creature);
