// The platform ride in the real window on synthetic linked layers: map 573
// (terrain origin 288 tiles up), map 574 below it (256) and 575 below that
// (224), each a 2 x 2 matrix of checkered floor one tile above its origin
// and a layer file with one floor plane and two pieces. The player stands
// beside 573's platform 0 (40, 289, 54) and steps right onto it: the
// platform shakes for 22 frames, carries the player 32 tiles down in 128
// frames and, in the 64th, starts the layer transition, which loads the
// blocks of 574's next layer (575) a frame at a time; the player lands on
// 574 with 575 drawn beside it. Pictures as the transition starts (573's
// floor above, 574's below) and after landing (the player on 574's floor).
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/save/field_save_state.h"
#include "game/field_events/tasks/field_task.h"
#include "game/field_events/torn_world/torn_world_hooks.h"
#include "game/system/frame/clock.h"
#include "game/system/save/save_data.h"
#include "support/field_effect_archive.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/gimmick_field.h"
#include "support/host_clock.h"
#include "support/land_data_builder.h"
#include "support/map_data_builder.h"
#include "support/numbered.h"
#include "support/temp_dir.h"
#include "support/torn_world_builder.h"
#include "support/window_walk.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

constexpr u32 kUpper = 573;
constexpr u32 kLower = 574;
constexpr s32 kPlatformX = 40;
constexpr s32 kPlatformY = 289;
constexpr s32 kPlatformZ = 54;
constexpr s16 kUpperOrigin = 288;
constexpr s16 kLowerOrigin = 256;
constexpr s16 kThirdOrigin = 224;

// Layer n's ground, whole tiles: one above its origin.
s32 Ground(u32 layer)
{
    return kUpperOrigin + 1 - 32 * static_cast<s32>(layer);
}

// The walk tree with maps 573, 574 and 575 on matrices 4, 5 and 6 of 2 x 2
// blocks of checkered floor, each layer its own colours; every block stands
// one tile (altitude 2) above its layer's origin, where its ground lies.
test::FieldDataTree LayerTree()
{
    test::FieldDataTree tree = test::WalkFieldDataTree();
    test::MapHeaderRow other;
    other.matrixId = 2;
    test::MapHeaderRow home = other;
    home.matrixId = 1;
    home.eventDataId = 1;
    home.initScriptFileId = 1;
    std::vector<std::pair<u32, test::MapHeaderRow>> rows = { { 415, home } };
    while (tree.matrices.size() < 4) {
        tree.matrices.push_back(test::BuildMatrixMember({ 1, 1, "filler", {}, {}, { 20 } }));
    }
    const u16 colours[3][2] = { { 0x6B5A, 0x2D08 }, { 0x3BEE, 0x1DE7 }, { 0x7E73, 0x3C84 } };
    for (u32 layer = 0; layer < 3; ++layer) {
        test::MapHeaderRow row;
        row.matrixId = static_cast<u16>(4 + layer);
        row.placeNameId = 1;
        row.bits = 4;
        rows.push_back({ kUpper + layer, row });
        std::vector<u16> blocks;
        for (int n = 0; n < 4; ++n) {
            test::LandDataParts floor = test::CheckeredFloor(colours[layer][0], colours[layer][1]);
            floor.heights = test::FlatHeightSection(16 * 4096);
            blocks.push_back(static_cast<u16>(tree.landData.size()));
            tree.landData.push_back(test::BuildLandData(floor));
        }
        tree.matrices.push_back(test::BuildMatrixMember({ 2, 2, "layer", {}, { 2, 2, 2, 2 }, blocks }));
    }
    tree.headerTable = test::BuildMapHeaderTable(other, rows);
    return tree;
}

// One floor plane over the whole layer at its ground, grid member given.
std::vector<u8> FloorLayer(s16 ground, u16 grid, u32 objectFlags)
{
    test::TornLayerRecord layer;
    layer.planes = { { 0, grid, { 0, static_cast<s16>(ground - 1), 0, 63, 1, 63 }, 64 } };
    // Two pieces beside the platform's column, one per hide bit.
    layer.objects = test::TornObjectSection(objectFlags,
        { { 0, 0, kPlatformX - 3, ground, kPlatformZ - 4 }, { 1, 0, kPlatformX + 3, ground, kPlatformZ - 4 } }, {});
    return test::TornLayerFile(layer);
}

struct RideWindow : test::InWindow<test::GimmickField> {
    bool Open()
    {
        OpenWindow();
        prepare = [](SaveData *save) {
            Location_Set(FieldSaveState_GetCurrentLocation(SaveData_GetFieldSaveState(save)), kUpper, -1,
                kPlatformX - 1, kPlatformZ, 3);
        };
        return StartInWindow(LayerTree());
    }

    void OpenLayers()
    {
        std::vector<std::vector<u8>> effects = test::FieldEffectArchiveMembers();
        // Kind 2 (the platform): a grey square just under the player's feet.
        effects[TORN_WORLD_FIRST_MODEL_MEMBER + 2] = test::ColouredSquareModel(14, 16 * 4096, 0x5294);
        test::WriteFieldEffectArchive(effects);
        test::WriteTornWorldArchives(
            { test::TornDirectory({ { kUpper, 0, 0, kUpperOrigin, 0 }, { kLower, 1, 0, kLowerOrigin, 0 },
                  { kUpper + 2, 2, 0, kThirdOrigin, 0 } }),
                FloorLayer(static_cast<s16>(Ground(0)), 0, 0x1), FloorLayer(static_cast<s16>(Ground(1)), 1, 0x2),
                FloorLayer(static_cast<s16>(Ground(2)), 2, 0x3) },
            { test::TornGrid(64, 64, 0x0001), test::TornGrid(64, 64, 0x0001), test::TornGrid(64, 64, 0x0001) },
            test::TornGraphicsMembers());
        ReopenWith(TORN_WORLD_GIMMICK_KIND);
    }
};

int RunRide()
{
    test::FieldOverlayScope overlays;
    test::HostClock clock { "UTC0" };
    clock.SetUtc(2008, 9, 28, 12, 0, 0);
    Clock_Init();
    RideWindow walk;
    if (!walk.Open()) {
        return 90;
    }
    walk.RunUntilOpen(60);
    walk.OpenLayers();
    TornWorldSystem *system = TornWorld_Get(walk.field);
    if (system == nullptr) {
        return 91;
    }
    std::printf("set up at %d %d %d\n", walk.Player()->x, walk.Player()->y / 2, walk.Player()->z);
    // Beside the platform, on the upper layer's ground.
    MapObject *player = walk.Player();
    MapObject_SetTilePositionAndDirection(player, kPlatformX - 1, 2 * kPlatformY, kPlatformZ, 3);
    for (int i = 0; i < 10; ++i) {
        walk.Frame();
    }
    std::printf("start %d %d %d on map %d\n", player->x, player->y / 2, player->z, walk.field->location->mapId);
    int frames = 0;
    while (!FieldSystem_HasTask(walk.field) && frames < 40) {
        walk.Frame({ SIM_BUTTON_RIGHT });
        ++frames;
    }
    const TornWorldRideWork *work = TornWorld_GetRideWork(system);
    std::printf("ride started %d at %d %d %d\n", FieldSystem_HasTask(walk.field) ? 1 : 0, player->x, player->y / 2,
        player->z);
    int shake = 0;
    int moving = 0;
    int failures = 0;
    const s32 top = player->position.y;
    std::string loads;
    u16 loadedBlocks = 0;
    for (frames = 0; frames < 400 && FieldSystem_HasTask(walk.field); ++frames) {
        const u16 before = work->step;
        if (before == TORN_WORLD_RIDE_TO_SWITCH && moving == 63) {
            // The 64th moving frame starts the transition: its picture.
            failures += walk.Compare(__FILE__, "torn_world_ride_transition.png") != 0;
        } else {
            walk.Frame();
        }
        // The transition's block loads: one a frame, each noted with the moving frame it came in.
        if (system->transition.kind == 2 && system->transition.counter != loadedBlocks) {
            loads += test::Numbered(" ", system->transition.counter) + test::Numbered("@", moving + 1);
            loadedBlocks = system->transition.counter;
        }
        shake += before == TORN_WORLD_RIDE_SHAKE ? 1 : 0;
        moving += before == TORN_WORLD_RIDE_TO_SWITCH || before == TORN_WORLD_RIDE_TO_END ? 1 : 0;
        if (before == TORN_WORLD_RIDE_TO_SWITCH && work->step == TORN_WORLD_RIDE_TO_END) {
            std::printf("switch after %d moving frames, %d tiles down\n", moving, (top - player->position.y) >> 16);
        }
    }
    std::printf("shake %d, moving %d\n", shake, moving);
    std::printf("blocks loaded at%s\n", loads.c_str());
    for (int i = 0; i < 20; ++i) {
        walk.Frame();
    }
    std::printf("landed %d %d %d on map %d\n", player->x, player->y / 2, player->z, walk.field->location->mapId);
    std::printf("saved hide flags %06x, the layer's %06x\n", TornWorld_GetSavedLayerObjectFlags(system),
        system->objectLists[0].flags);
    std::printf("next layer %u drawn %u\n", system->nextTerrain.mapId, system->nextTerrain.drawn);
    failures += walk.Compare(__FILE__, "torn_world_ride_landed.png") != 0;
    std::printf("failures %d\n", failures);
    std::fflush(stdout);
    walk.Close();
    return failures;
}

TEST(TornWorldRideScreenshot, ThePlayerRidesPlatformZeroFrom573DownTo574)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(RunRide, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    const std::string &out = child.output;
    EXPECT_NE(out.find("ride started 1 at 40 289 54\n"), std::string::npos) << out;
    EXPECT_NE(out.find("switch after 64 moving frames, 16 tiles down\n"), std::string::npos) << out;
    EXPECT_NE(out.find("shake 22, moving 128\n"), std::string::npos) << out;
    // The transition started in the 64th moving frame loads 574's next layer a block a frame.
    EXPECT_NE(out.find("blocks loaded at 1@66 2@67 3@68 4@69\n"), std::string::npos) << out;
    EXPECT_NE(out.find("landed 40 257 54 on map 574\n"), std::string::npos) << out;
    // 574's file starts its pieces with the word 0x2: its list hides the inverse.
    EXPECT_NE(out.find("saved hide flags fffffd, the layer's fffffd\n"), std::string::npos) << out;
    EXPECT_NE(out.find("next layer 575 drawn 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("set up at 39 289 54\n"), std::string::npos) << out;
}

} // namespace
