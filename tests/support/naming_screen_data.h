#pragma once
// The naming screen's data for its tests: archive 31 (the keyboard's
// graphics) and the texts of banks 422 (the titles, one per kind, and the
// group's note) and 368 (closing messages naming the creature and two
// boxes).
//
// Archive 31: the lower screen's palette (member 0: line 0 a light blue
// ground with a white text field, line 1 the keyboard pages' cell colours
// and dark letters), the tiles (2) and maps of the ground (4) and of the
// keyboard's frame on each page (6-9), and the sprites: palette lines (1),
// characters (10), cells (12) and 61 animations (14) whose shapes tell the
// sprites apart: the page buttons and back and OK as wide blocks of their
// own colours (bright when selected or pressed), the bar as a grey strip,
// the cursor as a frame in colour 13 of line 1 (the colour that pulses),
// the underlines as short lines (yellow for the next place), the gender
// marks as small blue and red squares, each kind's icon as a square of its
// own colour, and the creature's icon (animation 50) drawn from the
// characters the screen copies in. The press animation (60) runs 8 frames
// and ends; the others loop.
#include "support/archive_builder.h"

#include <map>
#include <vector>

namespace test {

inline constexpr u32 kNamingGraphicsArchive = 31;
inline constexpr u32 kNamingTitleBank = 422;
inline constexpr u32 kNamingClosingBank = 368;

std::vector<std::vector<u8>> NamingScreenGraphicsMembers();
void WriteNamingScreenGraphics();
// Bank 422: "Your name?", "Nickname?" (with slot 0), ... and the note;
// bank 368: entries 0-1199 empty but 10-13 and 1174-1177 "NAME went to
// BOX" with slots 0, 1 and 2.
std::map<u32, std::vector<u8>> NamingScreenMessageBanks();

} // namespace test
