#pragma once
// The battle script command that tests or clears one of a side's counters
// (155): the turns of the two screens and the two guards, and the spikes
// and toxic layers, kept in the side's counter record (word 1 the low half
// of sideCounters, word 2 the high half). A kind above 5 names no counter:
// the command never branches and writes nothing.
//
// Sources: battle_script_side_check.cpp.
#include "zul/types.h"

struct BattleContext;
struct BattleSystem;

u32 BtlCmd_CheckSideCondition(BattleSystem *system, BattleContext *context);
