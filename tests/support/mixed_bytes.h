#pragma once
// Deterministic sample data that mixes what game files hold: repeated
// phrases, runs of one byte, short repeating patterns, tile-like blocks and
// incompressible noise.
#include <vector>

#include "zul/types.h"

namespace test {

std::vector<u8> MixedBytes(size_t size, u32 seed);

}
