#pragma once
// Gifts into the party and a move set by hand, shared by the script
// commands and the field's events. A creature's temporary record comes
// from the given heap, an egg's from heap 32; each is freed before the call
// returns.
//
// Bounds: a species outside 1-493, a level outside 1-100, a full party or
// a heap without room gives nothing (0); a slot past the count or a move
// slot past 3 changes nothing.
//
// Sources: party_gifts.cpp.
#include "zul/types.h"

struct Party;
struct SaveData;

inline constexpr u32 GIFT_BALL = 4;

// A new creature (random values and personality) with the player as its
// trainer, ball 4, the met location and encounter kind, holding the item;
// recorded as obtained when added. 1 when added.
u32 Party_GiveNewCreature(u32 heapId, SaveData *save, u32 species, u32 level, u32 item, u32 metLocation,
    u32 encounter);
// A new egg of the species, its trainer the player (met mode 4) and its
// met place the location of range and index; eggValue goes into field 152
// when not 0, before the met data (which rewrites it). 1 when added.
u32 Party_GiveNewEgg(SaveData *save, u32 species, u32 eggValue, u32 range, u32 index);
// The move with no PP-ups and its full PP.
void Party_SetCreatureMove(Party *party, u32 slot, u32 moveSlot, u32 move);
