#pragma once
// The plate exchange's archive 154: flat-coloured models (member 0 a
// yellow block with a red face towards +z as every creature; 1-4 plates
// for 2-5 participants, an eight-sector disc of blue and white with one
// red sector; 5 a dark square shadow; 6-10 seat markers, small blocks of
// one colour a seat, each with a four-frame visibility animation at 11-15),
// the backgrounds (main BG3 a pale green field, main BG2 a darker band
// across the top, sub BG3 a grey field) and the touch button's three
// screens (24 up, 25 half, 26 pressed: a 16 x 8 tile block in tile 2, 3
// or 4 of sub BG2's characters). Tests drop or damage members through the
// member map.
#include "support/archive_builder.h"

#include <map>
#include <vector>

namespace test {

inline constexpr u32 kPlateSceneArchive = 154;

inline constexpr u32 kPlateSpriteArchive = 122;

std::map<u32, std::vector<u8>> PlateSceneMembers();
// Archive 122's countdown resources: four 32 x 32 squares (red, amber,
// green, white) shown 45 animation frames each, once, by members 14
// (characters), 8 (palette), 13 (cells) and 12 (animations).
std::map<u32, std::vector<u8>> PlateSpriteMembers();
// Also the sprite list's default animation file.
void WritePlateSpriteArchive(const std::map<u32, std::vector<u8>> &members = PlateSpriteMembers());
// The members as an archive file at archive 154's path (members left out
// of the map are empty).
void WritePlateSceneArchive(const std::map<u32, std::vector<u8>> &members = PlateSceneMembers());

} // namespace test
