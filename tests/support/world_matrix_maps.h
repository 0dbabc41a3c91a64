#pragma once
// The walk tree (map_data_builder.h) with a world matrix of several maps:
// matrix 0, 2 x 7 cells of one floor, whose rows 0-5 belong to map 411
// (home's warp still arrives there at (12, 20)) but for cell (1, 5), map
// 412, and whose row 6 holds maps 413 and 414, so that walking from (30,
// 190) right and down crosses the blocks (0, 5), (1, 5) and (1, 6) and the
// maps with them. All four are routes of the world matrix; map 414 has a
// door at (40, 199) (the floor's tile (8, 7) of behaviour 0x6E, entered by
// pressing down on it) into home (map 415), which keeps its matrix of its
// own.
#include "support/map_data_builder.h"

namespace test {

inline constexpr u32 kWorldFirstMap = 411;
inline constexpr u32 kWorldEastMap = 412;
inline constexpr u32 kWorldSouthMap = 413;
inline constexpr u32 kWorldDoorMap = 414;
inline constexpr u32 kWorldWidth = 2;
inline constexpr u32 kWorldHeight = 7;
inline constexpr s32 kWorldStartX = 30;
inline constexpr s32 kWorldStartZ = 190;
inline constexpr s32 kWorldDoorX = 40;
inline constexpr s32 kWorldDoorZ = 199;

FieldDataTree WorldMatrixMapsTree();

} // namespace test
