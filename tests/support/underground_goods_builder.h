#pragma once
// A goods table of 139 rows holding every row the game is known by, with
// the other rows filled from a seed so a test can tell the program's table
// from the known rows alone.
#include "zul/types.h"

#include <vector>

namespace test {

std::vector<u8> BuildUndergroundGoodsTable(u8 seed = 0x40);

} // namespace test
