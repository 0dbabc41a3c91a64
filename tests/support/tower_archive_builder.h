#pragma once
// Builds the tower's two archives from their formats: 178, one member per
// trainer {u16 class, u16 set count, u16 set ids...}, and 179, one 16-byte
// member per creature set {u16 species, u16 moves[4], u8 effort mask, u8
// nature, u16 item, u16 form}. A trainer's stated count may differ from
// the ids it holds, to build broken members.
#include "zul/types.h"

#include <array>
#include <vector>

namespace test {

struct TowerSetFields {
    u16 species = 1;
    std::array<u16, 4> moves { 1, 0, 0, 0 };
    u8 effortMask = 0x01;
    u8 nature = 0;
    u16 item = 0;
    u16 form = 0;
};

struct TowerTrainerFields {
    u16 trainerClass = 0;
    std::vector<u16> setIds;
    int statedCount = -1; // -1: the number of ids
};

std::vector<u8> TowerSetRecord(const TowerSetFields &fields);
std::vector<u8> TowerTrainerRecord(const TowerTrainerFields &fields);
void WriteTowerArchives(const std::vector<TowerTrainerFields> &trainers, const std::vector<TowerSetFields> &sets);

// A plain tree: 310 trainers (ids 0-309) of class id % 95, each holding
// sets 4 x (id % 8) .. + 7 of a table of 40 sets of species 1-40 with
// items 1-40 and natures set mod 25.
void WriteDefaultTowerArchives();

} // namespace test
