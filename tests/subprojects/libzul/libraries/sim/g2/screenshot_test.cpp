// The real window showing a synthetic two-screen scene, compared with the
// PNG golden beside this file. Set ZUL_UPDATE_GOLDENS=1 to write the golden
// from the current picture instead (then look at it before keeping it).
#include "screen_capture.h"

#include "reg/reg_memory.h"
#include "sim/g2/sim_compositor.h"
#include "sim/sim_options.h"

#include "support/display_hardware.h"
#include "support/display_scene.h"
#include "support/fork_run.h"
#include "support/golden_screenshot.h"
#include "support/png_image.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

using test::ObjAttr0;
using test::ObjAttr1;
using test::ObjAttr2;
using test::Rgb15;

// A 4-bit character with a ring of colour a around a centre of colour b.
void WriteRingChar(u8 *image, u32 size, u32 offset, u8 a, u8 b)
{
    u8 pixels[64];
    for (int r = 0; r < 8; r++) {
        for (int c = 0; c < 8; c++) {
            bool edge = r == 0 || r == 7 || c == 0 || c == 7;
            pixels[r * 8 + c] = edge ? a : (r + c) % 4 == 0 ? 0 : b;
        }
    }
    test::Write4BitChar(image, size, offset, pixels);
}

// Main: a tiled text BG0, an affine BG2 of rings rotated over it, a
// half-transparent text BG1 band blended over both, and OBJs (plain,
// flipped, affine double-size, one of them an OBJ window that hides BG2).
// Sub: a 256-colour bitmap BG3 under a text BG0, OBJs crossing the edges,
// and master brightness a quarter up.
void BuildScene()
{
    u8 *mainBg = MainBgImage;
    for (u32 i = 1; i < 16; i++) {
        test::SetBgColor(0, i, Rgb15(i * 2, 31 - i * 2, (i * 5) % 32));
        test::SetBgColor(0, 16 + i, Rgb15(31 - i, i, 16));
        test::SetBgColor(1, i, Rgb15(i, i * 2, 31 - i));
        test::SetObjColor(0, i, Rgb15(31, i * 2, 0));
        test::SetObjColor(0, 16 + i, Rgb15(0, i * 2, 31));
        test::SetObjColor(1, i, Rgb15(i * 2, 31, i));
    }
    test::SetBgColor(0, 0, Rgb15(2, 4, 10));
    test::SetBgColor(1, 0, Rgb15(10, 2, 4));

    EngineRegisters &m = DisplayRegisters.main;
    m.dispcnt = 2 | DISPCNT_BG0_ON | DISPCNT_BG0_ON << 1 | DISPCNT_BG0_ON << 2 | DISPCNT_OBJ_ON | DISPCNT_OBJ_WIN_ON
        | DISPCNT_OBJ_CHAR_1D;
    m.bgcnt[0] = 3 | 1 << BGCNT_CHAR_BASE_SHIFT | 24 << BGCNT_SCREEN_BASE_SHIFT;
    m.bgcnt[1] = 0 | 1 << BGCNT_CHAR_BASE_SHIFT | 25 << BGCNT_SCREEN_BASE_SHIFT;
    m.bgcnt[2] = 1 | 2 << BGCNT_CHAR_BASE_SHIFT | 26 << BGCNT_SCREEN_BASE_SHIFT | BGCNT_EXT_SLOT_OR_WRAP;
    for (u32 i = 0; i < 4; i++) {
        WriteRingChar(mainBg, MAIN_BG_IMAGE_SIZE, 16384 + (1 + i) * 32, static_cast<u8>(1 + i * 3), static_cast<u8>(2 + i * 3));
    }
    for (u32 ty = 0; ty < 32; ty++) {
        for (u32 tx = 0; tx < 32; tx++) {
            test::StoreBg16(0, 24 * 2048 + (ty * 32 + tx) * 2, test::TextEntry(1 + (tx / 4 + ty / 4) % 4, 0, tx / 4 % 2 == 1, ty / 4 % 3 == 0));
            test::StoreBg16(0, 25 * 2048 + (ty * 32 + tx) * 2, ty >= 9 && ty < 14 ? test::TextEntry(1, 1) : 0);
        }
    }
    m.bgofs[0].ofs = 4 | 3 << 16;
    // BG2: 8-bit rings on a 128 x 128 map, rotated about 30 degrees.
    u8 ring[64];
    for (int r = 0; r < 8; r++) {
        for (int c = 0; c < 8; c++) {
            int d = (r - 3) * (r - 3) + (c - 3) * (c - 3);
            ring[r * 8 + c] = d < 4 ? 17 : d < 10 ? 0 : static_cast<u8>(18 + (r + c) % 5);
        }
    }
    test::Write8BitChar(mainBg, MAIN_BG_IMAGE_SIZE, 32768 + 64, ring);
    for (u32 i = 0; i < 256; i++) {
        mainBg[26 * 2048 + i] = (i / 16 + i % 16) % 3 == 0 ? 1 : 0;
    }
    m.bg2 = { 222, -128, 128, 222, 30 << 8, -20 << 8 };
    m.blend = { static_cast<u16>(1 << 1 | 1 << 6 | 1 << 8 | 1 << 10 | 1 << 12), 10 | 6 << 8, 0 };
    m.winout = 0x0F | 0x0300; // inside the OBJ window BG2 and BG3 are hidden

    u8 *mainObj = MainObjImage;
    for (u32 i = 0; i < 4; i++) {
        WriteRingChar(mainObj, MAIN_OBJ_IMAGE_SIZE, (4 + i) * 32, static_cast<u8>(3 + i), static_cast<u8>(9 + i));
    }
    test::SetOam(0, 0, ObjAttr0(20, 0), ObjAttr1(20, 1), ObjAttr2(4, 0, 0));
    test::SetOam(0, 1, ObjAttr0(28, 0), ObjAttr1(28, 1, true, true), ObjAttr2(4, 1, 1));
    test::SetObjAffine(0, 0, 181, -181, 181, 181);
    test::SetOam(0, 2, ObjAttr0(100, 0, 0, false, true, true), ObjAttr1(150, 1, false, false, 0), ObjAttr2(4, 0, 1));
    test::SetOam(0, 3, ObjAttr0(120, 0, 2), ObjAttr1(40, 2), ObjAttr2(4, 0, 0));
    test::SetOam(0, 4, ObjAttr0(186, 1), ObjAttr1(230, 1), ObjAttr2(4, 2, 0));

    EngineRegisters &s = DisplayRegisters.sub;
    s.dispcnt = 3 | DISPCNT_BG0_ON | DISPCNT_BG0_ON << 3 | DISPCNT_OBJ_ON;
    s.bgcnt[0] = 0 | 1 << BGCNT_CHAR_BASE_SHIFT | 24 << BGCNT_SCREEN_BASE_SHIFT;
    s.bgcnt[3] = 2 | BGCNT_COLOR_256 | 4 << BGCNT_SCREEN_BASE_SHIFT | 1 << BGCNT_SCREEN_SIZE_SHIFT;
    for (u32 y = 0; y < 256; y++) {
        for (u32 x = 0; x < 256; x++) {
            SubBgImage[4 * 16384 + y * 256 + x] = static_cast<u8>(1 + ((x / 16) ^ (y / 16)) % 15);
        }
    }
    WriteRingChar(SubBgImage, SUB_BG_IMAGE_SIZE, 16384 + 32, 14, 0);
    for (u32 ty = 0; ty < 32; ty++) {
        for (u32 tx = 0; tx < 32; tx++) {
            test::StoreBg16(1, 24 * 2048 + (ty * 32 + tx) * 2, (tx + 2 * ty) % 7 == 0 ? test::TextEntry(1) : 0);
        }
    }
    s.bg3.x = 8 << 8;
    for (u32 i = 0; i < 2; i++) {
        WriteRingChar(SubObjImage, SUB_OBJ_IMAGE_SIZE, (2 + i) * 32, static_cast<u8>(1 + i), static_cast<u8>(5 + i));
    }
    test::SetOam(1, 0, ObjAttr0(250, 0), ObjAttr1(-8, 1), ObjAttr2(2, 0, 0));
    test::SetOam(1, 1, ObjAttr0(180, 0), ObjAttr1(120, 1), ObjAttr2(2, 0, 0));
    s.master_bright = 0x4004;
}

TEST(G2SimScreenshot, TwoScreenSceneMatchesTheGolden)
{
    test::TempDir dir;
    std::string golden = test::GoldenPath(__FILE__, "two_screens.png");
    test::ChildResult child = test::ForkRun([&] {
        test::OpenTestWindow(256, 384);
        test::ResetDisplayHardware();
        test::HideAllObjs(0);
        test::HideAllObjs(1);
        BuildScene();
        SimOptions *options = SIM_GetOptions();
        options->screenLayout = SIM_LAYOUT_VERTICAL;
        options->swapScreens = 0;
        return test::CompareEachCompositorWithGolden(SIM_RunHostFrame, golden);
    }, 90);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

// Both pictures of one host frame come from the state the frame composes,
// not from what its interrupts then change; the compositor in use stays.
TEST(G2SimScreenshot, TheFirstCompositionIsTheSameFrameAsTheCapture)
{
    test::TempDir dir;
    std::string golden = test::GoldenPath(__FILE__, "two_screens.png");
    test::ChildResult child = test::ForkRun([&] {
        test::OpenTestWindow(256, 384);
        test::ResetDisplayHardware();
        test::HideAllObjs(0);
        test::HideAllObjs(1);
        BuildScene();
        // The main screen white from the interrupts on.
        SIM_SetVBlankRaiser([] { DisplayRegisters.main.master_bright = 0x4010; });
        SIM_SetCompositor(SIM_COMPOSITOR_CPU);
        int failures = test::CompareEachCompositorWithGolden(SIM_RunHostFrame, golden) != 0;
        std::printf("kept %d\n", SIM_GetCompositor() == SIM_COMPOSITOR_CPU ? 1 : 0);
        failures += SIM_GetCompositor() != SIM_COMPOSITOR_CPU;
        std::printf("next frame:\n");
        failures += test::MatchGolden(test::CaptureFrame(SIM_RunHostFrame), golden) != 1;
        // A request that no host frame served is withdrawn: the next frame
        // writes into no freed buffer, and the pictures are empty.
        const test::CompositorPictures none = test::CaptureFrameWithEachCompositor([] {});
        SIM_RunHostFrame();
        std::printf("unserved %d %d\n", none.shader.width, none.cpu.width);
        failures += none.shader.width != 0 || none.cpu.width != 0;
        return failures;
    }, 90);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

} // namespace
