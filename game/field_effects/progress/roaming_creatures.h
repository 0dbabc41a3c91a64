#pragma once
// The roaming creatures' moves over the 29 roaming routes: each roaming slot
// of save block 25 keeps a route index beside its record, and every move
// writes both the index and the route's map into the record. Random jumps
// never land on the avoided map or on the creature's own map; a stored route
// above 28 has no map, so its creature is never met until it moves.
//
// Sources: roaming_creatures.cpp.
#include "zul/types.h"

struct SaveData;
struct SpecialEncounters;

// Slot 0-5 starts roaming with its fixed species and level, the values of a
// new creature for the player (individual values, personality, full HP)
// and a random route away from the player's previous map; another slot is a
// failed check and creates nothing.
void Roamers_Create(SaveData *save, u32 slot);

// What Roamer_GetMapId gives for a route above 28: no map matches it.
inline constexpr u32 ROAMER_MAP_NONE = 0xFFFFFFFF;

// Route 0-28 to its map; a route above 28 is a failed check.
u32 Roamer_GetMapId(u32 route);
inline u32 Roamers_GetRouteMap(u32 route)
{
    return Roamer_GetMapId(route);
}
// The map the slot's creature is on: ROAMER_MAP_NONE for an inactive slot or
// a stored route above 28.
u32 Roamer_GetCurrentMap(const SpecialEncounters *block, u32 slot);

bool Roamers_AnyActive(const SpecialEncounters *block);
void Roamers_NotePlayerMap(SpecialEncounters *block, u32 mapId);
// A random route whose map is neither avoid nor the slot's current map.
void Roamers_JumpRandomly(SpecialEncounters *block, u32 slot, u32 avoid);
// To a neighbour route whose map is not avoid; a jump when none is.
void Roamers_MoveToNeighbour(SpecialEncounters *block, u32 slot, u32 avoid);
// A jump avoiding the player's current map recorded in the block.
void Roamer_MoveAway(SpecialEncounters *block, u32 slot);
// Jumps avoiding the player's previous map.
void Roamers_RelocateRandomly(SpecialEncounters *block, u32 slot);
void Roamers_RelocateAll(SpecialEncounters *block);
// Per active slot: 15 in 16 a neighbour step, else a jump.
void Roamers_StepAll(SpecialEncounters *block);
// Every active creature on the map moves away.
void Roamers_MoveAwayFromMap(SpecialEncounters *block, u32 mapId);
