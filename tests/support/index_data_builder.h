#pragma once
// The creature index's tables for tests: members 0 (heights) and 1
// (weights) of an index data archive, u32 per species; species not given
// read the plain values. Members 2-10 (the size comparison's u16 offsets
// and scales) hold their member number for every species, so that a test
// sees which member a table came from.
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

inline Bytes IndexHalfTable(u16 plain, u32 species = 496)
{
    Bytes bytes;
    for (u32 s = 0; s < species; ++s) {
        bytes.push_back(static_cast<u8>(plain));
        bytes.push_back(static_cast<u8>(plain >> 8));
    }
    return bytes;
}

inline void WriteIndexData(const std::map<u32, u32> &heights = {}, const std::map<u32, u32> &weights = {},
    u32 plainHeight = 10, u32 plainWeight = 100, u32 archive = kIndexDataArchive)
{
    std::vector<Bytes> members { IndexSizeTable(heights, plainHeight), IndexSizeTable(weights, plainWeight) };
    for (u32 member = 2; member <= 10; ++member) {
        members.push_back(IndexHalfTable(member));
    }
    WriteGameArchive(archive, members);
}

} // namespace test
