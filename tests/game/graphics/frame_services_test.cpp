/*
 * Checks a 3D buffer swap and the screen wipe's brightness by the global state they leave behind.
 * The swap test clears both the renderer's and the simulator's requests first, because either
 * could otherwise carry over.
 */
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/screen_wipe/screen_wipe.h"

#include "gx/gx_display.h"
#include "reg/reg_display.h"
#include "sim/g3/sim_renderer.h"

#include <gtest/gtest.h>

namespace {

TEST(Render3DSwap, AFrameIssuesOneSwapOnlyWhenOneWasRequested)
{
    Render3D_ClearSwapRequest();
    SIM_ClearSwapRequest();
    Render3D_ProcessSwapRequest();
    EXPECT_FALSE(SIM_IsSwapRequested());

    // Two requests precede one processing call. After the simulator's flag is cleared, a second
    // processing call must not raise it again, so the first has used up both.
    Render3D_RequestSwapBuffers(0, 0);
    Render3D_RequestSwapBuffers(1, 1);
    Render3D_ProcessSwapRequest();
    EXPECT_TRUE(SIM_IsSwapRequested());
    SIM_ClearSwapRequest();
    Render3D_ProcessSwapRequest();
    EXPECT_FALSE(SIM_IsSwapRequested());
}

TEST(ScreenWipeBrightness, WhiteBrightensEveryOtherColourDarkens)
{
    ScreenWipe_SetBrightnessToColor(SCREEN_WIPE_MAIN, SCREEN_WIPE_WHITE);
    ScreenWipe_SetBrightnessToColor(SCREEN_WIPE_SUB, 0x001F);
    EXPECT_EQ(GX_DecodeMasterBrightness(&DisplayRegisters.main.master_bright), 16);
    EXPECT_EQ(GX_DecodeMasterBrightness(&DisplayRegisters.sub.master_bright), -16);
    ScreenWipe_ResetBrightness(SCREEN_WIPE_MAIN);
    EXPECT_EQ(DisplayRegisters.main.master_bright, 0);
    EXPECT_TRUE(ScreenWipe_IsDone());
}

} // namespace
