#pragma once
// Writes archive 112, the battle-start transitions' graphics: members 0-10
// (two OBJ palettes and three sprite graphics of characters, animations and
// cells). Graphic A (members 5, 6, 7) is a 32 x 32 white ring, graphic B
// (2, 3, 4) a 32 x 32 red diamond, graphic C (8, 9, 10) a white bar; their
// characters are stored for 1D mapping after four clear tiles, and every
// animation shows cell 0. Hostile variants damage single members. The
// writer also writes the sprite lists' default animation file.
#include "zul/types.h"

#include <vector>

namespace test {

std::vector<std::vector<u8>> EncounterEffectMembers();
void WriteEncounterEffectArchive(const std::vector<std::vector<u8>> &members = EncounterEffectMembers());

} // namespace test
