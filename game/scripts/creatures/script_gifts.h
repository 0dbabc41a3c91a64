#pragma once
// The creature gift of the handout (kinds 1 and 2) on the gift's record in
// place, with the tick that seeds its personality: stored personality 0
// takes the seed, 1 the first seed step that is not shiny for the
// creature's owner, any other is kept; all-zero individual values are
// drawn; the event ribbons go to the special ribbon record; owner mode 0
// hands over a copy owned by the player. False (nothing added) when the
// party is full or no copy could be made.
// Sources: script_commands_gifts.cpp.
#include "zul/types.h"

struct Gift;
struct SaveData;

bool GiftDelivery_GiveCreature(SaveData *save, Gift *gift, u32 tick);
