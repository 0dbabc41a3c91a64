/*
 * Drives the display, palette, 3D-setting and projection helpers and compares the register images
 * they leave behind. Layer visibility lives in two places, a remembered mask per engine and the
 * layer bits of its dispcnt, and several tests depend on the two being able to differ. The fixture
 * therefore resets registers, masks and the top-screen setting before each of its tests; the
 * projection test touches no registers and runs without it.
 */
#include "game/graphics/display.h"

#include "g3/g3_viewport_image.h"
#include "game/graphics/scene3d/projection.h"
#include "game/graphics/scene3d/render3d_display.h"
#include "game/system/frame/top_screen.h"
#include "gx/gx_vram.h"
#include "reg/reg_display.h"
#include "reg/reg_geometry.h"
#include "reg/reg_memory.h"
#include "sim/g3/sim_renderer.h"
#include "sim/sim_host.h"

#include "support/display_hardware.h"

#include <gtest/gtest.h>

namespace {

u32 MainLayerBits()
{
    // Bits 8 to 12 hold BG0 to BG3 and OBJ, so shifting them down lines them up with the
    // DISPLAY_LAYER values: 0x1300 gives 0x13, which is BG0, BG1 and OBJ.
    return (DisplayRegisters.main.dispcnt >> 8) & 0x1F;
}

class Display : public testing::Test {
protected:
    void SetUp() override
    {
        // Resetting the masks leaves the layer bits in the registers alone, so the hardware reset
        // is needed as well to start with no layers left over from an earlier test.
        test::ResetDisplayHardware();
        Display_ResetMainLayers();
        Display_ResetSubLayers();
        System_SetTopScreen(0);
    }
};

TEST_F(Display, ShowingALayerAlreadyShownChangesNothing)
{
    // Bit 31 and the low byte are set beforehand to show that layer changes rewrite only their own
    // field.
    DisplayRegisters.main.dispcnt = 0x80000007;
    Display_SetMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_OBJ);
    u32 dispcnt = Display_ToggleMainLayers(DISPLAY_LAYER_BG1, 1);
    EXPECT_EQ(MainLayerBits(), DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_OBJ);
    EXPECT_EQ(dispcnt, DisplayRegisters.main.dispcnt);
    EXPECT_EQ(dispcnt & 0x800000FF, 0x80000007u) << "the other bits are kept";

    // One layer already shown blocks the whole call: BG2 stays off too, and the result is the
    // overlap with the mask instead of the new register value.
    EXPECT_EQ(Display_ToggleMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG2, 1), DISPLAY_LAYER_BG0);
    EXPECT_EQ(MainLayerBits(), DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_OBJ);
    EXPECT_EQ(Display_GetMainLayers(), DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_OBJ);
}

TEST_F(Display, HidingAPartlyShownMaskShowsTheRestOfIt)
{
    Display_SetMainLayers(DISPLAY_LAYER_BG0);
    // Once part of the mask is shown, every bit in it flips: BG0 (1) with mask 3 becomes BG1 (2).
    Display_ToggleMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1, 0);
    EXPECT_EQ(MainLayerBits(), DISPLAY_LAYER_BG1);
    EXPECT_EQ(Display_ToggleMainLayers(DISPLAY_LAYER_BG2, 0), 0u) << "nothing of the mask is shown";
    EXPECT_EQ(MainLayerBits(), DISPLAY_LAYER_BG1);
}

// What callers of several layers use: a partly shown mask ends wholly
// shown or wholly hidden, the other layers untouched.
TEST_F(Display, ShowingOrHidingAPartlyShownMaskSetsEachLayer)
{
    // The mask is 1 + 2 + 8 = 0xB. Starting from BG0 and OBJ (0x11), showing gives 0x1B and hiding
    // gives 0x10, where a plain flip would give 0x1A both times. Each case runs on both engines.
    const u32 mask = DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG3;
    const struct {
        u32 before;
        u32 on;
        u32 after;
    } cases[] = {
        { DISPLAY_LAYER_BG0 | DISPLAY_LAYER_OBJ, 1, mask | DISPLAY_LAYER_OBJ },
        { DISPLAY_LAYER_BG0 | DISPLAY_LAYER_OBJ, 0, DISPLAY_LAYER_OBJ },
        { DISPLAY_LAYER_BG2, 0, DISPLAY_LAYER_BG2 },
        { mask, 1, mask },
    };
    for (const auto &c : cases) {
        Display_SetMainLayers(c.before);
        Display_ShowMainLayers(mask, c.on);
        EXPECT_EQ(MainLayerBits(), c.after) << c.before << " " << c.on;
        Display_SetSubLayers(c.before);
        Display_ShowSubLayers(mask, c.on);
        EXPECT_EQ((DisplayRegisters.sub.dispcnt >> 8) & 0x1F, c.after) << c.before << " " << c.on;
    }
}

TEST_F(Display, ResettingTheMaskLeavesTheLayersOnScreen)
{
    Display_SetMainLayers(DISPLAY_LAYER_BG2 | DISPLAY_LAYER_OBJ);
    Display_ResetMainLayers();
    EXPECT_EQ(MainLayerBits(), DISPLAY_LAYER_BG2 | DISPLAY_LAYER_OBJ);
    // The toggle works from the remembered mask, now empty, and not from the register. Writing BG3
    // therefore drops BG2 and OBJ, which were still on screen.
    Display_ToggleMainLayers(DISPLAY_LAYER_BG3, 1);
    EXPECT_EQ(MainLayerBits(), DISPLAY_LAYER_BG3);
}

TEST_F(Display, SubLayersHaveTheirOwnMask)
{
    Display_SetMainLayers(DISPLAY_LAYER_BG0);
    Display_SetSubLayers(DISPLAY_LAYER_OBJ);
    Display_ToggleSubLayers(DISPLAY_LAYER_BG1, 1);
    EXPECT_EQ((DisplayRegisters.sub.dispcnt >> 8) & 0x1F, DISPLAY_LAYER_BG1 | DISPLAY_LAYER_OBJ);
    EXPECT_EQ(MainLayerBits(), DISPLAY_LAYER_BG0);
    EXPECT_EQ(Display_WriteSubLayerBits(0xFF) & 0x1F00, 0x1F00u) << "only five layer bits";
}

TEST_F(Display, VramTemplateWithoutTexturesTurnsTextureMappingOff)
{
    // Textures get a bank first, so that the template has a live mapping to remove. Bank A appears
    // nowhere in the template and must end up released.
    GX_SetBankForTex(GX_VRAM_A);
    ASSERT_NE(DisplayRegisters.disp3dcnt & DISP3DCNT_TEXTURE_ON, 0);
    const VramBankTemplate banks = { GX_VRAM_B, GX_VRAM_E, GX_VRAM_C, GX_VRAM_H, GX_VRAM_G, 0, GX_VRAM_D, GX_VRAM_I, 0,
        0 };
    Display_SetVramBanks(&banks);
    EXPECT_EQ(DisplayRegisters.disp3dcnt & DISP3DCNT_TEXTURE_ON, 0);
    EXPECT_EQ(SIM_GetTextureImageBanks(), 0u);
    EXPECT_EQ(GX_GetBankForBg(), GX_VRAM_B);
    EXPECT_EQ(GX_GetBankForBgExtPltt(), GX_VRAM_E);
    EXPECT_EQ(GX_GetBankForSubObjExtPltt(), GX_VRAM_I);
    EXPECT_EQ(DisplayRegisters.vramcnt[VRAM_BANK_A], VRAMCNT_ENABLE) << "given up by the textures: CPU-direct";
}

TEST_F(Display, ScreenSwapFollowsTheTopScreenSetting)
{
    // Both settings are applied in turn, so a swap bit stuck at either value fails. Setting 0 puts
    // the main engine on top, and 1 clears the bit.
    System_SetTopScreen(1);
    Display_ApplyScreenSwap();
    EXPECT_EQ(DisplayRegisters.powcnt & POWCNT_MAIN_ON_TOP, 0);
    System_SetTopScreen(0);
    Display_ApplyScreenSwap();
    EXPECT_NE(DisplayRegisters.powcnt & POWCNT_MAIN_ON_TOP, 0);
    EXPECT_NE(DisplayRegisters.powcnt & POWCNT_2D_MAIN, 0) << "the other power bits are kept";
}

TEST_F(Display, EnablingTheScreensTurnsOnTheirDisplayModes)
{
    GX_DisplayOff();
    Display_EnableBothScreens();
    // Bits 16 and 17 select the display mode, and 1 is normal graphics output.
    EXPECT_EQ((DisplayRegisters.main.dispcnt >> 16) & 3, 1u);
    EXPECT_EQ((DisplayRegisters.sub.dispcnt >> 16) & 3, 1u);
    DisplayRegisters.sub.dispcnt = 0;
    Display_EnableSubScreen();
    // Comparing the whole register, from zero, shows that enabling the sub screen sets nothing but
    // the mode.
    EXPECT_EQ(DisplayRegisters.sub.dispcnt, 1u << 16);
}

TEST_F(Display, PaletteGettersPointIntoThePaletteImage)
{
    // The casts to u8 make the offsets count bytes: each palette takes 0x200 bytes, or 256 colours
    // of 16 bits, with main BG first and sub OBJ last.
    EXPECT_EQ(reinterpret_cast<u8 *>(PaletteRam_GetMainBg()), PaletteImage);
    EXPECT_EQ(reinterpret_cast<u8 *>(PaletteRam_GetMainObj()), PaletteImage + 0x200);
    EXPECT_EQ(reinterpret_cast<u8 *>(PaletteRam_GetSubBg()), PaletteImage + 0x400);
    EXPECT_EQ(reinterpret_cast<u8 *>(PaletteRam_GetSubObj()), PaletteImage + 0x600);
    EXPECT_EQ(PaletteRam_GetMainBgSize(), 512u);
    EXPECT_EQ(PaletteRam_GetSubBgSize(), 512u);
}

TEST_F(Display, ThreeDSettingsWriteTheirBitsAndClearTheAcknowledgeBits)
{
    // On the hardware, writing 1 to bits 12 and 13 acknowledges them, so a read-modify-write must
    // put zeros there. Starting with both set and comparing the exact value proves that the setter
    // does.
    DisplayRegisters.disp3dcnt = DISP3DCNT_BITS_12_13 | DISP3DCNT_TEXTURE_ON;
    GeometryRegisters.alpha_test_ref = 0;
    Render3D_SetAlphaTest(1, 20);
    EXPECT_EQ(DisplayRegisters.disp3dcnt, DISP3DCNT_TEXTURE_ON | 1 << 2);
    EXPECT_EQ(GeometryRegisters.alpha_test_ref, 20);
    Render3D_SetAlphaTest(0, 30);
    EXPECT_EQ(DisplayRegisters.disp3dcnt, DISP3DCNT_TEXTURE_ON);
    EXPECT_EQ(GeometryRegisters.alpha_test_ref, 20) << "the reference is kept while the test is off";

    Render3D_SetDisp3dBit1(1);
    Render3D_SetDisp3dBit3(1);
    Render3D_SetDisp3dBit4(1);
    Render3D_SetDisp3dBit5(1);
    // 0x3A is bits 1, 3, 4 and 5 together; clearing bit 4 (0x10) next leaves 0x2A.
    EXPECT_EQ(DisplayRegisters.disp3dcnt, DISP3DCNT_TEXTURE_ON | 0x3A);
    Render3D_SetDisp3dBit4(0);
    EXPECT_EQ(DisplayRegisters.disp3dcnt, DISP3DCNT_TEXTURE_ON | 0x2A);

    DisplayRegisters.main.bgcnt[0] = 0x1F03;
    Render3D_SetBg0Priority(2);
    // Priority occupies the low two bits, so 3 becomes 2 and the 0x1F00 above it survives.
    EXPECT_EQ(DisplayRegisters.main.bgcnt[0], 0x1F02);

    Render3D_SetViewport(1, 2, 255, 191);
    // The corners are packed one byte each, x1 lowest and y2 highest, giving 0xBFFF0201.
    EXPECT_EQ(GeometryViewportImage, 1u | 2u << 8 | 255u << 16 | 191u << 24);
}

TEST_F(Display, SwapBuffersNowPostsASwapCommand)
{
    // A request left from earlier would let the check pass without a swap; the second clear keeps
    // this one from staying pending.
    SIM_ClearSwapRequest();
    Render3D_SwapBuffersNow(1, 0);
    EXPECT_TRUE(SIM_IsSwapRequested());
    SIM_ClearSwapRequest();
}

TEST(DisplayMath, AnglesAndProjectionsUseTheFixedPointLibrary)
{
    // Angles divide a full turn into 0x10000 steps, so 0x4000 is 90 degrees, and 4096 is 1.0 with
    // 12 fraction bits.
    EXPECT_EQ(Math_SinAngle(0x4000), 4096);
    EXPECT_EQ(Math_CosAngle(0x4000), 0);
    EXPECT_EQ(Math_SinAngle(0x000F), 0) << "entry angle >> 4";
    EXPECT_EQ(Math_CosAngle(0), 4096);

    FixedMtx44 ortho {};
    // The bounds are fixed-point too, hence the shifts by 12. They run top, bottom, left, right,
    // near, far.
    Math_OrthoMatrix(96 << 12, -96 << 12, -128 << 12, 128 << 12, 1 << 12, 1024 << 12, &ortho);
    EXPECT_EQ(ortho.m[3][3], 4096) << "w scale 1.0";
    FixedMtx44 perspective {};
    // 0x1000 is 22.5 degrees, and 4096 * 4 / 3 truncates to 5461, an aspect ratio of about 1.333.
    Math_PerspectiveMatrix(Math_SinAngle(0x1000), Math_CosAngle(0x1000), 4096 * 4 / 3, 1 << 12, 900 << 12, &perspective);
    EXPECT_EQ(perspective.m[2][3], -4096) << "minus the w scale";
}

} // namespace
