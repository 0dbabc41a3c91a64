// The figures' effects in the real window, by keys and the field's own
// flows, with the full effect archive (headless mesa under xvfb):
// - home's floor with sand (0x21) on (4, 7) and (4, 8) and grass (2) on
//   (4, 9): the player walks down from (4, 6) by the held key into the
//   grass (six frames into that step), two footprints on the sand behind;
// - the player started riding on (6, 8), a current tile (0x63) to the
//   left, facing left: the mount under the player and the arrow on the tile
//   ahead;
// The effects' models are coloured squares (FigureEffectMembers).
// - the trainer of the sight demonstration, once it has seen the player,
//   at the top of its exclamation icon's arc (the third and fourth updates,
//   both 12.0 up).
#include "game/data/trainers/trainer_data.h"
#include "game/field/battles/trainer_sight.h"
#include "game/field/objects/map_object.h"
#include "game/field/objects/movement_action.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_forms.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/kinds/emote_effects.h"
#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/field_effects/kinds/field_effects.h"
#include "game/graphics/object_pool.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/scripts/engine/script_manager.h"
#include "game/system/frame/clock.h"
#include "game/system/frame/system.h"
#include "os/os_irq.h"
#include "sim/sim_frame_state.h"
#include "sim/sim_host.h"
#include "support/display_hardware.h"
#include "support/encounter_builder.h"
#include "support/field_effect_archive.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/game_data_builder.h"
#include "support/golden_screenshot.h"
#include "support/grass_field.h"
#include "support/home_window.h"
#include "support/host_clock.h"
#include "support/land_data_builder.h"
#include "support/temp_dir.h"
#include "support/trainer_builder.h"
#include "support/window_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr s32 kLeft = 2;
constexpr s32 kGrassZ = 9;

struct FigureWalk : test::WindowWalkField {
    bool Open(const test::FieldDataTree &tree)
    {
        OpenWindow();
        if (!StartInWindow(tree)) {
            return false;
        }
        return true;
    }
};

// The full archive with the figures' effects drawn as coloured squares that
// stand clear of the ground: footprints yellow and grass dark green, both
// wider than a figure, the mount cyan and wider than its rider, the arrow
// green, the exclamation icon orange.
std::vector<std::vector<u8>> FigureEffectMembers()
{
    std::vector<std::vector<u8>> members = test::FieldEffectArchiveMembers();
    for (u32 member = 59; member <= 62; member++) {
        members[member] = test::ColouredSquareModel(6, 10 * 4096, 0x03FF);
    }
    members[83] = test::ColouredSquareModel(6, 3 * 4096, 0x0200);
    members[84] = members[83];
    members[80] = test::ColouredSquareModel(4, 2 * 4096, 0x03E0);
    members[81] = test::ColouredSquareModel(12, 6 * 4096, 0x7FE0);
    members[85] = test::ColouredSquareModel(6, 4 * 4096, 0x01DF);
    return members;
}

// A fixed midday: the shadows' strength follows the time of day.
void SetNoon(test::HostClock &clock)
{
    clock.SetUtc(2008, 9, 28, 12, 0, 0);
    Clock_Init();
}

// Home's walk tree without encounters, its floor's tiles given behaviours.
test::FieldDataTree FloorTree(const std::vector<std::pair<s32, u16>> &tiles)
{
    test::FieldDataTree tree = test::GrassFieldDataTree();
    tree.encounters = { test::BuildEncounterTable(test::EncounterTableParts {}) };
    test::LandDataParts floor = test::CheckeredFloor();
    floor.heights = test::FlatHeightSection(8 * 4096);
    for (const auto &[index, behavior] : tiles) {
        floor.attributes[index] = behavior;
    }
    tree.landData[10] = test::BuildLandData(floor);
    tree.fieldEffects = FigureEffectMembers();
    return tree;
}

u32 CountLogged(u32 kind)
{
    u32 count = 0;
    for (u32 n = 0; n < FieldEffect_GetLogCount(); n++) {
        count += FieldEffect_GetLogEntry(n)->kind == kind ? 1 : 0;
    }
    return count;
}

int RunFootprints()
{
    test::FieldOverlayScope overlays;
    test::HostClock clock { "UTC0" };
    SetNoon(clock);
    FigureWalk walk;
    if (!walk.Open(FloorTree({ { 7 * 32 + 4, 0x21 }, { 8 * 32 + 4, 0x21 }, { kGrassZ * 32 + 4, 2 } }))) {
        return 90;
    }
    walk.RunUntilOpen(60);
    MapObject *player = PlayerAvatar_GetMapObject(walk.Avatar());
    int frames = 0;
    for (; frames < 200 && player->z < kGrassZ; frames++) {
        walk.Frame({ SIM_BUTTON_DOWN });
    }
    // Into the step onto the grass: the first footprint is one step old.
    for (int n = 0; n < 6; n++) {
        walk.Frame();
    }
    std::printf("player %d %d, tracks %u, grass %u\n", player->x, player->z, CountLogged(FIELD_EFFECT_TRACKS),
        CountLogged(FIELD_EFFECT_GRASS));
    const int failures = walk.CompareStillFrame(__FILE__, "footprints_into_grass.png") != 0;
    std::printf("failures %d\n", failures);
    std::fflush(stdout);
    walk.Close();
    return failures;
}

TEST(FigureEffectsScreenshot, TwoFootprintsOnTheSandBehindThePlayerInTheGrass)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(RunFootprints, 180);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("player 4 9, tracks 2, grass"), std::string::npos) << child.output;
}

int RunMountOnCurrent()
{
    test::FieldOverlayScope overlays;
    test::HostClock clock { "UTC0" };
    SetNoon(clock);
    FigureWalk walk;
    walk.prepare = [](SaveData *save) {
        FieldSaveState *state = SaveData_GetFieldSaveState(save);
        Location_Set(FieldSaveState_GetCurrentLocation(state), 415, -1, 6, 8, kLeft);
    };
    if (!walk.Open(FloorTree({ { 8 * 32 + 6, 0x63 } }))) {
        return 90;
    }
    walk.RunUntilOpen(60);
    PlayerAvatar *avatar = walk.Avatar();
    // Riding starts with the form's request, as the field's own flows ask.
    PlayerAvatar_SetRequests(avatar, 0x4);
    PlayerAvatar_ApplyStateRequests(avatar);
    MapObject *player = PlayerAvatar_GetMapObject(avatar);
    auto *mount = static_cast<PoolObject *>(PlayerAvatar_GetSurfBlob(avatar));
    walk.Frame();
    std::printf("player %d %d facing %d form %u, mount %d\n", player->x, player->z, PlayerAvatar_GetDirection(avatar),
        PlayerAvatar_GetForm(avatar), mount != nullptr ? MountEffect_IsAttached(mount) : -1);
    // Into the bob and the arrow's first hop.
    for (int n = 0; n < 20; n++) {
        walk.Frame();
    }
    const int failures = walk.CompareStillFrame(__FILE__, "mount_on_current.png") != 0;
    std::printf("failures %d\n", failures);
    std::fflush(stdout);
    walk.Close();
    return failures;
}

TEST(FigureEffectsScreenshot, APlayerStartedRidingOnACurrentShowsTheMountAndTheArrow)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(RunMountOnCurrent, 180);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("player 6 8 facing 2 form 2, mount 1\n"), std::string::npos) << child.output;
}

struct Home : test::HomeWindow {
    int Compare(const char *name) { return HomeWindow::Compare(test::GoldenPath(__FILE__, name)); }
};

int RunTrainerEmote()
{
    test::FieldOverlayScope overlays;
    test::HostClock clock { "UTC0" };
    SetNoon(clock);
    Home home;
    home.Open();
    test::FieldDataTree tree = test::HomeFieldDataTree();
    tree.fieldEffects = FigureEffectMembers();
    test::WriteFieldDataTree(tree);
    test::WriteGameArchive(TRAINER_ARCHIVE_DATA, std::vector<test::Bytes>(4, test::TrainerRecord({})));
    auto *manager = static_cast<MapObjectManager *>(home.field.mapObjectManager);
    ObjectEvent event {};
    event.localId = 7;
    event.graphicsId = 1;
    event.trainerType = 1;
    event.scriptId = 3001;
    event.direction = kLeft;
    event.data[0] = 3;
    event.rangeX = -1;
    event.rangeZ = -1;
    event.x = 6;
    event.z = 7;
    MapObject *trainer = MapObjectManager_AddFromEvent(manager, &event, LOCATION_HOME.mapId);
    home.OpenMap();
    home.Frame();
    PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(&home.field);
    MapObject *player = PlayerAvatar_GetMapObject(avatar);
    MapObject_StartMovementAction(player, MovementAction_ForDirection(1, MOVEMENT_ACTION_WALK_NORMAL_UP));
    for (int frames = 0; !MapObject_IsMovementActionDone(player) && frames < 40; frames++) {
        home.Frame();
    }
    MapObject_EndMovementAction(player);
    const int seen = FieldSystem_CheckTrainerSight(&home.field, 1);
    FieldSystem_EndScriptRun(&home.field);
    // The icon the approach opens with, made here so that its updates are
    // counted from a known frame.
    PoolObject *icon = FieldEffect_AddEmote(trainer, 0, 1, 0);
    if (icon == nullptr || EmoteEffect_GetActor(icon) == nullptr) {
        std::printf("no icon\n");
        return 1;
    }
    // A frame shows where the last one's update put the icon: the two
    // captured frames show updates 3 and 4.
    home.Frame();
    home.Frame();
    home.Frame();
    std::printf("seen %d, icon %d up over %d %d\n", seen, EmoteEffect_GetOffsetY(icon) >> 12, trainer->x, trainer->z);
    const int failures = home.Compare("trainer_exclamation.png") != 0;
    std::printf("failures %d\n", failures);
    std::fflush(stdout);
    return failures;
}

TEST(FigureEffectsScreenshot, TheTrainerWhoSeesThePlayerShowsItsIconAtTheTopOfTheArc)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(RunTrainerEmote, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("seen 1, icon 12 up"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("over 6 7\n"), std::string::npos) << child.output;
}

} // namespace
