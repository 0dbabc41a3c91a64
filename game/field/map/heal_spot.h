#pragma once
// Heal spots: the 20 healing places, numbered 1-20, each an inside tile
// (where a whiteout sends the player) and an outside tile (where travel and
// escape arrive), whether it is found by map, and the arrival flag its
// outside map sets. A number outside 1-20 is reported and spot 1 is used.
//
// Sources: heal_spot.cpp.
#include "zul/types.h"

struct FieldSystem;
struct Location;

inline constexpr u32 HEAL_SPOT_COUNT = 20;
// Arrival flag n is system flag 2480 + n.
inline constexpr u32 ARRIVAL_FLAG_FIRST = 2480;

u32 HealSpot_ToIndex(u32 spot);
u32 HealSpot_DefaultId();
void HealSpot_GetExitLocation(u32 spot, Location *out);
void HealSpot_GetInsideLocation(u32 spot, Location *out);
// The names the defeat flow knows them by: a whiteout arrives inside.
inline void HealSpot_GetArrivalLocation(u32 spot, Location *out)
{
    HealSpot_GetInsideLocation(spot, out);
}
inline void HealSpot_GetLocation(u32 spot, Location *out)
{
    HealSpot_GetExitLocation(spot, out);
}
// The first usable spot of that inside (outside) map, or 0.
u32 HealSpot_FindByInsideMap(u32 mapId);
u32 HealSpot_FindByExitMap(u32 mapId);
// On the outside map: the spot whose outside block holds the tile, else
// the last such spot of the map, else 0; usable or not.
u32 HealSpot_FindByExitPosition(u32 mapId, s32 x, s32 z);
// Whether reaching the spot's outside map sets its arrival flag.
bool HealSpot_MarksArrival(u32 spot);
void HealSpot_MarkArrival(FieldSystem *fieldSystem, u32 mapId);
bool HealSpot_HasArrived(FieldSystem *fieldSystem, u32 spot);
