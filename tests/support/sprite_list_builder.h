#pragma once
// Writes sprite resource list files (a type word, then 24-byte rows) and
// header list files (32-byte rows), each ended by a -2 row unless a test
// wants one without it.
#include "zul/types.h"

#include <array>
#include <vector>

namespace test {

struct ResourceListRow {
    s32 archive;
    s32 member;
    s32 compressed;
    s32 id;
    s32 vramType;
    s32 paletteCount;
};

// Character, palette, cell, animation, multi-cell, multi-cell-animation
// ids, then the transfer flag and the BG priority.
using HeaderListRow = std::array<s32, 8>;

std::vector<u8> ResourceListFile(u32 type, const std::vector<ResourceListRow> &rows, bool terminated = true);
std::vector<u8> HeaderListFile(const std::vector<HeaderListRow> &rows, bool terminated = true);

} // namespace test
