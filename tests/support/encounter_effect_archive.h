#pragma once
// Writes archive 112, the battle-start transitions' graphics: members 0-10
// (two OBJ palettes and three sprite graphics of characters, animations and
// cells). Graphic A (members 5, 6, 7) is a 32 x 32 ring, graphic B (2, 3,
// 4) a 32 x 32 diamond, graphic C (8, 9, 10) a bar; every animation shows
// cell 0. Hostile variants damage single members.
#include "zul/types.h"

#include <vector>

namespace test {

std::vector<std::vector<u8>> EncounterEffectMembers();
void WriteEncounterEffectArchive(const std::vector<std::vector<u8>> &members = EncounterEffectMembers());

} // namespace test
