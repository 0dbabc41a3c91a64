#include "support/facility_b_data.h"

#include "support/creature_data_tree.h"
#include "support/game_data_builder.h"
#include "support/map_data_builder.h"
#include "game/field/map/map_header.h"
#include "support/tower_archive_builder.h"

#include <vector>

namespace test {

u16 FacilityBSetSpecies(u32 set)
{
    return static_cast<u16>(1 + set % 480);
}

void WriteFacilityBData(const std::map<u32, std::array<u8, 2>> &types, int trainerClass)
{
    SpeciesFields plain;
    plain.growthRate = 1;
    WriteCreatureKindArchives(plain);
    std::vector<Bytes> species;
    for (u32 i = 0; i < kCreatureDataSpecies; ++i) {
        SpeciesFields fields;
        fields.growthRate = 1;
        fields.baseStats = { 50, 50, 50, 50, 50, 50 };
        const auto it = types.find(i);
        fields.types = it != types.end() ? it->second : std::array<u8, 2> { static_cast<u8>(i % 17), static_cast<u8>(i % 17 + 1) };
        species.push_back(SpeciesRecord(fields));
    }
    WriteGameArchive(2, species);
    std::vector<TowerTrainerFields> trainers(kFacilityBTrainers);
    for (u32 i = 0; i < kFacilityBTrainers; ++i) {
        trainers[i].trainerClass = static_cast<u16>(trainerClass >= 0 ? trainerClass : i % 95);
        trainers[i].setIds = { 0, 1, 2, 3, 4, 5, 6, 7 };
    }
    std::vector<TowerSetFields> sets(kFacilityBSets);
    for (u32 i = 0; i < kFacilityBSets; ++i) {
        sets[i].species = FacilityBSetSpecies(i);
        sets[i].item = static_cast<u16>(i + 1);
        sets[i].moves = { static_cast<u16>(i % 50 + 1), 0, 0, 0 };
    }
    WriteTowerArchives(trainers, sets);
}

void UsePlainMapHeaders()
{
    // The table outlives every test.
    static const std::vector<u8> kHeaders = BuildMapHeaderTable({});
    MapHeader_SetTables(kHeaders.data(), nullptr);
}

} // namespace test
