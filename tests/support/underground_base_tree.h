#pragma once
// The underground trip's tree with what bases show: the door markers
// (models 429-432), goods 10 (a plain block) and 56 (the door building)
// over a textured floor on the underground's land. With walls, row 4 of
// every block is a wall (dig spots) and boulders (goods 6) have a model.
// Header-only.
#include "game/data/underground/base_layout.h"
#include "game/underground/underground_bases.h"
#include "support/building_builder.h"
#include "support/land_data_builder.h"
#include "support/scene_field.h"
#include "support/underground_trip_tree.h"

#include <vector>

namespace test {

inline constexpr u16 kBaseGoodsTrap = 56;
inline constexpr u16 kBaseGoodsPlain = 10;
inline constexpr u32 kBaseWallRow = 4;

inline FieldDataTree UndergroundBaseTree(bool walls = false)
{
    FieldDataTree tree = UndergroundTripTree();
    AddHomeBuildings(tree);
    std::vector<u16> ids { static_cast<u16>(kHomeHouse), static_cast<u16>(kHomeDetachBuilding),
        static_cast<u16>(kHomeDoor), static_cast<u16>(kHomeFourDoor), static_cast<u16>(kHomeStepBuilding), 130,
        kBaseGoodsPlain, kBaseGoodsTrap };
    for (u16 m = 0; m < 4; m++) {
        ids.push_back(static_cast<u16>(UNDERGROUND_BASE_MARKER_MODEL + m));
    }
    if (walls) {
        ids.push_back(static_cast<u16>(BASE_GOODS_BOULDER));
    }
    tree.buildingLists[1] = BuildBuildingList(ids);
    tree.buildingModels.resize(UNDERGROUND_BASE_MARKER_MODEL + 4);
    tree.buildingModels[kBaseGoodsPlain] = PlainBlockModelFile();
    tree.buildingModels[kBaseGoodsTrap] = DoorBuildingModelFile();
    for (u32 m = 0; m < 4; m++) {
        tree.buildingModels[UNDERGROUND_BASE_MARKER_MODEL + m] = HouseModelFile();
    }
    tree.buildingAnimationLists.resize(UNDERGROUND_BASE_MARKER_MODEL + 4, BuildBuildingAnimList(0, 0, 0, {}));
    LandDataParts floor;
    floor.model = TexturedFloorModelFile("ground");
    floor.heights = FlatHeightSection(0);
    if (walls) {
        tree.buildingModels[BASE_GOODS_BOULDER] = PlainBlockModelFile();
        for (u32 x = 0; x < 32; x++) {
            floor.attributes[kBaseWallRow * 32 + x] = 0x8000;
        }
    }
    tree.landData[20] = BuildLandData(floor);
    return tree;
}

} // namespace test
