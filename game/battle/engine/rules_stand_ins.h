#pragma once
// Stands in for the battle rules routines that the script commands and the
// turn controller call before their issues are built, each doing the least
// honest work: the move lists know only the effect list; the replacement
// choice takes the first creature able to come in. Their issues delete
// them.
//
// Sources: rules_stand_ins.cpp.
#include "zul/types.h"

struct BattleContext;
struct BattleSystem;

// Move lists: the move's effect is one of 41, 87, 88, 89, 144, 227.
bool BattleRules_IsMoveEffectInList(const BattleContext *context, u32 move);

// Replacement choice: the first party slot whose creature can fight and is
// neither on the field nor pending for the battler or its partner; 6 when
// none.
u32 BattleRules_ChooseReplacement(BattleSystem *system, u32 battler);
