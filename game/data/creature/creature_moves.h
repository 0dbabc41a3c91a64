#pragma once
// The four move slots of a creature: each a move, its PP and its PP-ups
// (values 54 + slot, 58 + slot and 62 + slot). A slot above 3 changes
// nothing and reads as empty.
#include "game/data/creature/creature.h"

inline constexpr u32 CREATURE_MOVE_SLOTS = 4;
inline constexpr u32 CREATURE_MOVE_KNOWN = 0xFFFE;
inline constexpr u32 CREATURE_MOVE_SLOTS_FULL = 0xFFFF;

// The move with its full PP into the first empty slot: the move, or
// CREATURE_MOVE_KNOWN, or CREATURE_MOVE_SLOTS_FULL.
u32 BoxCreature_AddMove(BoxCreatureRecord *creature, u32 move);
// Drops the first move, moves the others up and puts the move fourth with
// its full PP and no PP-ups.
void BoxCreature_PushMove(BoxCreatureRecord *creature, u32 move);
void BoxCreature_SwapMoves(BoxCreatureRecord *creature, u32 slotA, u32 slotB);
void Creature_SwapMoves(CreatureRecord *creature, u32 slotA, u32 slotB);
// The move with no PP-ups and its full PP.
void Creature_SetMoveSlot(CreatureRecord *creature, u32 move, u32 slot);
// The move with the PP its slot's PP-ups give.
void Creature_SetMoveInSlot(CreatureRecord *creature, u32 move, u32 slot);
void Creature_ReplaceMoveInSlot(CreatureRecord *creature, u32 move, u32 slot);
// Later moves, with their PP and PP-ups, move up; the last slot empties.
void Creature_DeleteMoveSlot(CreatureRecord *creature, u32 slot);
