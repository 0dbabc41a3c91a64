#pragma once
// Creature icons: which of a species' icon pictures a creature shows.
// Sources: creature_icon.cpp.
#include "zul/types.h"

struct BoxCreatureRecord;

// The icon form of the creature: for now its form value, which is 0 for
// every species without forms.
u32 CreatureIcon_GetForm(const BoxCreatureRecord *creature);
