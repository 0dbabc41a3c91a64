#pragma once
// The union room panel's data for its tests: archive 74 (its graphics),
// bank 635 (its texts) and bank 448 (the greeting templates of kind 0).
//
// Archive 74: 0 the sub BG palettes 0-2 (1 dark outline, 2 pale blue, 3
// blue, 4 pale red, 5 red, 6 and 7 the pressed shades of blue, 8 and 9 of
// red, 10 the slate backdrop, 11 the scrollbar's track), 1 the buttons'
// palette; 2 / 4 sub layer 3's characters and its tilemap (the slate
// backdrop with the track at the right); 3 the row frames (32 x 48 tiles:
// for style 0 then 1, frames 0-2 of 8 rows each: a box 29 tiles wide,
// lighter in frame 0 and darker when pressed); 5-7 the sprites: sequence
// 0 the up arrow, 1 the down arrow, 2 the thumb, 4 / 5 the arrows pressed
// (frames 0-1 dark, frame 2 plain again).
#include "zul/types.h"

#include <map>
#include <vector>

namespace test {

inline constexpr u32 kUnionPanelArchive = 74;
inline constexpr u32 kUnionPanelBank = 635;
inline constexpr u32 kGreetingTemplateBank = 448;
inline constexpr u32 kOwnGreetingTemplateBank = 449; // kind 4, the default greeting's

std::vector<std::vector<u8>> UnionPanelGraphicsMembers();
void WriteUnionPanelGraphics();
// Bank 635 (208 "Met through <name>.", 211-217 the language names), bank
// 448 (kind 0's templates 0-19: "Hello!", "Nice to meet you.", ...) and
// bank 449 (kind 4's: template 5 "Hello there!", the default greeting).
std::map<u32, std::vector<u8>> UnionPanelMessageBanks();

} // namespace test
