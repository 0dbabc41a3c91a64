#pragma once
// Stands in for the battle rules routines that the script commands and the
// turn controller call before their issues are built, each doing the least
// honest work: the move lists know only the effect list. The move lists'
// issue deletes it.
//
// Sources: rules_stand_ins.cpp.
#include "zul/types.h"

struct BattleContext;

// Move lists: the move's effect is one of 41, 87, 88, 89, 144, 227.
bool BattleRules_IsMoveEffectInList(const BattleContext *context, u32 move);
