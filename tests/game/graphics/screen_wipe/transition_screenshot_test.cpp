// Screen transitions in the real window: a text BG pattern on both screens
// and one sprite on the main screen, captured during wipes and a blend
// fade and compared with the PNG goldens beside this file. On this host
// window 0 masks text BG layers only and the per-line writes never reach
// the picture, which is what the goldens show.
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/screen_wipe/screen_wipe.h"

#include "reg/reg_memory.h"
#include "sim/sim_host.h"
#include "support/display_hardware.h"
#include "support/display_scene.h"
#include "support/fork_run.h"
#include "support/game_heaps.h"
#include "support/golden_screenshot.h"
#include "support/screen_wipe_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

using test::Rgb15;

constexpr u32 kScreenBase = 24;
constexpr u32 kCharBase = 1;

void WriteChecker(u8 *image, u32 size, u32 offset, u8 a, u8 b)
{
    u8 pixels[64];
    for (int r = 0; r < 8; r++) {
        for (int c = 0; c < 8; c++) {
            pixels[r * 8 + c] = (r / 2 + c / 2) % 2 == 0 ? a : (r == c ? 0 : b);
        }
    }
    test::Write4BitChar(image, size, offset, pixels);
}

// BG0 of both screens: diagonal bands of four characters over a dark
// backdrop; a 16 x 16 sprite on the main screen.
void BuildScene()
{
    DisplayRegisters.main = {};
    DisplayRegisters.sub = {};
    for (int engine = 0; engine < 2; engine++) {
        for (u32 i = 1; i < 16; i++) {
            test::SetBgColor(engine, i, Rgb15(engine == 0 ? i * 2 : 31 - i, 10 + i, engine == 0 ? 31 - i * 2 : i * 2));
        }
        test::SetBgColor(engine, 0, Rgb15(3, 3, 6));
        EngineRegisters &r = test::EngineRegs(engine);
        r.dispcnt = DISPCNT_BG0_ON | DISPCNT_OBJ_ON | DISPCNT_OBJ_CHAR_1D;
        r.bgcnt[0] = 1 | kCharBase << BGCNT_CHAR_BASE_SHIFT | kScreenBase << BGCNT_SCREEN_BASE_SHIFT;
        for (u32 i = 0; i < 4; i++) {
            WriteChecker(test::BgImage(engine), test::BgImageSize(engine), kCharBase * 16384 + (1 + i) * 32,
                static_cast<u8>(1 + i * 4), static_cast<u8>(3 + i * 3));
        }
        for (u32 ty = 0; ty < 32; ty++) {
            for (u32 tx = 0; tx < 32; tx++) {
                u32 band = (tx + ty + static_cast<u32>(engine) * 2) / 3 % 5;
                test::StoreBg16(engine, kScreenBase * 2048 + (ty * 32 + tx) * 2, band == 4 ? 0 : test::TextEntry(1 + band));
            }
        }
        test::HideAllObjs(engine);
    }
    for (u32 i = 1; i < 16; i++) {
        test::SetObjColor(0, i, Rgb15(31, 31 - i * 2, i));
    }
    for (u32 i = 0; i < 4; i++) {
        WriteChecker(MainObjImage, MAIN_OBJ_IMAGE_SIZE, (4 + i) * 32, static_cast<u8>(2 + i), 15);
    }
    test::SetOam(0, 0, test::ObjAttr0(72, 0), test::ObjAttr1(100, 1), test::ObjAttr2(4, 0, 0));
}

// One game frame: the fades' and the wipe's updates, the end-of-frame
// list, then the host frame.
void RunFrame()
{
    BlendFade_Update();
    ScreenWipe_Update();
    test::RunEndOfFrame();
    SIM_RunHostFrame();
}

struct GoldenCase {
    const char *name;
    std::function<void()> start; // then frames run until the capture
    u32 framesBefore;
};

TEST(TransitionScreenshot, WipesAndABlendFadeMatchTheGoldens)
{
    test::TempDir dir;
    const GoldenCase cases[] = {
        { "black_out_level_minus_8.png",
            [] { ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, 0, 0, SCREEN_WIPE_BLACK, 4, 1, test::kWipeHeap); }, 1 },
        { "type12_half_way.png",
            [] { ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, 12, 12, SCREEN_WIPE_BLACK, 8, 1, test::kWipeHeap); }, 3 },
        { "type16_first_step.png",
            [] { ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, 16, 16, SCREEN_WIPE_WHITE, 8, 1, test::kWipeHeap); }, 0 },
        { "type6_red_covered.png",
            [] { ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, 6, 6, test::kWipeRed, 2, 1, test::kWipeHeap); }, 4 },
        { "blend_bg0_level_minus_8.png", [] { BlendFade_Start(2, -16, 0, 1, BLEND_FADE_BOTH); }, 0 },
    };
    test::ChildResult child = test::ForkRun([&] {
        test::OpenCaptureWindow();
        test::ResetDisplayHardware();
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        BlendFade_Init();
        int failures = 0;
        for (const GoldenCase &c : cases) {
            BuildScene();
            c.start();
            for (u32 i = 0; i < c.framesBefore; i++) {
                RunFrame();
            }
            int result = test::CompareEachCompositorWithGolden(RunFrame, __FILE__, c.name);
            std::printf("%s: %d, wipe done %d\n", c.name, result, ScreenWipe_IsDone() ? 1 : 0);
            failures += result != 0;
            ScreenWipe_Abort();
            BlendFade_Init();
            test::RunEndOfFrame();
        }
        std::fflush(stdout);
        return failures;
    }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // The red wipe had finished and stayed covered; the others were running.
    EXPECT_NE(child.output.find("type6_red_covered.png: 0, wipe done 1"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("type12_half_way.png: 0, wipe done 0"), std::string::npos) << child.output;
}

} // namespace
