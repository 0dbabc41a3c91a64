/*
 * Each function here starts from a fresh WalkWithBuildingsTree, swaps in the members one gimmick
 * needs and returns the tree by value, so the trees share no state. Home's parts sit at fixed
 * places: building list 1, zone events 1 and land data 10. Each is replaced whole, not merged. A
 * model id has to agree in up to four places: the building list, the model, its animation list and
 * the prop records. PropEventsTree and TurningPropsTree get the first three through
 * PlainBuildingsTree.
 */
#include "support/gimmick_builder.h"

#include "support/land_data_builder.h"

namespace test {

namespace {

// Home tile (x, z) at the floor's height 0, relative to land block 0's centre.
std::array<s32, 3> FloorTile(s32 tileX, s32 tileZ)
{
    // Only the height is overridden, to match the flat floor at 0 in LevelSwitchesTree.
    // PropEventsTree uses HomeTilePosition unchanged.
    std::array<s32, 3> position = HomeTilePosition(tileX, tileZ);
    position[1] = 0;
    return position;
}

} // namespace

FieldDataTree LevelSwitchesTree()
{
    FieldDataTree tree = WalkWithBuildingsTree();
    constexpr u16 kPlatform = 242;
    // This list replaces the old one, so the first six ids are repeated to keep those buildings in
    // the set.
    tree.buildingLists[1] = BuildBuildingList({ static_cast<u16>(kHomeHouse), static_cast<u16>(kHomeDetachBuilding),
        static_cast<u16>(kHomeDoor), static_cast<u16>(kHomeFourDoor), static_cast<u16>(kHomeStepBuilding), 130, 239,
        240, 241, kPlatform });
    tree.buildingModels[239] = DoorBuildingModelFile();
    tree.buildingModels[240] = DoorBuildingModelFile();
    tree.buildingModels[241] = DoorBuildingModelFile();
    tree.buildingModels[kPlatform] = HouseModelFile(2);
    for (u32 i = 0; i < 3; ++i) {
        // The lists name members 8, 9 and 10 by number, which holds only while the walk tree
        // brings exactly eight animations of its own.
        tree.buildingAnimations.push_back(DoorOpenAnimFile(8));
        tree.buildingAnimationLists[239 + i] = BuildBuildingAnimList(1, 0, 0, { static_cast<s32>(8 + i) });
    }
    LandDataParts floor;
    floor.model = TexturedFloorModelFile("ground");
    floor.heights = FlatHeightSection(0);
    // Attributes run row by row, 32 tiles to a row: tile (10, 14) is entry 14 * 32 + 10 = 458, so
    // entries 458 to 461 get 0x56 to 0x59.
    for (u16 i = 0; i < 4; ++i) {
        floor.attributes[kLevelTileZ * 32 + kLevelTileX + i] = 0x56 + i;
    }
    // The platform gets no record here; it is only in the building list and the models.
    floor.props = BuildPropRecords({
        { kHomeHouse, FloorTile(7, 3) },
        { 239, FloorTile(kSwitchTileX[0], kSwitchTileZ) },
        { 240, FloorTile(kSwitchTileX[1], kSwitchTileZ) },
        { 241, FloorTile(kSwitchTileX[2], kSwitchTileZ) },
    });
    tree.landData[10] = BuildLandData(floor);
    return tree;
}

FieldDataTree PlainBuildingsTree(const std::vector<u16> &models)
{
    FieldDataTree tree = WalkWithBuildingsTree();
    std::vector<u16> ids = { static_cast<u16>(kHomeHouse), static_cast<u16>(kHomeDetachBuilding),
        static_cast<u16>(kHomeDoor), static_cast<u16>(kHomeFourDoor), static_cast<u16>(kHomeStepBuilding), 130 };
    for (u16 id : models) {
        // Models and animation lists grow together, since both are indexed by id: an id of 517
        // past the end makes both 518 long, the new lists empty.
        if (tree.buildingModels.size() <= id) {
            tree.buildingModels.resize(id + 1);
            tree.buildingAnimationLists.resize(id + 1, BuildBuildingAnimList(0, 0, 0, {}));
        }
        ids.push_back(id);
        tree.buildingModels[id] = PlainBlockModelFile();
    }
    tree.buildingLists[1] = BuildBuildingList(ids);
    return tree;
}

FieldDataTree RandomExitTree()
{
    FieldDataTree tree = WalkWithBuildingsTree();
    ZoneEvents events;
    for (u16 x : { 4, 8, 9, 12, 14, 19, 24 }) {
        events.warps.push_back({ x, 2, static_cast<u16>(kWalkSecondMap), 0 });
    }
    // Pushed last, so the exit is warp 7 after the door warps 0 to 6.
    events.warps.push_back({ static_cast<u16>(kRoomExitX), static_cast<u16>(kRoomExitZ),
        static_cast<u16>(kWalkSecondMap), 0 });
    tree.zoneEvents[1] = BuildZoneEvents(events);
    return tree;
}

FieldDataTree PropEventsTree()
{
    FieldDataTree tree = PlainBuildingsTree({ 119, 123, 124, 496, 498, 507, 517 });
    // Members 8 to 18 are filled with the same animation; 19 entries are needed because 18 is the
    // highest member named below.
    tree.buildingAnimations.resize(19, DoorOpenAnimFile(8));
    // These must follow PlainBuildingsTree, which makes room for id 517 and gives new ids empty
    // lists.
    tree.buildingAnimationLists[517] = BuildBuildingAnimList(0, 1, 0, { 11 });
    tree.buildingAnimationLists[124] = BuildBuildingAnimList(0, 1, 0, { 12 });
    tree.buildingAnimationLists[498] = BuildBuildingAnimList(0, 1, 0, { 13, 14 });
    tree.buildingAnimationLists[119] = BuildBuildingAnimList(0, 1, 0, { 15, 16 });
    tree.buildingAnimationLists[496] = BuildBuildingAnimList(1, 0, 0, { 17, 18 });
    LandDataParts floor;
    floor.model = TexturedFloorModelFile("ground");
    floor.heights = FlatHeightSection(8 * 4096);
    floor.props = BuildPropRecords({
        { 123, HomeTilePosition(kAnchorTileX, kPropRowZ) },
        { 124, HomeTilePosition(9, kPropRowZ) },
        { 498, HomeTilePosition(12, kPropRowZ) },
        { 119, HomeTilePosition(15, kPropRowZ) },
        { 496, HomeTilePosition(18, kPropRowZ) },
        { 507, HomeTilePosition(20, kPropRowZ) },
    });
    tree.landData[10] = BuildLandData(floor);
    return tree;
}

FieldDataTree TurningPropsTree()
{
    return PlainBuildingsTree({ 458, 459, 460, 461, 462, 463, 464 });
}

} // namespace test
