#pragma once
// Battle rules asked of a stored creature rather than a battler: whether
// the player first caught it, and the type a move of varying type takes
// for it.
//
// Sources: battle_rules.cpp.
#include "zul/types.h"

struct BattleContext;
struct BattleSystem;
struct CreatureRecord;

// The player's id, gender and name (the first 8 characters, or up to both
// ends) match its first owner's (values 7, 157, 144).
bool Creature_IsPlayerFirstOwner(const BattleSystem *system, const CreatureRecord *creature);

// The type moves 449, 363, 237 and 311 take for this creature, or 0: the
// move keeps its own type.
u32 Creature_GetVariableMoveType(const BattleSystem *system, const BattleContext *context,
    const CreatureRecord *creature, u32 move);
