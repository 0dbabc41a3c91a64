// Walking across a border on the walk tree's second map into an eastern
// neighbour (map 412, weather 2): the new map's weather is stored and the
// manager changes to it with its fades.
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/weather/weather_manager.h"
#include "game/field_effects/weather/weather_system.h"
#include "support/temp_dir.h"
#include "support/walk_field.h"

#include <gtest/gtest.h>

namespace {

constexpr u32 kEast = 412;

// Starts from the shared walk tree and swaps in its own header table and a wider matrix for the
// second map. The rows are copied from one another, so the order of the edits matters: a field set
// on second before the copy also reaches east.
test::FieldDataTree BorderTree()
{
    test::FieldDataTree tree = test::WalkFieldDataTree();
    // The shift binds tighter than the or, so this is 4 + 128 = 132.
    const u16 bits = 4 | 1 << 7;
    test::MapHeaderRow other;
    other.matrixId = 2;
    test::MapHeaderRow home = other;
    home.matrixId = 1;
    home.eventDataId = 1;
    home.initScriptFileId = 1;
    home.placeNameId = 9;
    home.bits = bits;
    test::MapHeaderRow second = other;
    second.matrixId = 3;
    second.eventDataId = 2;
    second.placeNameId = 5;
    second.bits = bits;
    // The copy keeps matrix 3, which lets both maps lie side by side in one matrix and be crossed
    // on foot, without a warp.
    test::MapHeaderRow east = second;
    east.eventDataId = 0;
    east.weather = 2;
    tree.headerTable = test::BuildMapHeaderTable(other,
        { { 415, home }, { test::kWalkSecondMap, second }, { kEast, east } });
    // The second map's matrix two cells wide, its east cell map 412.
    tree.matrices[3] = test::BuildMatrixMember({ 2, 1, "second", { static_cast<u16>(test::kWalkSecondMap),
        static_cast<u16>(kEast) }, {}, { 21, 21 } });
    return tree;
}

TEST(WeatherBorder, CrossingIntoAMapOfAnotherWeatherChangesIt)
{
    test::TempDir dir;
    test::WalkField walk;
    ASSERT_TRUE(walk.Start(BorderTree()));
    walk.RunUntilOpen(60);
    MapObject *player = PlayerAvatar_GetMapObject(walk.Avatar());
    // Being free is part of the condition because the player can already have the warp's x while
    // still mid-step. The 100 frames bound the walk if the column is never reached.
    for (int i = 0; i < 100 && !(player->x == test::kWalkWarpX && PlayerAvatar_IsFree(walk.Avatar())); ++i) {
        walk.Frame({ SIM_BUTTON_RIGHT });
    }
    for (int i = 0; i < 60 && !FieldSystem_HasTask(walk.field); ++i) {
        walk.Frame({ SIM_BUTTON_DOWN });
    }
    walk.RunUntilOpen(120);
    FieldSaveState *state = SaveData_GetFieldSaveState(walk.save);
    ASSERT_EQ(FieldSaveState_GetCurrentLocation(state)->mapId, test::kWalkSecondMap);
    auto *manager = static_cast<WeatherManager *>(walk.field->mapContext->weather);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->current, 0);

    // Fetched again because the map was changed since the first lookup.
    player = PlayerAvatar_GetMapObject(walk.Avatar());
    int frames = 0;
    while (walk.field->location->mapId != kEast && frames < 600) {
        walk.Frame({ SIM_BUTTON_RIGHT });
        ++frames;
    }
    ASSERT_EQ(walk.field->location->mapId, kEast) << "x " << player->x;
    EXPECT_EQ(FieldSaveState_GetWeather(state), 2);
    EXPECT_NE(manager->state, WEATHER_CHANGE_IDLE) << "the change task runs";
    frames = 0;
    // No button is held here, so the player stays put while the fades run. The weather slot is
    // checked after the manager is idle again.
    while (manager->state != WEATHER_CHANGE_IDLE && frames < 200) {
        walk.Frame();
        ++frames;
    }
    EXPECT_EQ(manager->current, 2);
    EXPECT_EQ(WeatherSystem_GetSlotState(manager->system, 2), WEATHER_SLOT_RUNNING);
    walk.Close();
}

} // namespace
