/*
 * Builds the world-matrix variant of the walk tree by copying the base tree and changing headers,
 * matrix 0, land and zone events. The parts refer to each other by index, so the land number is
 * taken before the new floor is appended.
 */
#include "support/world_matrix_maps.h"

#include "support/land_data_builder.h"

namespace test {

FieldDataTree WorldMatrixMapsTree()
{
    FieldDataTree tree = WalkFieldDataTree();
    MapHeaderRow other;
    other.matrixId = 2;
    MapHeaderRow route = other;
    route.matrixId = 0;
    route.placeNameId = 5;
    route.bits = 2 | 1 << 7;
    MapHeaderRow first = route;
    first.eventDataId = 2; // the walk tree's warp back into home
    MapHeaderRow door = route;
    door.eventDataId = 3;
    tree.headerTable = BuildMapHeaderTable(other,
        { { 415, HomeHeaderRow() }, { kWorldFirstMap, first }, { kWorldEastMap, route },
            { kWorldSouthMap, route }, { kWorldDoorMap, door } });

    // Cells are stored row by row, two to a row: cell (1, 5) is entry 5 * 2 + 1 = 11, and row 6 is
    // entries 12 and 13.
    std::vector<u16> maps(kWorldWidth * kWorldHeight, static_cast<u16>(kWorldFirstMap));
    maps[5 * kWorldWidth + 1] = static_cast<u16>(kWorldEastMap);
    maps[6 * kWorldWidth + 0] = static_cast<u16>(kWorldSouthMap);
    maps[6 * kWorldWidth + 1] = static_cast<u16>(kWorldDoorMap);
    const u16 land = static_cast<u16>(tree.landData.size());
    tree.matrices[0] = BuildMatrixMember(
        { static_cast<u8>(kWorldWidth), static_cast<u8>(kWorldHeight), "world", maps, {}, std::vector<u16>(kWorldWidth * kWorldHeight, land) });
    LandDataParts floor = CheckeredFloor(0x3BEE, 0x1DE7);
    // Door (40, 199) reduces to tile (8, 7), attribute 7 * 32 + 8 = 232. All 14 cells share this
    // floor.
    floor.attributes[(kWorldDoorZ % 32) * 32 + kWorldDoorX % 32] = 0x6E;
    tree.landData.push_back(BuildLandData(floor));

    ZoneEvents doorEvents;
    doorEvents.warps = { { kWorldDoorX, kWorldDoorZ, 415, 0 } };
    tree.zoneEvents.push_back(BuildZoneEvents(doorEvents));
    return tree;
}

} // namespace test
