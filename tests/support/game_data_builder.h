#pragma once
// Builds the data tree's game-data archives: species base data, growth
// curves, learnsets, evolutions, moves, items, berries and the regional
// index. Each record is laid out here from the format's definition, field
// by field, so that the game's readers are checked against it rather than
// against themselves.
#include "zul/types.h"

#include <array>
#include <map>
#include <utility>
#include <vector>

namespace test {

using Bytes = std::vector<u8>;

struct SpeciesFields {
    std::array<u8, 6> baseStats {}; // HP, Atk, Def, Spe, SpA, SpD
    std::array<u8, 2> types {};
    u8 catchRate = 0;
    u8 expYield = 0;
    std::array<u8, 6> effort {}; // 0-3 each
    std::array<u16, 2> heldItems {};
    u8 genderRatio = 127;
    u8 eggCycles = 0;
    u8 baseFriendship = 0;
    u8 growthRate = 0;
    std::array<u8, 2> eggGroups {};
    std::array<u8, 2> abilities {};
    u8 fleeRate = 0;
    u8 color = 0;   // 0-127
    bool noFlip = false;
    std::vector<u32> machines; // 0-99
};
Bytes SpeciesRecord(const SpeciesFields &fields);

// 101 u32: the experience of levels 0-100.
Bytes GrowthCurve(const std::array<u32, 101> &experience);

// (level, move) entries, then the end marker unless told otherwise.
Bytes LearnsetMember(const std::vector<std::pair<u32, u32>> &entries, bool end = true);

struct EvolutionRow {
    u16 method;
    u16 parameter;
    u16 species;
};
// At most 7 rows, the rest zero, and the 2 padding bytes.
Bytes EvolutionMember(const std::vector<EvolutionRow> &rows);

struct MoveFields {
    u16 effect = 0;
    u8 moveClass = 0;
    u8 power = 0;
    u8 type = 0;
    u8 accuracy = 0;
    u8 pp = 0;
    u8 effectChance = 0;
    u16 range = 0;
    s8 priority = 0;
    u8 flags = 0;
    u8 contestEffect = 0;
    u8 contestCategory = 0;
};
Bytes MoveRecord(const MoveFields &fields);

// A 36-byte item record with the given parameters (0-58) set; every other
// bit is 0.
Bytes ItemRecord(const std::map<u32, s32> &params);

// Bytes 0-11 of a berry record: u16 size, firmness, then values 2-10.
Bytes BerryRecord(u16 size, u8 firmness, const std::array<u8, 9> &values);

// Member 0 of the regional index: entry n (u16 at 2 x n) for n >= 1.
Bytes RegionalIndexMember(const std::vector<u16> &speciesByNumber);

// The archive of the members at the archive id's path.
void WriteGameArchive(u32 archiveId, const std::vector<Bytes> &members);

} // namespace test
