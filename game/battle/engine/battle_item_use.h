#pragma once
// A medicine-like item used on one creature of a battler's party during a
// battle (from the bag, or by a trainer): cures, the side's protection,
// stage boosts, PP, HP, revival and friendship. The party creature always
// changes; the battler fighting with it changes too, so both stay in step
// (in a battle where two battlers share a party, the one fighting with
// that creature). An HP item on the far side leaves the amount in battler
// value 95 for the script that shows it.
//
// Bounds: a battler of 4 or more, a slot outside the party or a move slot
// above 3 changes nothing of what it names; creature values stay within
// their fields (the creature's own clamps), battler HP within 0 to its
// maximum, stages within 0-12 and friendship within 0-255.
//
// Sources: battle_item_use.cpp.
#include "zul/types.h"

struct BattleSystem;

// 1 when the item changed something, else 0.
u32 BattleSystem_ApplyItemToCreature(BattleSystem *system, u32 battler, u32 partySlot, u32 moveSlot, u32 item);
