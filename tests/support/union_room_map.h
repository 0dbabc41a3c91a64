#pragma once
// The walk tree with the union room (map 466) on the second map's matrix
// and floor, with figure objects whose script is the talk of
// union_room_scripts.h: local id 1, the owner of beacon slot 0, two rows
// above the arrival tile (8, 14); with more, local id n + 1 (the owner of
// slot n) stands kUnionFigureSpacing tiles left (odd n) or right (even n)
// of the first, on its row. The room's other figures are left out, which
// the visitors display allows. The map gives the figure
// graphics no appearance has, so a drawn appearance is the display's.
#include "support/map_data_builder.h"

namespace test {

inline constexpr s32 kUnionFigureX = 8;
inline constexpr s32 kUnionFigureZ = 12;
inline constexpr u16 kUnionFigureMapGraphics = 0x3FF;
inline constexpr s32 kUnionFigureSpacing = 3;
FieldDataTree UnionRoomFieldDataTree(u32 figures = 1);

} // namespace test
