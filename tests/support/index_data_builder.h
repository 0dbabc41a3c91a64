#pragma once
// The creature index's size tables for tests: members 0 (heights) and 1
// (weights) of an index data archive, u32 per species; species not given
// read the plain values.
#include "support/game_data_builder.h"

#include <map>
#include <vector>

namespace test {

inline constexpr u32 kIndexDataArchive = 194;

inline Bytes IndexSizeTable(const std::map<u32, u32> &values, u32 plain, u32 species = 496)
{
    Bytes bytes;
    for (u32 s = 0; s < species; ++s) {
        const auto it = values.find(s);
        const u32 v = it != values.end() ? it->second : plain;
        for (u32 b = 0; b < 4; ++b) {
            bytes.push_back(static_cast<u8>(v >> (8 * b)));
        }
    }
    return bytes;
}

inline void WriteIndexData(const std::map<u32, u32> &heights = {}, const std::map<u32, u32> &weights = {},
    u32 plainHeight = 10, u32 plainWeight = 100, u32 archive = kIndexDataArchive)
{
    WriteGameArchive(archive, { IndexSizeTable(heights, plainHeight), IndexSizeTable(weights, plainWeight) });
}

} // namespace test
