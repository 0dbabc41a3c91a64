#pragma once
// The lists that decide which moves may be copied into a slot, called at
// random or from a party member, repeated, or used ahead of their user:
// the exclusion table (five copy bans before its 0xFFFE mark, twenty more
// call bans after it, ending at 0xFFFF), two lists of moves whose effects
// are compared with the asked move's, and a list of effect numbers. The
// effect comparisons read the context's move table; a move past the table
// has effect 0. Main thread.
//
// Sources: move_lists.cpp.
#include "zul/types.h"

struct BattleContext;

// False for the five moves before the mark.
bool BattleRules_IsOutsideCopyBanList(u32 move);
// False while the field or the battler's heal block bans the move, or for
// any move of the exclusion table; a battler outside 0-3 bans every move.
bool BattleRules_IsOutsideCallBanList(BattleContext *context, u32 battler, u32 move);
// False when the move's effect equals that of a listed move.
bool BattleRules_IsEffectOutsideListA(const BattleContext *context, u32 move);
bool BattleRules_IsEffectOutsideListB(const BattleContext *context, u32 move);
// True when the move's effect is one of 41, 87, 88, 89, 144, 227.
bool BattleRules_IsMoveEffectInList(const BattleContext *context, u32 move);
