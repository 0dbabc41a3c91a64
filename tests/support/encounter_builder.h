#pragma once
// Builds encounter-table members (the 424-byte map record of archive 161)
// and the list members of archive 106 for tests.
#include "zul/types.h"

#include <vector>

namespace test {

struct EncounterRange {
    u8 levelA = 0;
    u8 levelB = 0;
    u32 species = 0;
};

struct EncounterTableParts {
    u32 landRate = 0;
    u32 landLevel[12] = {};
    u32 landSpecies[12] = {};
    u32 swarm[2] = {};
    u32 day[2] = {};
    u32 night[2] = {};
    u32 radar[4] = {};
    u32 form422 = 0;
    u32 form423 = 0;
    u32 letterForm = 0;
    u32 secondSlot[5][2] = {}; // as stored: games 2, 1, 3, 4, 5
    u32 waterRate = 0;
    EncounterRange water[5];
    u32 rodRate[3] = {};
    EncounterRange rods[3][5];
};

std::vector<u8> BuildEncounterTable(const EncounterTableParts &parts);
// A member of 32-bit values.
std::vector<u8> BuildWordList(const std::vector<u32> &values);
// Member 1 of archive 106: group count, group sizes, then 16-bit keys.
std::vector<u8> BuildFishingSpots(const std::vector<u32> &groupSizes, const std::vector<u16> &keys);

} // namespace test
