#pragma once
// Maps for warps between places of every type: home (map 415) outdoors
// with its buildings and its door (4, 5) leading into map 411, a building
// on matrix 3 whose arrival tile (12, 20) is an exit mat (0x65) leading
// back out through the door; a side mat of each way on map 411 at (5, 10)
// (0x5E) and (9, 10) (0x5F); a dungeon (map 300) and a route (301) on the
// same matrix, a map of the special type (302), and a route on the world
// matrix (303, matrix 0 of 3 x 3 cells of map 411's ground). Map 300 plays music 1100, the others none.
#include "support/map_data_builder.h"

namespace test {

inline constexpr s32 kWarpDoorX = 4;
inline constexpr s32 kWarpDoorZ = 5;
inline constexpr s32 kWarpMatX = 12;
inline constexpr s32 kWarpMatZ = 20;
inline constexpr s32 kWarpSideRightX = 5;
inline constexpr s32 kWarpSideLeftX = 9;
inline constexpr s32 kWarpSideZ = 10;
inline constexpr u32 kWarpDungeon = 300;
inline constexpr u32 kWarpRoute = 301;
inline constexpr u32 kWarpSpecialType = 302;
inline constexpr u32 kWarpWorldRoute = 303;
inline constexpr u16 kWarpDungeonMusic = 1100;

FieldDataTree WarpMapsTree();

} // namespace test
