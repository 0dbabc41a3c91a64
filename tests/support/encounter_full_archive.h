#pragma once
// Archive 112 with the special transitions' members after the ordinary
// members 0-10: the name window's BG palette (11), eight band images (15-38:
// palette, characters, screen), the emblem (palette sets 39 and 43-46 of
// twelve palettes, characters 40, cells 41, two animations 42), the shine
// sprite (51-54, two animations), eight boss portraits (55-86), five
// opponent portraits (87-106), two particle files (107 with three emitters,
// 108 with four; one-shot, short-lived) and the player's portrait by gender
// (147-150, 151-154). Portraits are 64 x 64 figures, emblems 32 x 32 stars,
// shines 16 x 16 crosses; sprite characters keep tile 0 transparent. Members
// the transitions never read are empty.
#include "zul/types.h"

#include <vector>

namespace test {

inline constexpr u32 kEncounterFullMembers = 155;

std::vector<std::vector<u8>> EncounterFullMembers();
void WriteEncounterFullArchive(const std::vector<std::vector<u8>> &members = EncounterFullMembers());

} // namespace test
