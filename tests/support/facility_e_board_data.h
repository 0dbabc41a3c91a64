#pragma once
// Facility E's board graphics for tests, synthetic. Archive 150: BG3's
// tiles (120: 0 clear, 1 ground, 2 frame, 3 well, 4 lit frame), the board
// tilemaps 116/118 (a framed 20 x 20 well round the panels, 118 in the
// linked palette 1) and 117/119 (the same with the lit frame), palette 167
// (seven lines), the lower screen's tiles 122, tilemap 121 (a ground with
// a band) and palette 168. Archive 151: the main sprites 18-20 and 40 (36
// animations of 32 x 32: event e a panel of colour 3 + e % 8 with
// e / 8 + 1 white bars, 32-34 the flip's back, half and edge, 35 the
// cursor, a yellow ring round the panel in a 64 x 64 object) and the lower screen's button 21-23 and 41
// (animations 0 red, 1 pressed dark red, 2 grey; a 64 x 64 disc). Archive
// 20's held-item marker (18-21, an 8 x 8 yellow square) and archive 19's
// icons of species 0-493 (a 32 x 32 round face of colour 2 + species % 5,
// palette 0 three lines). Each archive keeps the members already written.
#include "zul/types.h"

#include <map>
#include <vector>

namespace test {

void WriteFacilityEBoardGraphics();
// Archive 19's part of it alone: the round icons and their palette, cells
// and animations.
void WriteFacilityCreatureIcons();
// An event's backdrop in archive 150 for the room's 256-colour BG2: tiles
// (packed, 8 bits a pixel: 1 a red fill, 2 a gold frame line), a packed
// 32 x 32 tilemap of a framed band over rows 9-14 and columns 8-23 (the
// sides' icons stay clear of it), clear elsewhere, and a
// 256-colour palette.
void WriteFacilityEBackdrop(u32 tiles, u32 tilemap, u32 palette);
// The archive as it is with these members put in (the others kept).
void FacilityEBoardReplaceMembers(u32 archive, const std::map<u32, std::vector<u8>> &members);
// An animation bank whose animation n shows cell n.
std::vector<u8> FacilityEBoardAnims(u32 count);

} // namespace test
