#pragma once
// The effect and music a battle from the overworld starts with: one row of
// a 35-row table, chosen from the opposing trainer's class or the opposing
// creature's species, with overrides for double, link and facility battles;
// some rows take their effect from the terrain and the leads' levels.
//
// Bounds: an opposing party with no creature able to battle gives row 34
// and level 0. Main thread only.
//
// Sources: battle_transition.cpp.
#include "zul/types.h"

struct BattleSetup;

inline constexpr u32 BATTLE_TRANSITION_ROWS = 35;

u32 BattleSetup_GetTransitionIndex(const BattleSetup *setup);
u32 BattleSetup_GetTransitionEffect(const BattleSetup *setup);
u32 BattleSetup_GetBattleMusic(const BattleSetup *setup);
// The standard transition 0-11: 6 more for trainers, 4 on terrain 5, 2 on
// terrain 7, 1 more when the opponent's lead has the higher level.
u32 BattleSetup_GetStandardEncounterEffect(const BattleSetup *setup);
inline u32 BattleSetup_GetTerrainTransition(const BattleSetup *setup)
{
    return BattleSetup_GetStandardEncounterEffect(setup);
}
