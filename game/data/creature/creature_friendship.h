#pragma once
// Friendship (value 9, 0-255) and the tastes a nature gives. An event
// changes friendship by the amount its row of the table gives for the
// creature's range (below 100, 100-199, 200 up); the amounts are not known
// yet and are all 0, so events change nothing until they are filled in. A
// positive change is first raised to x 150 / 100 when the held item has
// hold effect 53, then +1 with ball 11 and +1 when the creature's first met
// location field (value 152) is the given place. An egg's value 9 is its
// hatch counter, so eggs are left alone.
//
// Sources: creature_friendship.cpp.
#include "game/data/creature/creature.h"

inline constexpr u32 FRIENDSHIP_EVENT_COUNT = 10;
inline constexpr u32 FRIENDSHIP_MAX = 255;
inline constexpr u32 FRIENDSHIP_HOLD_EFFECT = 53;
inline constexpr u32 FRIENDSHIP_BALL = 11;

// An event past the table changes nothing.
void Creature_UpdateFriendship(CreatureRecord *creature, u32 event, u32 placeId);
// The event's change for a friendship value; 0 past the table.
s32 Friendship_GetEventChange(u32 event, u32 friendship);
// A positive amount with its bonuses, or a negative one as it is.
s32 Creature_GetFriendshipChange(const CreatureRecord *creature, s32 amount, u32 placeId);
// Adds the amount with its bonuses, kept within 0-255.
void Creature_AddFriendship(CreatureRecord *creature, s32 amount, u32 placeId);

// 1 likes, -1 dislikes, 0 neither.
s32 Creature_GetFlavorPreference(const CreatureRecord *creature, u32 flavor);
// 1 when the nature likes the flavour, else 0.
u32 Creature_LikesFlavour(const CreatureRecord *creature, u32 flavor);
