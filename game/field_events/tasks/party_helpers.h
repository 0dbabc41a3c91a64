#pragma once
// Questions and small changes on the party that the overworld, its battles
// and the script commands share: who can fight, who knows a move, the mark
// set on completing the game and the poison damage of a step.
//
// Bounds: a null party counts no creature; a party with no creature able
// to battle gives none (reported). Main thread only.
//
// Sources: party_helpers.cpp.
#include "zul/types.h"

struct CreatureRecord;
struct Party;

inline constexpr u32 PARTY_NO_MOVE_USER = 255;
inline constexpr u32 POISON_STATUS_MASK = 0x88;

enum PoisonStepResult : u32 {
    POISON_STEP_NONE = 0,
    POISON_STEP_POISONED = 1,
    POISON_STEP_BROUGHT_TO_ONE = 2,
};

u32 Party_CountAbleToBattle(const Party *party);
bool Party_HasTwoAbleToBattle(const Party *party);
CreatureRecord *Party_GetFirstAbleToBattle(Party *party);
// Slot of the first non-egg creature knowing the move; 255 when none.
u32 Party_FindMoveUser(Party *party, u32 move);
void Party_SetNonEggField25(Party *party);
// One step's poison damage (an HP of 1 stays 1); friendship event 7 with
// the location for each creature brought to 1 HP.
u32 Party_ApplyPoisonStep(Party *party, u32 location);
