#pragma once
// The radar's graphics for its tests: archive 28.
//
// Members: 0 the sub BG palette (1 the dark frame, 2 the map's floor, 3
// its grid lines); 1 the characters (0 empty, 1 frame, 2 floor, 3 floor
// with a grid line on its left and top); 2 the tilemap (the floor over the
// map picture, columns 7-24 and rows 1-16, a grid every fourth tile, the
// frame elsewhere); 3 the markers' palette (2 lines: 1 outline, 2 red for
// other players, 3 yellow for the own one, 4 green for objects); 4-6 the
// marker sprites, 8 x 8 diamonds centred on their position: sequence 0
// another player, 1 the own player, 2 and 3-12 objects.
#include "zul/types.h"

#include <vector>

namespace test {

inline constexpr u32 kUndergroundRadarArchive = 28;

std::vector<std::vector<u8>> UndergroundRadarMembers();
// The archive and the sprites' default animation file.
void WriteUndergroundRadarGraphics();

} // namespace test
