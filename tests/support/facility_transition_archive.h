#pragma once
// Archive 112 as the rooms' battle-entry transition reads it, synthetic:
// the field's members 0-10 stay as the encounter effect builder makes
// them; member 11 is the name palette, 51/144/145/146 the burst (a yellow
// ring, sequences 0 and 1), and each of the six rows has a 32 x 32 picture
// (palette, characters, cells, animation; a row-coloured diamond) and a
// background of 8 cycling palettes, two tiles and a striped 32 x 32
// tilemap. Bank 618 names the five trainers. Hostile tests damage single
// members.
#include "zul/types.h"

#include <string>
#include <vector>

namespace test {

inline constexpr u32 kFacilityTransitionMembers = 147;

std::vector<std::vector<u8>> FacilityTransitionMembers();
// Archive 112 of the members (the name also needs archive 35's text
// sprite cells, text_sprite_cells.h).
void WriteFacilityTransitionArchive(const std::vector<std::vector<u8>> &members = FacilityTransitionMembers());
// The entries of bank 618: "x" but for the trainers 826 and 902-905.
std::vector<std::string> FacilityTrainerNames();

} // namespace test
