// A trainer who sees the player, in the real window: at home (map 415) a
// trainer stands on (6, 7) facing left, two tiles beside the tile below the
// player. The player steps down onto (4, 7); the step's sight check starts
// the encounter script 3928 with the trainer (the start hook reports it);
// the approach then walks the trainer next to the player, who turns to it,
// and the picture is compared with its golden.
#include "game/data/trainers/trainer_data.h"
#include "game/field/battles/trainer_sight.h"
#include "game/field/objects/map_object.h"
#include "game/field/objects/movement_action.h"
#include "game/field/player/player_avatar.h"
#include "game/scripts/engine/script_manager.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/game_data_builder.h"
#include "support/home_window.h"
#include "support/temp_dir.h"
#include "support/trainer_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr s32 kDown = 1;
constexpr s32 kLeft = 2;

// The test looks for this exact text in the child's output, so the format must change together
// with the expectation. A start without a target prints 0.
void ReportStart(u16 scriptId, MapObject *target)
{
    std::printf("script %u target %u\n", scriptId, target != nullptr ? target->localId : 0u);
}

// Takes a bare file name and hides the base's Compare, so that the golden is found relative to
// this test.
struct Home : test::HomeWindow {
    int Compare(const char *name) { return HomeWindow::Compare(test::GoldenPath(__FILE__, name)); }
};

// Runs in a forked child and reports only through printed lines and its return value; an assertion
// made here would not reach the parent test.
int RunDemonstration()
{
    // Declared before the window, so the overlays are released after it.
    test::FieldOverlayScope overlays;
    Home home;
    home.Open();
    // Blank trainer records, enough for the sight check to read the trainer's data.
    test::WriteGameArchive(TRAINER_ARCHIVE_DATA, std::vector<test::Bytes>(4, test::TrainerRecord({})));
    auto *manager = static_cast<MapObjectManager *>(home.field.mapObjectManager);
    ObjectEvent event {};
    event.localId = 7;
    event.graphicsId = 1;
    event.trainerType = 1;
    // The object's own script number; the encounter that the sight check starts is 3928, so the
    // two cannot be confused in the output.
    event.scriptId = 3001;
    event.direction = kLeft;
    event.data[0] = 3;
    event.rangeX = -1;
    event.rangeZ = -1;
    event.x = 6;
    event.z = 7;
    MapObject *trainer = MapObjectManager_AddFromEvent(manager, &event, LOCATION_HOME.mapId);
    std::printf("init frames %d\n", home.OpenMap());
    home.Frame();
    PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(&home.field);
    MapObject *player = PlayerAvatar_GetMapObject(avatar);
    std::printf("player %d %d\n", player->x, player->z);
    // The player is still on row 6 and the trainer looks along row 7, so this has to print 0.
    // Otherwise the later result would not prove that the step brought them into line.
    std::printf("seen before the step %d\n", FieldSystem_CheckTrainerSight(&home.field, 1));

    MapObject_StartMovementAction(player, MovementAction_ForDirection(kDown, MOVEMENT_ACTION_WALK_NORMAL_UP));
    int frames = 0;
    // Bounded, so that a step that never ends shows up as a wrong position and not as a hang.
    while (!MapObject_IsMovementActionDone(player) && frames < 40) {
        home.Frame();
        ++frames;
    }
    // The finished action is closed before the approach, which gives the player a new one for the
    // turn.
    MapObject_EndMovementAction(player);
    std::printf("stepped to %d %d\n", player->x, player->z);

    // Set around this one check only, so that no other script start adds a line.
    ScriptManager_SetStartHook(ReportStart);
    const int seen = FieldSystem_CheckTrainerSight(&home.field, 1);
    ScriptManager_SetStartHook(nullptr);
    // Read before the script run is ended, since these fields belong to it. The trainer at x 6 and
    // the player at x 4 give distance 2, and the direction is 2, left.
    const u32 distance = *static_cast<u32 *>(ScriptManager_GetField(&home.field, SCRIPT_FIELD_TRAINER0));
    const u32 direction = *static_cast<u32 *>(ScriptManager_GetField(&home.field, SCRIPT_FIELD_TRAINER0 + 1));
    std::printf("seen %d distance %u direction %u\n", seen, distance, direction);
    // The script's own run is not part of this picture.
    FieldSystem_EndScriptRun(&home.field);

    // Distance and direction come straight from the sight check, so the two parts are tested
    // working together.
    SysTask *approach = TrainerApproach_Start(&home.field, trainer, avatar, static_cast<s32>(direction),
        static_cast<s32>(distance), 0, TRAINER_ENCOUNTER_SINGLE, 0);
    frames = 0;
    // The task pointer is tested first because a missing task also counts as done, which would
    // hide a failed start.
    while (approach != nullptr && !TrainerApproach_IsDone(approach) && frames < 200) {
        home.Frame();
        ++frames;
    }
    std::printf("approach done %d after %d frames\n", approach != nullptr && TrainerApproach_IsDone(approach), frames);
    TrainerApproach_End(approach);
    std::printf("trainer %d %d facing %d, player facing %d\n", trainer->x, trainer->z, trainer->facingDirection,
        player->facingDirection);
    // One more frame draws the final positions before the picture is taken.
    home.Frame();
    const int failures = home.Compare("trainer_approached.png") != 0;
    std::printf("failures %d\n", failures);
    // Output to a pipe is buffered, so it is flushed to make sure the parent gets the last lines.
    std::fflush(stdout);
    return failures;
}

TEST(TrainerSightScreenshot, ATrainerSeesThePlayerAfterAStepAndWalksUpToIt)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(RunDemonstration, 120);
    // Each check prints the child's output on failure, as that is the only trace of what happened
    // there.
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("player 4 6\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("seen before the step 0\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("stepped to 4 7\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("script 3928 target 7\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("seen 1 distance 2 direction 2\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("approach done 1"), std::string::npos) << child.output;
    // Distance 2 means one step, from x 6 to x 5. The trainer still faces left, and the player at
    // x 4 has turned right to it.
    EXPECT_NE(child.output.find("trainer 5 7 facing 2, player facing 3\n"), std::string::npos) << child.output;
}

} // namespace
