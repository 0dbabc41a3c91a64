#pragma once
// Facility C's data for tests: facility B's species and trainers (archive
// 178, ids 0-310), facility C's sets 0-477 (archive 180) of species
// 1 + id % 480 with one move, and save party creatures at given levels.
#include "zul/types.h"

#include <vector>

struct SaveData;

namespace test {

inline constexpr u32 kFacilityCSets = 478;

void WriteFacilityCData();
// The save party := creatures of the species at the levels, in order.
void FillSaveParty(SaveData *save, const std::vector<std::pair<u16, u8>> &speciesLevels);

} // namespace test
