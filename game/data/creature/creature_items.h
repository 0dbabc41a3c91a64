#pragma once
// Items used on a creature outside battle, and the wild creature's held
// item. An item acts by its parameters: cures (15 sleep, 16 poison, 17
// burn, 18 freeze, 19 paralysis), HP (38, with 23 only on a fainted
// creature; amount 54: 253 a quarter and 254 half of the maximum, at least
// 1, 255 all), PP (36 the given slot, 37 every slot, by amount 55), one
// level (25, below level 100), PP-ups (34 one, 35 up to three, on a slot
// with a move), effort (39-44 for HP, Atk, Def, Spe, SpA, SpD by the signed
// amounts 48-53, each kept within 0-255; no total is capped) and then
// friendship (45-47 for the ranges below 100, 100-199 and 200 up, by the
// signed amounts 56-58, only when another effect took). Parameter 26
// (evolution) changes nothing here: the caller asks Creature_GetEvolution.
// An egg, an empty slot or a move slot above 3 takes nothing.
//
// Sources: creature_items.cpp.
#include "game/data/storage/party.h"

// 1 when the item changed something.
u32 Creature_ApplyItem(CreatureRecord *creature, u32 item, u32 moveSlot, u32 placeNameId, u32 heapId);
u32 Party_ApplyItem(Party *party, u32 item, u32 slot, u32 moveSlot, u32 placeNameId, u32 heapId);
u32 Creature_UseItem(CreatureRecord *creature, u32 item, u32 moveSlot, u32 placeNameId, u32 heapId);
// 1 when Party_ApplyItem would change something; an evolution item when
// the creature evolves with it.
u32 Party_CanUseItem(const Party *party, u32 item, u32 slot, u32 moveSlot, u32 heapId);

// Nothing when the battle type flags have any of the bits 0x81; else a
// draw mod 100 picks no item, the species' first or its second (thresholds
// 45 and 95, or 20 and 80 with the ability flag); two equal non-zero items
// are always given.
void Creature_SetWildHeldItem(CreatureRecord *creature, u32 battleTypeFlags, u32 abilityFlag);
