// The strength icon in the real window: a link's icon at the top right of
// the upper screen, two of its four bars lit, over a plain ground on both
// screens. Compared with a PNG golden by both compositors.
#include "game/link/comm_state.h"
#include "game/link/wireless_icon.h"
#include "game/system/memory/sys_task.h"
#include "gx/gx_display.h"
#include "gx/gx_load.h"
#include "gx/gx_vram.h"
#include "reg/reg_display.h"
#include "support/display_hardware.h"
#include "support/fork_run.h"
#include "support/game_heaps.h"
#include "support/golden_screenshot.h"
#include "support/wireless_icon_data.h"

#include <cstdio>

namespace {

TEST(WirelessIconGolden, TheIconStandsAtTheTopRightOfTheUpperScreen)
{
    test::TempDir dir;
    test::WriteWirelessIconData();
    test::ChildResult child = test::ForkRun([&] {
        test::OpenCaptureWindow();
        test::ResetDisplayHardware();
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        GX_SetGraphicsMode(1, 0, 0);
        GX_SetSubBgMode(0);
        DisplayRegisters.main.dispcnt |= DISPCNT_OBJ_ON | DISPCNT_OBJ_CHAR_1D;
        DisplayRegisters.sub.dispcnt |= DISPCNT_OBJ_ON | DISPCNT_OBJ_CHAR_1D | 1u << DISPCNT_DISPLAY_MODE_SHIFT;
        GX_SetBankForObj(GX_VRAM_B);
        GX_SetBankForSubObj(GX_VRAM_D);
        GX_SetDisplaySelect(1);
        const u16 grounds[2] = { 0x4A52, 0x2D6B };
        GX_LoadMainBgPalette(&grounds[0], 0, 2);
        GX_LoadSubBgPalette(&grounds[1], 0, 2);
        CommWireless_StartDriver();
        WirelessIcon_Show();
        WirelessIcon_SetStrength(2);
        std::printf("shown %d\n", WirelessIcon_IsShown() ? 1 : 0);
        const int result = test::CompareEachCompositorWithGolden(
            [] {
                SysTask_RunList(SysTask_GetVBlankList());
                SIM_RunHostFrame();
            },
            test::GoldenPath(__FILE__, "wireless_icon.png"));
        std::fflush(stdout);
        return result;
    }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("shown 1"), std::string::npos) << child.output;
}

} // namespace
