#pragma once
// The drawing board's data for its tests: archive 78 (its graphics) and
// bank 425 (its messages).
//
// Archive 78: 0 the palette (7 lines alike: 1 black, 2 white paper, 3 red,
// 4 orange, 5 yellow, 6 green, 7 blue, 8 purple, 9 light grey, 10 dark
// grey, 11 slate, 12 the glow; the main BG takes lines 0-1), 1 the members
// screen's palette; 2 / 4 the drawing screen's ground (characters,
// tilemap: slate with a dark tray under the buttons and a band at the
// top), 3 / 5 the members screen's ground (pale with a light-blue strip
// behind each of the five name rows); 6-8 the sprites {characters, cells,
// animations}: 0-4 a downward arrow in red, orange, yellow, green, blue
// (the pens' cursors and the name plates), 5 + 2n the colour button n
// (a square of pen colour n + 1), 6 + 2n the same in a glowing frame,
// 21 the quit button's slate bar, 22 the same light grey, 29 / 31 / 33
// the brush buttons with a dot of 2, 4 or 6 pixels, 30 / 32 / 34 the
// same in a glowing frame; the rest empty.
#include "support/message_bank_builder.h"
#include "zul/types.h"

#include <map>
#include <vector>

namespace test {

inline constexpr u32 kDrawingBoardArchive = 78;
inline constexpr u32 kDrawingBoardBank = 425;

std::vector<std::vector<u8>> DrawingBoardGraphicsMembers();
void WriteDrawingBoardGraphics();
// Entries 0-13 (0 "<name> joined.", 1 "Stop drawing?", 2 "<name> left.",
// 3 "<name> ended the board.", 4 "End it for all?", 5 "Everyone left.",
// 6 "Leaving the board.", 7 "QUIT", 8-12 empty, 13 "You joined. The
// picture comes."); <name> is slot 0.
std::map<u32, std::vector<u8>> DrawingBoardMessageBanks();

} // namespace test
