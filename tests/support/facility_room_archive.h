#pragma once
// The complex's room graphics, synthetic: archive 150 with every member the
// scene table names (compressed tiles that read alike at 4 and 8 bits a
// pixel, since rooms of both modes share member 0; compressed room
// tilemaps as large as the layers that show them, 64 x 64 or 32 x 32; and
// 4,096-colour palettes whose line 0 serves the text layers of mode 0 and
// whose colours 17, 34, ... serve the 256-colour layers of mode 5), the
// lower screen (members 125, 126, 171), scene 10's second tile frame and
// tilemap (15: the pictures in other colours; 21: 32 rows of 64 in diagonal
// bands; 53, facility E's linked backdrop, the same bands), scene 14's
// tiles with its blinking patch (127: tiles 110, 111, 126, 127 framed, 108,
// 109, 124, 125 clear), scene 11's tiles with facility D's round panel of
// round 0 (25: tiles 16-20, 48-52, 80-84, each a bar on its left and a
// diagonal), and the grid world's archives 146
// (the player's two looks and a few others) and 153. A room is a floor of
// squares on the map layer and a frame of pillars with clear tiles between
// on the second layer.
#include "zul/types.h"

#include <vector>

namespace test {

inline constexpr u32 kFacilityRoomMembers = 173;

std::vector<std::vector<u8>> FacilityRoomMembers();
// Archive 150 of the given members (FacilityRoomMembers, perhaps damaged).
void WriteFacilityRoomArchive(const std::vector<std::vector<u8>> &members);
// All three archives.
void WriteFacilityRoomArchives();

} // namespace test
