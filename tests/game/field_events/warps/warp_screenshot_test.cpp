// A door warp and the way back in the real window, on two synthetic maps:
// home outdoors with its door building, and the building inside. Walking
// up into the door plays warp kind 1 (the door opens, the player walks in,
// the screens fade out); a picture when the fade has covered 3 of its 6
// divisions and one after the arrival inside. Walking out over the exit
// mat plays kind 0, and the arrival on the door tile walks the player out
// through the door.
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/save/field_save_state.h"
#include "game/field_events/tasks/field_task.h"
#include "game/field_events/warps/warp_transition.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/system/frame/system.h"
#include "gx/gx_display.h"
#include "os/os_irq.h"
#include "reg/reg_display.h"
#include "sim/sim_frame_state.h"
#include "sim/sim_host.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/geometry_fixture.h"
#include "support/golden_screenshot.h"
#include "support/temp_dir.h"
#include "support/walk_field.h"
#include "support/warp_maps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<u32> sSounds;

struct WarpWalk : test::WalkField {
    bool Open()
    {
        test::ResetGeometry();
        test::OpenCaptureWindow();
        SIM_SetUpRenderer(SIM_GetRenderProgram());
        afterFrame = [] {
            Render3D_ProcessSwapRequest();
            SIM_RunHostFrame();
            SIM_EndVBlank();
            VBlank_RunCallback();
        };
        if (!Start(test::WarpMapsTree())) {
            return false;
        }
        OS_SetIrqHandler(OS_IRQ_VBLANK, System_VBlankHandler);
        FieldSound_SetObserver([](u32 effect) { sSounds.push_back(effect); });
        return true;
    }

    u32 Kind() const
    {
        return field->task != nullptr ? static_cast<const WarpTransitionWork *>(field->task->env)->kind : 99;
    }

    s32 MainBrightness() const { return GX_DecodeMasterBrightness(&DisplayRegisters.main.master_bright); }

    int CompareBoth(const char *name) { return test::CompareEachCompositorWithGolden([&] { Frame(); }, __FILE__, name); }
};

TEST(WarpScreenshot, UpIntoTheDoorPlaysKindOneAndOutOverTheMatKindZeroWithTheDoorExit)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] {
        test::FieldOverlayScope overlays;
        WarpWalk walk;
        if (!walk.Open()) {
            return 90;
        }
        walk.RunUntilOpen(60);
        walk.Frame();
        int failures = 0;

        int frames = 0;
        while (!FieldSystem_HasTask(walk.field) && frames < 30) {
            walk.Frame({ SIM_BUTTON_UP });
            ++frames;
        }
        std::printf("in: kind %u\n", walk.Kind());
        // Through the door until the fade out has covered 3 of 6 divisions.
        bool pictured = false;
        std::vector<s32> levels;
        for (frames = 0; frames < 200 && walk.field->location->mapId == 415 && !pictured; ++frames) {
            const test::CompositorPictures pictures = test::CaptureFrameWithEachCompositor([&] { walk.Frame(); });
            const s32 level = walk.MainBrightness();
            const bool changed = levels.empty() || levels.back() != level;
            if (changed) {
                levels.push_back(level);
            }
            // Full brightness, then one level per division.
            if (changed && levels.size() == 4 && levels.front() == 0) {
                failures += test::CompareEachWithGolden(pictures, test::GoldenPath(__FILE__, "door_fade_half.png")) != 0;
                pictured = true;
            }
        }
        std::printf("levels");
        for (s32 level : levels) {
            std::printf(" %d", level);
        }
        std::printf("\npictured %d\n", pictured ? 1 : 0);
        walk.RunUntilOpen(200);
        PlayerAvatar *avatar = walk.Avatar();
        std::printf("inside map %d at %d %d\n", walk.field->location->mapId, PlayerAvatar_GetX(avatar),
            PlayerAvatar_GetZ(avatar));
        failures += walk.CompareBoth("warp_arrived.png") != 0;

        sSounds.clear();
        frames = 0;
        while (!FieldSystem_HasTask(walk.field) && frames < 40) {
            walk.Frame({ SIM_BUTTON_DOWN });
            ++frames;
        }
        std::printf("out: kind %u\n", walk.Kind());
        MapObject *player = nullptr;
        bool hiddenOnDoor = false;
        for (frames = 0; frames < 300 && (FieldSystem_HasTask(walk.field) || !FieldSystem_IsMapActive(walk.field));
             ++frames) {
            walk.Frame();
            if (walk.field->location->mapId == 415 && walk.Avatar() != nullptr) {
                player = PlayerAvatar_GetMapObject(walk.Avatar());
                hiddenOnDoor = hiddenOnDoor || (player->z == test::kWarpDoorZ && (player->status & MAP_OBJECT_HIDDEN));
            }
        }
        avatar = walk.Avatar();
        std::printf("outside map %d at %d %d hidden on the door %d\n", walk.field->location->mapId,
            PlayerAvatar_GetX(avatar), PlayerAvatar_GetZ(avatar), hiddenOnDoor ? 1 : 0);
        std::printf("sounds");
        for (u32 s : sSounds) {
            std::printf(" %u", s);
        }
        std::printf("\nfailures %d\n", failures);
        std::fflush(stdout);
        FieldSound_SetObserver(nullptr);
        walk.Close();
        return failures;
    }, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    const std::string &out = child.output;
    EXPECT_NE(out.find("in: kind 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("pictured 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("levels 0 -2 -5 -7\n"), std::string::npos) << out;
    EXPECT_NE(out.find("inside map 411 at 12 20\n"), std::string::npos) << out;
    EXPECT_NE(out.find("out: kind 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("outside map 415 at 4 6 hidden on the door 1\n"), std::string::npos) << out;
    // The leave sound, then door 66 (sound kind 0) opening and closing.
    EXPECT_NE(out.find("sounds 1539 1541 1543\n"), std::string::npos) << out;
}

} // namespace
