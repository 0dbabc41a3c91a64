#pragma once
// The walk tree (walk_field.h) with encounter grass on the six tiles below
// home's start (4, 6) and an encounter record for home: land rate 100,
// slot i of species 10 + i at level 3 + i (the day and night pairs those
// of slots 2 and 3). Header-only.
#include "support/encounter_builder.h"
#include "support/land_data_builder.h"
#include "support/map_data_builder.h"

namespace test {

inline constexpr s32 kGrassStartX = 4;
inline constexpr s32 kGrassStartZ = 6;
inline constexpr u32 kGrassFirstSpecies = 10;
inline constexpr u32 kGrassFirstLevel = 3;

inline FieldDataTree GrassFieldDataTree()
{
    FieldDataTree tree = WalkFieldDataTree();
    MapHeaderRow other;
    other.matrixId = 2;
    MapHeaderRow home = other;
    home.matrixId = 1;
    home.eventDataId = 1;
    home.initScriptFileId = 1;
    home.placeNameId = 9;
    home.bits = 0x84; // type 4, background 1
    home.encounterDataId = 0;
    MapHeaderRow second = other;
    second.matrixId = 3;
    second.eventDataId = 2;
    second.placeNameId = 5;
    second.bits = 0x84;
    tree.headerTable = BuildMapHeaderTable(other, { { 415, home }, { kWalkSecondMap, second } });
    LandDataParts floor = CheckeredFloor();
    floor.heights = FlatHeightSection(8 * 4096);
    floor.attributes[kWalkWallZ * 32 + kWalkWallX] = 0x8000;
    floor.attributes[kWalkWarpZ * 32 + kWalkWarpX] = 0x6E;
    for (s32 z = kGrassStartZ + 1; z <= kGrassStartZ + 6; z++) {
        floor.attributes[z * 32 + kGrassStartX] = 2;
    }
    tree.landData[10] = BuildLandData(floor);
    EncounterTableParts parts;
    parts.landRate = 100;
    for (u32 i = 0; i < 12; i++) {
        parts.landSpecies[i] = kGrassFirstSpecies + i;
        parts.landLevel[i] = kGrassFirstLevel + i;
    }
    parts.day[0] = parts.night[0] = kGrassFirstSpecies + 2;
    parts.day[1] = parts.night[1] = kGrassFirstSpecies + 3;
    parts.rodRate[1] = 60;
    for (u32 i = 0; i < 5; i++) {
        parts.rods[1][i] = { 10, 20, 30 + i };
    }
    tree.encounters = { BuildEncounterTable(parts) };
    return tree;
}

} // namespace test
