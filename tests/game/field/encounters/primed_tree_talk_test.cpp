/*
 * Checks from which tiles and facings talking to the special tree finds its script. TreeHome
 * replaces the home's land data with a flat floor and the tree on it, BuildingHome opens that map,
 * and the test moves one player about and asks SpecialTree_CheckTalk each time.
 */
#include "game/field/encounters/primed_trees.h"

#include "game/field/player/player_avatar.h"
#include "support/building_builder.h"
#include "support/building_home.h"
#include "support/field_overlay.h"
#include "support/land_data_builder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

constexpr s32 kUp = 0;
constexpr s32 kLeft = 2;
constexpr s32 kRight = 3;

// Home with one special tree (building 26) on tile (6, 3).
test::FieldDataTree TreeHome()
{
    test::FieldDataTree tree = test::HomeWithBuildingsTree();
    tree.buildingLists[1] = test::BuildBuildingList({ static_cast<u16>(test::kHomeHouse), SPECIAL_TREE_BUILDING });
    tree.buildingModels[SPECIAL_TREE_BUILDING] = test::DoorBuildingModelFile();
    test::LandDataParts floor;
    floor.model = test::TexturedFloorModelFile("ground");
    floor.heights = test::FlatHeightSection(8 * 4096);
    floor.props = test::BuildPropRecords({ { SPECIAL_TREE_BUILDING, test::HomeTilePosition(6, 3) } });
    tree.landData[10] = test::BuildLandData(floor);
    return tree;
}

TEST(SpecialTreeTalk, FacingUpAtTheTreeGivesItsScriptAndSidewaysNothing)
{
    test::TempDir dir;
    test::FieldOverlayScope overlays;
    test::BuildingHome home;
    home.tree = TreeHome();
    home.Open(false);
    ASSERT_LT(home.OpenMap(), 10);
    PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(&home.field);
    ASSERT_NE(avatar, nullptr);
    struct Case {
        s32 x;
        s32 z;
        s32 direction;
        bool found;
    };
    // Up lowers z, so only (6, 4) has the tree ahead while facing up. From (5, 3) and (7, 3) it is
    // ahead too, but sideways; (5, 4) looks at (5, 3) and (6, 5) at (6, 4), where no tree stands.
    for (const Case &c : { Case { 6, 4, kUp, true }, Case { 5, 3, kRight, false }, Case { 7, 3, kLeft, false },
             Case { 5, 4, kUp, false }, Case { 6, 5, kUp, false } }) {
        PlayerAvatar_TeleportToTile(avatar, c.x, c.z, c.direction);
        u16 script = 0;
        EXPECT_EQ(SpecialTree_CheckTalk(&home.field, &script), c.found) << c.x << "," << c.z << " facing " << c.direction;
        if (c.found) {
            EXPECT_EQ(script, SCRIPT_SPECIAL_TREE);
        }
    }
    home.Close();
}

} // namespace
