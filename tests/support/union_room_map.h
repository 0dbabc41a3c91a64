#pragma once
// The walk tree with the union room (map 466) on the second map's matrix
// and floor, with one figure object: local id 1, the owner of beacon slot
// 0, two rows above the arrival tile (8, 14), whose script is the talk of
// union_room_scripts.h. The room's other figures are
// left out, which the visitors display allows. The map gives the figure
// graphics no appearance has, so a drawn appearance is the display's.
#include "support/map_data_builder.h"

namespace test {

inline constexpr s32 kUnionFigureX = 8;
inline constexpr s32 kUnionFigureZ = 12;
inline constexpr u16 kUnionFigureMapGraphics = 0x3FF;
FieldDataTree UnionRoomFieldDataTree();

} // namespace test
