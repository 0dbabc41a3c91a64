// Buildings in the real window: home with its area's map textures on the
// ground and the props of its land block (the house drawn pair by pair
// through the material-shape table, the door buildings whole), then the
// walk up into the door by keys: the door opens (its sound by its kind),
// a picture at the frame it stands open, the player walks in, the door
// closes and the warp takes the player to the second map.
#include "game/field/map/building_animation.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/save/field_save_state.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/system/frame/system.h"
#include "os/os_irq.h"
#include "sim/sim_frame_state.h"
#include "sim/sim_host.h"
#include "support/building_builder.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/geometry_fixture.h"
#include "support/golden_screenshot.h"
#include "support/temp_dir.h"
#include "support/walk_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<u32> sSounds;

struct BuildingWalk : test::WalkField {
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
        if (!Start(test::WalkWithBuildingsTree())) {
            return false;
        }
        // The interrupt list (texture uploads) runs in the V-blank.
        OS_SetIrqHandler(OS_IRQ_VBLANK, System_VBlankHandler);
        FieldSound_SetObserver([](u32 effect) { sSounds.push_back(effect); });
        return true;
    }

    int Compare(const char *name) { return test::CompareEachCompositorWithGolden([&] { Frame(); }, __FILE__, name); }

    BuildingAnimationGroups *Groups() const
    {
        return static_cast<BuildingAnimationGroups *>(field->buildingAnimationGroups);
    }
};

TEST(BuildingScreenshot, HomesBuildingsThenTheDoorOpensForThePlayerAndClosesBehindThem)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] {
        test::FieldOverlayScope overlays;
        BuildingWalk walk;
        if (!walk.Open()) {
            return 90;
        }
        std::printf("opening frames %d\n", walk.RunUntilOpen(60));
        walk.Frame();
        int failures = walk.Compare("buildings.png") != 0;

        int frames = 0;
        while (!FieldSystem_HasTask(walk.field) && frames < 30) {
            walk.Frame({ SIM_BUTTON_UP });
            ++frames;
        }
        std::printf("door warp started %d\n", FieldSystem_HasTask(walk.field) ? 1 : 0);
        // Until the opening animation has played out.
        frames = 0;
        while (frames < 40) {
            BuildingAnimation *current = BuildingAnimationGroup_GetCurrent(walk.Groups(), 1);
            if (current != nullptr && current->member == 0 && current->playing == 0) {
                break;
            }
            walk.Frame();
            ++frames;
        }
        std::printf("door open after %d frames\n", frames);
        failures += walk.Compare("door_open.png") != 0;

        MapObject *player = PlayerAvatar_GetMapObject(walk.Avatar());
        s32 zAtClose = -1;
        u32 hiddenAtClose = 0;
        for (frames = 0; frames < 60 && walk.field->location->mapId == 415; ++frames) {
            walk.Frame();
            BuildingAnimation *current = BuildingAnimationGroup_GetCurrent(walk.Groups(), 1);
            if (current != nullptr && current->member == 1 && zAtClose < 0) {
                zAtClose = player->z;
                hiddenAtClose = (player->status & MAP_OBJECT_HIDDEN) != 0 ? 1 : 0;
            }
        }
        std::printf("closing with the player at z %d hidden %u\n", zAtClose, hiddenAtClose);
        walk.RunUntilOpen(120);
        std::printf("arrived map %d\n", walk.field->location->mapId);
        std::printf("sounds");
        for (u32 s : sSounds) {
            std::printf(" %u", s);
        }
        std::printf("\nfailures %d\n", failures);
        std::fflush(stdout);
        FieldSound_SetObserver(nullptr);
        walk.Close();
        return failures;
    }, 180);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("door warp started 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("closing with the player at z 5 hidden 1\n"), std::string::npos) << child.output;
    // Door 66 is of kind 0: 1541 opens it, 1543 closes it.
    EXPECT_NE(child.output.find("sounds 1541 1543"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("arrived map 411\n"), std::string::npos) << child.output;
}

} // namespace
