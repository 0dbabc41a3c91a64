// The place-name banner in the real window: the walk to the warp of the
// outdoor walk tree, the arrival on the second map, and the banner with
// its name once it has slid fully in and holds.
#include "game/field/player/player_avatar.h"
#include "game/field/windows/area_name_popup.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/system/frame/system.h"
#include "game/system/text/font.h"
#include "os/os_irq.h"
#include "sim/sim_frame_state.h"
#include "sim/sim_host.h"
#include "support/area_name_builder.h"
#include "support/display_hardware.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/geometry_fixture.h"
#include "support/golden_screenshot.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"
#include "support/window_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

struct BannerWalk : test::WindowWalkField {
    // Opens the window before the field starts in it, and loads the font only once the start has
    // succeeded. On false the caller returns without closing the walk or unloading the font.
    bool Open()
    {
        OpenWindow();
        test::WriteLetterFontArchive();
        if (!StartInWindow(test::OutdoorWalkFieldDataTree())) {
            return false;
        }
        Font_InitManager();
        Font_Load(0, HEAP_ID_APPLICATION);
        return true;
    }

    // Passes this source file's path, so the caller gives only the picture's name.
    int Compare(const char *name) { return test::WindowWalkField::Compare(__FILE__, name); }
};

TEST(AreaNameScreenshot, ArrivingOnTheSecondMapSlidesItsNameIn)
{
    test::TempDir dir;
    // The walk runs in a child process and makes no test assertions there. It reports through
    // printed lines and its exit code, which the parent checks at the end.
    test::ChildResult child = test::ForkRun([] {
        test::FieldOverlayScope overlays;
        BannerWalk walk;
        if (!walk.Open()) {
            // Differs from the 0 or 1 that the picture comparison returns, so a failed start can
            // be told apart.
            return 90;
        }
        walk.RunUntilOpen(60);
        for (int i = 0; i < 300 && static_cast<u32>(walk.field->location->mapId) != test::kWalkSecondMap; ++i) {
            walk.Frame({ PlayerAvatar_GetX(walk.Avatar()) < test::kWalkWarpX ? SIM_BUTTON_RIGHT : SIM_BUTTON_DOWN });
        }
        walk.RunUntilOpen(120);
        AreaNamePopup *popup = FieldSystem_GetAreaNamePopup(walk.field);
        std::printf("arrived map %d banner %u\n", walk.field->location->mapId, AreaNamePopup_IsActive(popup));
        // The slide-in takes ten frames, so 40 leaves room, and the loop still ends if the banner
        // never holds.
        for (int i = 0; i < 40 && AreaNamePopup_GetState(popup) != AREA_NAME_HOLDING; ++i) {
            walk.Frame();
        }
        std::printf("holding %d offset %d\n", AreaNamePopup_GetState(popup) == AREA_NAME_HOLDING ? 1 : 0,
            AreaNamePopup_GetScrollOffset(popup));
        int failures = walk.Compare("area_name_banner.png") != 0;
        // Checked again after the comparison, so a picture taken as the banner was already leaving
        // would not go unnoticed.
        std::printf("still holding %d\n", AreaNamePopup_GetState(popup) == AREA_NAME_HOLDING ? 1 : 0);
        std::printf("failures %d\n", failures);
        // Pushes the buffered lines out before the closing steps, so the parent has them even if
        // closing fails.
        std::fflush(stdout);
        walk.Close();
        Font_Unload(0);
        return failures;
    }, 180);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("arrived map 411 banner 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("holding 1 offset 0\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("still holding 1\n"), std::string::npos) << child.output;
}

} // namespace
