// Kind 1 in the real window on a synthetic map: the player walks onto
// switch 239 and its script (command 368) raises the platform from 32.0 to
// 64.0, one unit a frame once the switch animations have played; the
// picture shows the raised platform. A 0x58 tile then opens only at 64.0.
#include "game/field/map/map_gimmick.h"
#include "game/field/map/map_props.h"
#include "game/field/map/terrain_heights.h"
#include "game/field/player/player_step.h"
#include "game/field_events/gimmicks/level_switches.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/scripts/engine/script_manager.h"
#include "game/system/frame/system.h"
#include "os/os_irq.h"
#include "sim/sim_frame_state.h"
#include "sim/sim_host.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/geometry_fixture.h"
#include "support/gimmick_builder.h"
#include "support/gimmick_field.h"
#include "support/golden_screenshot.h"
#include "support/script_builder.h"
#include "support/temp_dir.h"
#include "support/window_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Home's scripts 1-99 end at once; script 100 presses the switch.
std::vector<u8> SwitchScript()
{
    // The 99 entries are opened without an op of their own, so the single End after the loop
    // serves them all. The next entry is therefore number 100, the id the test starts.
    test::ScriptBuilder b;
    for (int i = 0; i < 99; ++i) {
        b.Script();
    }
    b.Op(test::ScriptOp::End);
    b.Script().Op(test::ScriptOp::PressGimmickSwitch).Op(test::ScriptOp::End);
    return b.Build();
}

struct SwitchWindow : test::InWindow<test::GimmickField> {
    bool Open()
    {
        OpenWindow();
        test::FieldDataTree tree = test::LevelSwitchesTree();
        // The script member is replaced before the tree is handed to the field, so the map starts
        // with script 100 already in place.
        test::PlaceMember(tree.scripts, 0, SwitchScript());
        return StartInWindow(tree);
    }

    int CompareBoth(const char *name) { return this->Compare(__FILE__, name); }

    s32 PlatformY()
    {
        const MapProp *platform = MapProp_FindByModelId(static_cast<MapProp *>(field->mapProps), 242);
        // Returns -1 when the platform prop is missing, which cannot be confused with 0, the
        // height of the lowest level.
        return platform != nullptr ? platform->position.y : -1;
    }

    // Asks about the 0x58 tile, two to the right of the first level tile. An undecided answer
    // counts as open here, because the gimmick then leaves the tile to the terrain.
    int Blocked(s32 height)
    {
        int blocked = 0;
        const int decided =
            MapGimmick_CheckCollision(field, test::kLevelTileX + 2, test::kLevelTileZ, height, &blocked);
        return decided != 0 && blocked != 0 ? 1 : 0;
    }
};

TEST(LevelSwitchesScreenshot, Switch239RaisesThePlatformTo64In32FramesAndThe58TileOpensThere)
{
    test::TempDir dir;
    // The walk runs in a child process, so its results come back only as printed lines and an exit
    // code, and the parent does the expectations.
    test::ChildResult child = test::ForkRun([] {
        test::FieldOverlayScope overlays;
        SwitchWindow walk;
        if (!walk.Open()) {
            // 90 keeps a failed start apart from 1, the exit code of a picture that does not
            // match.
            return 90;
        }
        walk.RunUntilOpen(60);
        walk.ReopenWith(1, [](u8 *data) { data[0] = 1; });
        walk.PutPlayer(test::kSwitchTileX[0], test::kSwitchTileZ + 1);
        for (int i = 0; i < 3; ++i) {
            walk.Frame();
        }
        int frames = 0;
        // The player starts one tile below the switch, so holding up lowers z by one. The limit of
        // 40 frames ends the loop if the way is blocked, and the printed position then gives it
        // away.
        while (walk.Player()->z != test::kSwitchTileZ && frames < 40) {
            walk.Frame({ SIM_BUTTON_UP });
            ++frames;
        }
        walk.RunUntilOpen(20);
        std::printf("on the switch %d %d\n", walk.Player()->x, walk.Player()->z);
        std::printf("before: y %d, 0x58 blocked %d\n", walk.PlatformY(), walk.Blocked(walk.PlatformY()));
        ScriptManager_Start(walk.field, 100, nullptr);
        int waiting = 0;
        int moving = 0;
        s32 last = walk.PlatformY();
        // Still frames count as waiting only until the first movement, and later ones are not
        // counted at all. The task's end stops the loop, with 200 frames as the limit.
        for (frames = 0; frames < 200 && FieldSystem_HasTask(walk.field); ++frames) {
            walk.Frame();
            const s32 y = walk.PlatformY();
            if (y != last) {
                ++moving;
            } else if (moving == 0) {
                ++waiting;
            }
            last = y;
        }
        std::printf("level %d, y %d after %d frames moving\n", walk.Data()[0], last, moving);
        // Prints a yes or no instead of the count, so the parent's exact text match does not
        // depend on the precise length of the animations.
        std::printf("waited %d\n", waiting >= 7 ? 1 : 0);
        std::printf("after: 0x58 blocked at 64.0 %d, at 32.0 %d\n", walk.Blocked(0x40000), walk.Blocked(0x20000));
        const int failures = walk.CompareBoth("level_switches_raised.png") != 0;
        std::printf("failures %d\n", failures);
        // Writes out buffered text before the child ends, since the parent judges the run by it.
        std::fflush(stdout);
        walk.Close();
        return failures;
    }, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    const std::string &out = child.output;
    EXPECT_NE(out.find("on the switch 12 12\n"), std::string::npos) << out;
    EXPECT_NE(out.find("before: y 131072, 0x58 blocked 1\n"), std::string::npos) << out;
    // Heights are printed as raw fixed-point values: 262144 is 64.0 and the start, 131072, is
    // 32.0. The difference of 32.0 at 4096 a frame gives the 32 moving frames.
    EXPECT_NE(out.find("level 2, y 262144 after 32 frames moving\n"), std::string::npos) << out;
    EXPECT_NE(out.find("waited 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("after: 0x58 blocked at 64.0 0, at 32.0 1\n"), std::string::npos) << out;
}

} // namespace
