#pragma once
// The berries' growth data (archive 68, one 12-byte record per berry) and
// the field effect archive (107) whose member 17 is the berry patch model,
// a one-tile box that decides which patches are on screen (and draws
// nothing, being also the shadow's model).
#include "zul/types.h"

#include <vector>

namespace test {

struct BerryGrowth {
    u8 hours = 1, dryingRate = 10, yieldFactor = 5;
};

// Berry i (1-64) takes growth[i - 1] when given, else the defaults.
std::vector<u8> BuildBerryArchive(const std::vector<BerryGrowth> &growth = {});
void WriteBerryPatchData(const std::vector<BerryGrowth> &growth = {});

} // namespace test
