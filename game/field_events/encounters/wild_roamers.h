#pragma once
// The roaming creatures' turn in a wild encounter: which active roamer on
// the current map is met (half of the time when any is there), and the
// creature built from its record into party 1 of a setup.
//
// Bounds: a roamer whose route is past the route table is never met; a
// record of a species outside 1-493 makes no creature.
//
// Sources: wild_roamers.cpp.
#include "game/field_events/encounters/wild_encounter.h"
#include "zul/types.h"

struct BattleSetup;
struct SpecialEncounters;

// The slot of the roamer met on the map, or -1 for none.
s32 WildEncounter_PickRoamer(SpecialEncounters *block, u32 mapId);
u32 WildEncounter_GetRoamerLevel(SpecialEncounters *block, u32 slot);
// 1 when the roamer's creature went into party 1.
u32 WildEncounter_AddRoamer(SpecialEncounters *block, u32 slot, const WildEncounterParams *params,
    BattleSetup *setup);
