// The first overworld picture in the real window: home (map 415) of a
// synthetic data tree with the player and the people of its object events,
// made by the map process over its four init frames and drawn under the
// field camera; then the map is left for a child application and made
// again, which shows the same picture.
#include "game/field/objects/map_object.h"
#include "game/field/objects/movement_action.h"
#include "game/field/objects/movement_script.h"
#include "game/system/memory/process.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/home_window.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

struct Home : test::HomeWindow {
    int Compare(const char *name) { return HomeWindow::Compare(test::GoldenPath(__FILE__, name)); }
};

// A child application of a few frames in place of the map.
const ProcessTemplate kStandIn = { [](Process *, u32 *) { return 1; },
    [](Process *, u32 *state) { return ++*state == 3 ? 1 : 0; }, [](Process *, u32 *) { return 1; }, -1 };

TEST(FieldMapScreenshot, HomeAfterTheFourInitFramesAndAgainAfterAChildApplication)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] {
        test::FieldOverlayScope overlays;
        Home home;
        home.Open();
        std::printf("init frames %d\n", home.OpenMap());
        std::printf("figures %u\n",
            MapObjectManager_GetCount(static_cast<MapObjectManager *>(home.field.mapObjectManager)));
        home.Frame();
        int failures = home.Compare("home.png") != 0;

        // The child waits for the map to end; the map's exit takes its three steps.
        FieldSystem_StartChildProcess(&home.field, &kStandIn, nullptr);
        int exitFrames = 0;
        while (FieldSystem_IsMapProcessRunning(&home.field) && exitFrames < 20) {
            home.Frame();
            ++exitFrames;
        }
        std::printf("frames until the map is gone %d\n", exitFrames);
        int childFrames = 0;
        while (FieldSystem_IsChildProcessRunning(&home.field) && childFrames < 20) {
            home.Frame();
            ++childFrames;
        }
        std::printf("init frames again %d\n", home.OpenMap());
        home.Frame();
        failures += home.Compare("home.png") != 0;
        std::printf("failures %d\n", failures);
        std::fflush(stdout);
        return failures;
    }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("init frames 4\n"), std::string::npos) << child.output;
    // The player and home's two people.
    EXPECT_NE(child.output.find("figures 3\n"), std::string::npos) << child.output;
    // The main step's end, then at least three exit steps.
    EXPECT_NE(child.output.find("frames until the map is gone 4\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("init frames again 4\n"), std::string::npos) << child.output;
}

// Home's first person (local id 1, on tile (2, 3)) walks three tiles down
// by a movement script; the picture after the walk shows it on (2, 6).
TEST(FieldMapScreenshot, APersonWalksThreeTilesDownByAMovementScript)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] {
        test::FieldOverlayScope overlays;
        Home home;
        home.Open();
        std::printf("init frames %d\n", home.OpenMap());
        home.Frame();
        auto *manager = static_cast<MapObjectManager *>(home.field.mapObjectManager);
        MapObject *person = MapObjectManager_FindByLocalId(manager, 1);
        if (person == nullptr) {
            std::printf("no person\n");
            return 1;
        }
        std::printf("from %d %d\n", person->x, person->z);
        const MovementScriptCommand script[] = { { MOVEMENT_ACTION_WALK_NORMAL_UP + 1, 3 },
            { MOVEMENT_ACTION_END, 0 } };
        SysTask *task = MovementScript_Start(person, script, script + 2);
        int frames = 0;
        while (task != nullptr && !MovementScript_IsDone(task) && frames < 120) {
            home.Frame();
            ++frames;
        }
        std::printf("script done %d\n", task != nullptr && MovementScript_IsDone(task) ? 1 : 0);
        MovementScript_End(task);
        std::printf("to %d %d\n", person->x, person->z);
        home.Frame();
        const int failures = home.Compare("home_person_walked.png") != 0;
        std::printf("failures %d\n", failures);
        std::fflush(stdout);
        return failures;
    }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("from 2 3\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("script done 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("to 2 6\n"), std::string::npos) << child.output;
}

} // namespace
