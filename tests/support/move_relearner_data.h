#pragma once
// The move relearner's data for its tests: archive 113 (the screen's
// graphics), the type and category icons of archive 27 and banks 645
// (dialogue, labels and number formats), 646 (move texts), 647 (move names)
// and 210 (contest texts).
//
// Archive 113: layer 2's picture (tiles 10, tilemap 11, palette 12 of 16
// lines, line 15 the windows' text colours: 1 dark, 2 grey, 14 navy, 15
// white): the battle half pale blue with a white panel behind the list,
// the contest half pale pink with the same panel; tiles 14/15 over 46/47 a
// full red heart, 18/19 over 50/51 an empty white heart, both outlined
// dark on pink. Sprite sets {characters, cells, animations}: A (5, 4, 3)
// the page arrows, 0 a navy triangle pointing left, 1 right; B (8, 7, 6)
// the list arrows, 0 up, 1 down; C (2, 1, 0) the cursor, a 2-pixel frame
// 120 x 16 round a list row. Member 9: two palette lines, the cursor orange
// in line 0 and grey in line 1, the arrows navy in both.
//
// Bank 645 entries 0-10 and 11-21 are the dialogue of modes 0 and 1 with
// the nickname in slot 0 and move names in slot 1 (mode 1's begin "R " so
// that a golden tells the modes apart); 22-28 the labels, 29-31 the number
// formats, 32 "QUIT", 33 "NO" (letters, which every test font draws).
#include "support/message_bank_builder.h"
#include "zul/types.h"

#include <map>
#include <vector>

namespace test {

inline constexpr u32 kRelearnerArchive = 113;

std::vector<std::vector<u8>> RelearnerGraphicsMembers();
void WriteRelearnerGraphics();
// Archive 27 with the type icons (32 x 16, one colour each) and category
// icons, their three palettes, cells and animations.
void WriteRelearnerIcons();
// Banks 645, 646, 647 and 210 (moves up to moveCount).
std::map<u32, std::vector<u8>> RelearnerMessageBanks(u32 moveCount = 470);

} // namespace test
