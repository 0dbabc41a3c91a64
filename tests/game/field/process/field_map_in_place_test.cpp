// A map made current in place on a running walk field: home's events carry
// two objects; changing to the second map without a warp takes its events,
// drops home's objects, keeps the player, the matrix and the terrain, and
// runs the map-change bookkeeping without weather, camera, heal spot and
// level script.
#include "game/field/process/field_map.h"

#include "game/field/map/map_events.h"
#include "game/field/map/map_matrix.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_events/warps/map_entry.h"
#include "support/temp_dir.h"
#include "support/walk_field.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<u32> *sSteps = nullptr;

// Home's two event objects (local ids 1 and 2) still active on the map.
u32 ActiveObjectsOf(FieldSystem *field, u32 mapId)
{
    auto *manager = static_cast<MapObjectManager *>(field->mapObjectManager);
    u32 index = 0;
    u32 count = 0;
    while (MapObject *object = MapObjectManager_NextWithFlags(manager, &index, MAP_OBJECT_ACTIVE)) {
        count += object->mapId == mapId && (object->localId == 1 || object->localId == 2) ? 1 : 0;
    }
    return count;
}

TEST(FieldMapInPlace, TheMapChangesWithoutAWarp)
{
    test::TempDir dir;
    test::WalkField walk;
    test::FieldDataTree tree = test::WalkFieldDataTree();
    test::ZoneEvents homeEvents;
    homeEvents.objects = { { 1, 11, 2, 100, 1, 2, 3 }, { 2, 12, 2, 101, 0, 5, 5 } };
    homeEvents.warps = { { test::kWalkWarpX, test::kWalkWarpZ, static_cast<u16>(test::kWalkSecondMap), 0 } };
    tree.zoneEvents[1] = test::BuildZoneEvents(homeEvents);
    ASSERT_TRUE(walk.Start(tree));
    walk.RunUntilOpen(60);
    FieldSystem *field = walk.field;
    ASSERT_EQ(field->location->mapId, 415);
    ASSERT_EQ(ActiveObjectsOf(field, 415), 2u);
    const u16 matrix = MapMatrix_GetId(field->mapMatrix);
    MapObject *player = PlayerAvatar_GetMapObject(walk.Avatar());
    const s32 x = player->x, z = player->z;

    std::vector<u32> steps;
    sSteps = &steps;
    MapChange_SetObserver([](u32 step) { sSteps->push_back(step); });
    FieldSystem_ChangeMapInPlace(field, test::kWalkSecondMap);
    MapChange_SetObserver(nullptr);

    EXPECT_EQ(field->location->mapId, static_cast<s32>(test::kWalkSecondMap));
    const WarpEvent *warp = MapEvents_GetWarp(field, 0);
    ASSERT_NE(warp, nullptr);
    EXPECT_EQ(warp->x, test::kWalkArrivalX);
    EXPECT_EQ(warp->z, test::kWalkArrivalZ);
    EXPECT_EQ(ActiveObjectsOf(field, 415), 0u);
    EXPECT_EQ(PlayerAvatar_GetMapObject(walk.Avatar()), player);
    EXPECT_EQ(player->x, x);
    EXPECT_EQ(player->z, z);
    EXPECT_EQ(MapMatrix_GetId(field->mapMatrix), matrix);
    EXPECT_NE(field->areaLighting, nullptr);
    for (u32 skipped : { MAP_CHANGE_WEATHER, MAP_CHANGE_CAMERA, MAP_CHANGE_HEAL_SPOT, MAP_CHANGE_LEVEL_SCRIPT }) {
        for (u32 step : steps) {
            EXPECT_NE(step, skipped);
        }
    }
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), u32 { MAP_CHANGE_COUNTERS });
    for (int i = 0; i < 5; ++i) {
        walk.Frame();
    }
    EXPECT_EQ(field->location->mapId, static_cast<s32>(test::kWalkSecondMap)) << "no crossing back by itself";
    walk.Close();
}

} // namespace
