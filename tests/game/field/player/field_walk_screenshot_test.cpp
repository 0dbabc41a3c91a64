// The walk by keys in the real window: home with the player at its start,
// then after holding right for four tiles and bumping into the wall, then
// on the second map after stepping onto the warp tile. The position is
// printed frame by frame and checked: 16 frames a tile with the speed fix.
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/save/field_save_state.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/system/frame/system.h"
#include "os/os_irq.h"
#include "sim/sim_frame_state.h"
#include "sim/sim_host.h"
#include "support/display_hardware.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/geometry_fixture.h"
#include "support/golden_screenshot.h"
#include "support/temp_dir.h"
#include "support/window_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

struct WindowWalk : test::WindowWalkField {
    bool Open()
    {
        OpenWindow();
        if (!StartInWindow()) {
            return false;
        }
        return true;
    }

    int Compare(const char *name) { return test::WindowWalkField::Compare(__FILE__, name); }

    MapObject *Player() const
    {
        return PlayerAvatar_GetMapObject(Avatar());
    }
};

TEST(FieldWalkScreenshot, FourTilesRightABumpAndTheWarpToTheSecondMap)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] {
        test::FieldOverlayScope overlays;
        WindowWalk walk;
        if (!walk.Open()) {
            return 90;
        }
        std::printf("opening frames %d\n", walk.RunUntilOpen(60));
        int failures = walk.Compare("walk_start.png") != 0;

        MapObject *player = walk.Player();
        int frames = 0;
        while (frames < 100 && !(player->x == 8 && PlayerAvatar_IsFree(walk.Avatar()))) {
            walk.Frame({ SIM_BUTTON_RIGHT });
            std::printf("frame %d x %d position %d\n", frames, player->x, player->position.x);
            frames++;
        }
        // Into the wall: the bump leaves the player where it is.
        for (int i = 0; i < 24; i++) {
            walk.Frame({ SIM_BUTTON_RIGHT });
        }
        std::printf("after the wall x %d z %d position %d\n", player->x, player->z, player->position.x);
        failures += walk.Compare("walk_after_four_tiles.png") != 0;

        frames = 0;
        while (!FieldSystem_HasTask(walk.field) && frames < 60) {
            walk.Frame({ SIM_BUTTON_DOWN });
            frames++;
        }
        std::printf("warp started %d\n", FieldSystem_HasTask(walk.field) ? 1 : 0);
        walk.RunUntilOpen(120);
        walk.Frame();
        const Location *current = FieldSaveState_GetCurrentLocation(SaveData_GetFieldSaveState(walk.save));
        std::printf("arrived map %d x %d z %d\n", current->mapId, PlayerAvatar_GetX(walk.Avatar()),
            PlayerAvatar_GetZ(walk.Avatar()));
        failures += walk.Compare("walk_arrival.png") != 0;
        std::printf("failures %d\n", failures);
        std::fflush(stdout);
        walk.Close();
        return failures;
    }, 180);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // The first right press turns; from then on 4096 units a frame.
    for (int i = 0; i < 64; i++) {
        const std::string line = "x " + std::to_string(5 + i / 16) + " position "
            + std::to_string(4 * 0x10000 + 0x8000 + (i + 1) * 0x1000) + "\n";
        EXPECT_NE(child.output.find(line), std::string::npos) << line << child.output;
    }
    EXPECT_NE(child.output.find("after the wall x 8 z 6 position 557056\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("warp started 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("arrived map 411 x 12 z 20\n"), std::string::npos) << child.output;
}

} // namespace
