#pragma once
// Stands in for the battle rules routines that the script commands and the
// turn controller call before their issues are built, each doing the least
// honest work, in a block named for its subject; each block's issue
// deletes it.
//
// Sources: rules_stand_ins.cpp.
#include "zul/types.h"

struct BattleContext;
