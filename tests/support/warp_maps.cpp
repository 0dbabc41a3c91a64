/*
 * Takes the tree from WalkWithBuildingsTree and sets its header table, ground 21, matrix 0 and
 * zone events 2, which refer to one another by index.
 */
#include "support/warp_maps.h"

#include "support/building_builder.h"
#include "support/land_data_builder.h"

namespace test {

namespace {

// The shift binds before the or, so bit 7 joins the type: TypeBits(4) gives 0x84.
u16 TypeBits(u32 type)
{
    return static_cast<u16>(type | 1u << 7);
}

} // namespace

FieldDataTree WarpMapsTree()
{
    FieldDataTree tree = WalkWithBuildingsTree();
    MapHeaderRow other;
    other.matrixId = 2;
    MapHeaderRow home = other;
    home.matrixId = 1;
    home.eventDataId = 1;
    home.initScriptFileId = 1;
    home.placeNameId = 9;
    home.bits = TypeBits(1);
    MapHeaderRow inside = other;
    inside.matrixId = 3;
    inside.eventDataId = 2;
    inside.placeNameId = 5;
    inside.bits = TypeBits(4);
    // Each row from here copies an earlier one, so order matters: dungeon keeps matrix 3 and place
    // name 5 but drops event file 2.
    MapHeaderRow dungeon = inside;
    dungeon.eventDataId = 0;
    dungeon.bits = TypeBits(3);
    dungeon.dayMusic = kWarpDungeonMusic;
    dungeon.nightMusic = kWarpDungeonMusic;
    MapHeaderRow route = dungeon;
    route.bits = TypeBits(2);
    route.dayMusic = route.nightMusic = 0;
    MapHeaderRow special = route;
    special.bits = TypeBits(6);
    MapHeaderRow world = route;
    world.matrixId = 0;
    tree.headerTable = BuildMapHeaderTable(other,
        { { 415, home }, { kWalkSecondMap, inside }, { kWarpDungeon, dungeon }, { kWarpRoute, route },
            { kWarpSpecialType, special }, { kWarpWorldRoute, world } });

    LandDataParts floor = CheckeredFloor(0x3BEE, 0x1DE7);
    // Attributes run row by row, 32 to a row: (12, 20) is entry 652.
    floor.attributes[kWarpMatZ * 32 + kWarpMatX] = 0x65;
    floor.attributes[kWarpSideZ * 32 + kWarpSideRightX] = 0x5E;
    floor.attributes[kWarpSideZ * 32 + kWarpSideLeftX] = 0x5F;
    tree.landData[21] = BuildLandData(floor);

    tree.matrices[0] = BuildMatrixMember({ 3, 3, "world", {}, {}, std::vector<u16>(9, 21) });

    ZoneEvents inside411;
    inside411.warps = { { kWarpMatX, kWarpMatZ, 415, 0 } };
    // Index 2 must match inside's eventDataId.
    tree.zoneEvents[2] = BuildZoneEvents(inside411);
    return tree;
}

} // namespace test
