#pragma once
// Stands in for the move-animation subsystem's sprite copies of the
// battlers' pictures (the 2D copies move animations draw over) until that
// subsystem builds them: a set keeps its battler and that battler's type
// and draws nothing. The real set takes the battle's sprite system,
// manager and pictures; this one is handed the battler types instead.
// Every make and free is counted for tests. The move-animation issue
// replaces it.
//
// Sources: battler_sprite_copies.cpp.
#include "zul/types.h"

inline constexpr u32 BATTLER_SPRITE_COPIES_ALL = 255;

struct BattlerSpriteCopies {
    u32 heapId;
    u32 battler;
    u8 battlerTypes[4];
};

// Null when the heap has no room.
BattlerSpriteCopies *BattlerSpriteCopies_New(u32 heapId, u32 battler, const u8 *battlerTypes);
// The type of the set's battler; 255 for a set of all battlers.
u32 BattlerSpriteCopies_GetType(const BattlerSpriteCopies *copies);
void BattlerSpriteCopies_Free(BattlerSpriteCopies *copies);

struct BattlerSpriteCopiesLog {
    u32 made;
    u32 freed;
};
const BattlerSpriteCopiesLog *BattlerSpriteCopies_GetLog();
void BattlerSpriteCopies_ResetLog();
