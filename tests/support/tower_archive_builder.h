#pragma once
// Builds the facilities' trainer and set archives from their formats: 178
// (134 for the older data), one member per trainer {u16 class, u16 set
// count, u16 set ids...}, and 179 (135 older, 180 facility C's), one
// 16-byte member per creature set {u16 species, u16 moves[4], u8 effort
// mask, u8 nature, u16 item, u16 form}. A trainer's stated count may
// differ from the ids it holds, and a set may be cut short, to build
// broken members.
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
    int length = 16; // bytes written
};

struct TowerTrainerFields {
    u16 trainerClass = 0;
    std::vector<u16> setIds;
    int statedCount = -1; // -1: the number of ids
};

std::vector<u8> TowerSetRecord(const TowerSetFields &fields);
std::vector<u8> TowerTrainerRecord(const TowerTrainerFields &fields);
void WriteTowerArchives(const std::vector<TowerTrainerFields> &trainers, const std::vector<TowerSetFields> &sets,
    u32 trainerArchive = 178, u32 setArchive = 179);
void WriteFacilitySetArchive(u32 archive, const std::vector<TowerSetFields> &sets);

// Species data (archive 2, 495 species; odd species have second ability
// 100 + id % 50, every species first ability 10 + id % 50) and banks 21
// (trainer names "T<id>", 310) and 412 (species names "S<id>") of 26.
// Growth rate 1 is the cube curve of the creature data tree.
void WriteFacilityNamesAndSpecies(u8 growthRate = 0);

// A plain tree: 310 trainers (ids 0-309) of class id % 95, each holding
// sets 4 x (id % 8) .. + 7 of a table of 40 sets of species 1-40 with
// items 1-40 and natures set mod 25. The older data (134, 135) is the same
// with species 101-140; facility C's 180 holds sets 0-477 of species
// 1 + id % 480.
void WriteDefaultTowerArchives();

} // namespace test
