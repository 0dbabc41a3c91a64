// The player on the bicycle in the real window: the new game's home after
// the cycling request (the bicycle's figure has a picture of its own), then
// after riding two tiles to the right. The form,
// the graphics id and the ride's tiles are printed and checked.
#include "game/field/objects/map_object.h"
#include "game/field/objects/map_object_graphics.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_forms.h"
#include "game/field/player/player_step.h"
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
#include "support/walk_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

struct WindowRide : test::WalkField {
    bool Open(const test::FieldDataTree &tree)
    {
        test::ResetDisplayHardware();
        test::ResetGeometry();
        test::OpenCaptureWindow();
        SIM_SetUpRenderer(SIM_GetRenderProgram());
        afterFrame = [] {
            Render3D_ProcessSwapRequest();
            SIM_RunHostFrame();
            SIM_EndVBlank();
            VBlank_RunCallback();
        };
        if (!Start(tree)) {
            return false;
        }
        OS_SetIrqHandler(OS_IRQ_VBLANK, System_VBlankHandler);
        return true;
    }

    int Compare(const char *name) { return test::CompareEachCompositorWithGolden([&] { Frame(); }, __FILE__, name); }
};

TEST(PlayerCyclingScreenshot, TheBicycleLookAtHomeAndAfterRidingTwoTiles)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] {
        test::FieldOverlayScope overlays;
        // The bicycle's figure in picture 3 (its own colours), the walking one in picture 0.
        test::FieldDataTree tree = test::WalkFieldDataTree();
        tree.figurePictures[ObjectGraphics_GetTextureMember(21)] = 3;
        WindowRide ride;
        if (!ride.Open(tree)) {
            return 90;
        }
        ride.RunUntilOpen(60);
        PlayerAvatar *avatar = ride.Avatar();
        MapObject *player = PlayerAvatar_GetMapObject(avatar);
        PlayerAvatar_RequestState(avatar, PLAYER_REQUEST_CYCLE);
        // Step control applies the request at its next frame.
        for (int i = 0; i < 8; i++) {
            ride.Frame();
        }
        std::printf("form %u graphics %u\n", PlayerAvatar_GetForm(avatar), player->graphicsId);
        int failures = ride.Compare("player_cycling.png") != 0;

        const s32 startX = player->x;
        int frames = 0;
        while (frames < 120 && !(player->x == startX + 2 && PlayerAvatar_IsFree(avatar))) {
            ride.Frame({ SIM_BUTTON_RIGHT });
            frames++;
        }
        for (int i = 0; i < 8; i++) {
            ride.Frame();
        }
        std::printf("rode %d tiles, form %u\n", player->x - startX, PlayerAvatar_GetForm(avatar));
        failures += ride.Compare("player_cycling_rode.png") != 0;
        std::printf("failures %d\n", failures);
        std::fflush(stdout);
        ride.Close();
        return failures;
    }, 180);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("form 1 graphics 21\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("rode 2 tiles, form 1\n"), std::string::npos) << child.output;
}

} // namespace
