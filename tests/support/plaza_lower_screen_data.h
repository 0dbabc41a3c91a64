#pragma once
// The plaza touch screen's art for a test: the members of archive 186 that
// its pages use (the page ground palettes 86-88, tiles 54, the page
// tilemaps 55 and 92, the button's three looks 56-58, item 11's picture
// and tilemap, the seat pictures 93-98, the item icon 59-61 + 3n and 89,
// the ride log icons 102-124), the log icon sets of archive 192 and the
// front pictures of trainer classes 0 and 60 (archive 60). Flat colours
// that name what they are: a light ground, a navy frame, a white button
// face that turns yellow pressed and grey used.
#include "zul/types.h"

#include <vector>

namespace test {

// Fills the lower screen's members of archive 186 (grown as needed).
void AddPlazaLowerScreenMembers(std::vector<std::vector<u8>> &members);
// The item effects' graphics: every piece model and texture file an
// upright yellow quad 16.0 wide, every piece animation six frames long
// (members 129-198).
void AddPlazaItemEffectMembers(std::vector<std::vector<u8>> &members);
// Archives 192 (the log icon sets) and 60 (the trainer pictures).
void WritePlazaLowerScreenArchives();

} // namespace test
