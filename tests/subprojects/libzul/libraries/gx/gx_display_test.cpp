/*
 * Runs the display control functions against an in-memory register image and compares the
 * resulting bits. The functions and the tests share that global image, so the fixture resets it
 * before each test. Most tests seed a register with unrelated bits first, to show which bits a
 * call replaces and which it keeps. The later ones set the display and BG control registers
 * directly and check the screen and character areas derived from them.
 */
#include "gx/gx_bg_address.h"
#include "gx/gx_display.h"
#include "gx/gx_vram.h"
#include "reg/reg_memory.h"
#include "support/display_hardware.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

class GxDisplay : public ::testing::Test {
protected:
    void SetUp() override { test::ResetDisplayHardware(); }
    DisplayRegisterImage &r = DisplayRegisters;
};

TEST_F(GxDisplay, InitDisplayPowersEverythingAndClearsTheEngines)
{
    // Garbage in both engines means the zeros expected below must have been written by the call,
    // not left over from the reset.
    std::memset(&r.main, 0xA5, sizeof r.main);
    std::memset(&r.sub, 0x5A, sizeof r.sub);
    r.dispstat = 0xFFFF;
    r.powcnt = 0x7000;
    r.vramcnt[VRAM_BANK_C] = 0x84;
    // Bank C is set through its register and bank B through the library, so the call has to clear
    // both the bank controls and the remembered OBJ assignment.
    GX_SetBankForObj(GX_VRAM_B);

    GX_InitDisplay();

    // Bits 12-14 are nobody's and stay; LCD, engines and main-on-top are set.
    EXPECT_EQ(r.powcnt, 0x7000 | 0x8000 | 0x020F);
    EXPECT_EQ(r.dispstat, 0);
    EXPECT_EQ(GX_GetBankForObj(), 0u);
    for (u8 control : r.vramcnt) {
        EXPECT_EQ(control, 0);
    }
    for (const EngineRegisters *engine : { &r.main, &r.sub }) {
        EXPECT_EQ(engine->dispcnt, 0u);
        EXPECT_EQ(engine->bgcnt[3], 0);
        EXPECT_EQ(engine->bgofs[2].ofs, 0u);
        EXPECT_EQ(engine->bgofs[2].lineTarget, 0u);
        // The affine parameters have eight fraction bits, so 256 is 1.0. A cleared engine
        // therefore gets an identity matrix, not zeros.
        EXPECT_EQ(engine->bg2.pa, 256);
        EXPECT_EQ(engine->bg2.pb, 0);
        EXPECT_EQ(engine->bg2.pc, 0);
        EXPECT_EQ(engine->bg2.pd, 256);
        EXPECT_EQ(engine->bg3.pa, 256);
        EXPECT_EQ(engine->bg3.pd, 256);
        EXPECT_EQ(engine->bg3.x, 0);
        EXPECT_EQ(engine->winout, 0);
        EXPECT_EQ(engine->blend.bldy, 0);
        EXPECT_EQ(engine->master_bright, 0);
    }
}

TEST_F(GxDisplay, SetPowerChangesOnlyTheEngineBits)
{
    r.powcnt = 0x8001;
    GX_SetPower(0xFFFF);
    // The argument is masked to 0x020E. Bit 0, the LCD power, and bit 15, the screen selection,
    // keep their values because other setters own them.
    EXPECT_EQ(r.powcnt, 0x8001 | 0x020E);
    GX_SetPower(POWCNT_3D_RENDER);
    EXPECT_EQ(r.powcnt, 0x8001 | POWCNT_3D_RENDER);
    GX_SetLcdPower(0);
    EXPECT_EQ(r.powcnt, 0x8000 | POWCNT_3D_RENDER);
}

TEST_F(GxDisplay, DisplaySelectMovesOnlyTheTopScreenBit)
{
    r.powcnt = 0x820F;
    GX_SetDisplaySelect(0);
    EXPECT_EQ(r.powcnt, 0x020F) << "the main engine on the bottom screen";
    GX_SetDisplaySelect(0);
    EXPECT_EQ(r.powcnt, 0x020F);
    // Any nonzero argument counts as one: 7 sets bit 15 and does not spill into neighbouring bits.
    GX_SetDisplaySelect(7);
    EXPECT_EQ(r.powcnt, 0x820F);
}

TEST_F(GxDisplay, VCountCompareSplitsTheLineAndClearsBitSix)
{
    r.dispstat = 0x007F;
    GX_SetVCountCompare(0x1A5);
    // The low eight bits of the line go to bits 8-15 and its ninth bit goes to bit 7. For 0x1A5
    // that gives 0xA500 | 0x80, and the old 0x7F without bit 6 adds 0x3F, which makes 0xA5BF.
    EXPECT_EQ(r.dispstat, 0xA5BF);
    GX_SetVCountCompare(0x012);
    EXPECT_EQ(r.dispstat, 0x123F);
}

TEST_F(GxDisplay, InterruptEnablesReturnThePreviousBit)
{
    EXPECT_EQ(GX_EnableVBlankIrq(1), 0u);
    // The previous state comes back as the bit in its register position, 8 for VBlank and 0x10 for
    // HBlank, not as 1.
    EXPECT_EQ(GX_EnableVBlankIrq(1), 8u);
    EXPECT_EQ(GX_EnableHBlankIrq(1), 0u);
    EXPECT_EQ(r.dispstat, DISPSTAT_VBLANK_IRQ | DISPSTAT_HBLANK_IRQ);
    EXPECT_EQ(GX_EnableHBlankIrq(0), 0x10u);
    EXPECT_EQ(GX_EnableVBlankIrq(0), 8u);
    EXPECT_EQ(r.dispstat, 0);
}

TEST_F(GxDisplay, DisplayOffAndOnRestoreTheMode)
{
    GX_SetGraphicsMode(1, 4, 1);
    EXPECT_EQ(r.main.dispcnt, 0x10000u | 4 | DISPCNT_BG0_3D);
    EXPECT_EQ(GX_IsDisplayOn(), 1u);

    // Switching off clears only the display mode field and remembers its value. The BG mode and
    // the 3D bit stay in the register.
    GX_DisplayOff();
    EXPECT_EQ(GX_IsDisplayOn(), 0u);
    EXPECT_EQ(r.main.dispcnt, 4u | DISPCNT_BG0_3D);
    GX_DisplayOn();
    EXPECT_EQ(r.main.dispcnt, 0x10000u | 4 | DISPCNT_BG0_3D);
}

TEST_F(GxDisplay, GraphicsModeWhileOffWaitsForDisplayOn)
{
    GX_DisplayOff();
    // While the display is off, the display mode is only remembered, but the BG mode reaches the
    // register at once. Writing both would turn the screen on early.
    GX_SetGraphicsMode(2, 1, 0);
    EXPECT_EQ(r.main.dispcnt & DISPCNT_DISPLAY_MODE_MASK, 0u);
    EXPECT_EQ(r.main.dispcnt & DISPCNT_BG_MODE_MASK, 1u);
    GX_DisplayOn();
    EXPECT_EQ(r.main.dispcnt, 0x20000u | 1);
}

TEST_F(GxDisplay, DisplayOnAfterModeZeroShowsGraphics)
{
    r.main.dispcnt = DISPCNT_OBJ_ON;
    // Mode 0 is itself an off state, so there is no visible mode to restore and switching on falls
    // back to mode 1.
    GX_SetGraphicsMode(0, 0, 0);
    EXPECT_EQ(GX_IsDisplayOn(), 0u);
    GX_DisplayOn();
    EXPECT_EQ(r.main.dispcnt, DISPCNT_OBJ_ON | 0x10000u);
}

TEST_F(GxDisplay, GraphicsModeKeepsTheOtherBits)
{
    r.main.dispcnt = 0xFFFFFFFF;
    GX_SetGraphicsMode(1, 0, 0);
    // Bits 16-19 and 0-3 are cleared before the new mode goes in. With 3D off and BG mode 0, only
    // 0x10000 is put back.
    EXPECT_EQ(r.main.dispcnt, 0xFFF0FFF0u | 0x10000u);
    // Only three bits of the BG mode are used, so 0xD becomes 5 and leaves the 3D bit of the sub
    // engine alone.
    GX_SetSubBgMode(0xD);
    EXPECT_EQ(r.sub.dispcnt, 5u);
}

TEST_F(GxDisplay, MasterBrightnessEncodesAndDecodes)
{
    struct Case {
        s32 level;
        u16 image;
    };
    // The low bits hold the magnitude, 0x4000 means brighter and 0x8000 means darker. Level 0 sets
    // neither direction bit.
    const Case encodes[] = { { 16, 0x4010 }, { -16, 0x8010 }, { 0, 0 }, { 3, 0x4003 }, { -1, 0x8001 } };
    for (const Case &c : encodes) {
        // Starting from all ones shows that encoding replaces the whole register rather than
        // merging into it.
        u16 image = 0xFFFF;
        GX_EncodeMasterBrightness(&image, c.level);
        EXPECT_EQ(image, c.image) << "level " << c.level;
        EXPECT_EQ(GX_DecodeMasterBrightness(&image), c.level);
    }
    // Both direction bits together, or neither, decode to 0 whatever the magnitude is. The
    // magnitude is not clamped: 0x401F gives 31, although full brightness is encoded as 16.
    const Case decodes[] = { { 0, 0xC005 }, { -7, 0x8007 }, { 31, 0x401F }, { 0, 0x001F } };
    for (const Case &c : decodes) {
        EXPECT_EQ(GX_DecodeMasterBrightness(&c.image), c.level) << std::hex << c.image;
    }
}

TEST_F(GxDisplay, DmaChannelStartsAtThree)
{
    EXPECT_EQ(GX_GetDmaChannel(), 3u);
    EXPECT_EQ(GX_SetDmaChannel(GX_DMA_NOT_USE), 3u);
    EXPECT_EQ(GX_SetDmaChannel(1), GX_DMA_NOT_USE);
    EXPECT_EQ(GX_GetDmaChannel(), 1u);
}

TEST_F(GxDisplay, BlendRegistersTakeTheirFields)
{
    BlendRegisters &blend = r.main.blend;
    // The second plane mask moves up to bits 8-13. The coefficient 0x104 loses its ninth bit, so 4
    // lands in the upper byte.
    GX_SetBlendAlpha(&blend, 0x01, 0x3E, 12, 0x104);
    EXPECT_EQ(blend.bldcnt, 0x01 | 0x40 | 0x3E00);
    EXPECT_EQ(blend.bldalpha, 12 | 0x0400);

    // The sign chooses the effect, 2 for brighter and 3 for darker, and the brightness register
    // holds only the magnitude.
    GX_SetBlendBrightness(&blend, 0x3F3F, -8);
    EXPECT_EQ(blend.bldcnt, 0x3F3F | 3 << 6);
    EXPECT_EQ(blend.bldy, 8);
    GX_ChangeBlendBrightness(&blend, 5);
    EXPECT_EQ(blend.bldcnt, 0x3F3F | 2 << 6);
    EXPECT_EQ(blend.bldy, 5);
    GX_ChangeBlendBrightness(&blend, -2);
    EXPECT_EQ(blend.bldcnt, 0x3F3F | 3 << 6);
    EXPECT_EQ(blend.bldy, 2);

    GX_SetBlendAlpha(&blend, 0x01, 0x02, 4, 5);
    // Changing the brightness rewrites the effect only if it is already a brightness effect. Under
    // alpha blending the effect stays 1, while the magnitude is still stored.
    GX_ChangeBlendBrightness(&blend, -3);
    EXPECT_EQ(blend.bldcnt, 0x01 | 1 << 6 | 0x0200) << "alpha blending stays";
    EXPECT_EQ(blend.bldy, 3);

    GX_SetBlendBrightnessExt(&r.sub.blend, 0x04, 0x08, 7, 9, 6);
    EXPECT_EQ(r.sub.blend.bldcnt, 0x04 | 0x0800 | 2 << 6);
    EXPECT_EQ(r.sub.blend.bldalpha, 7 | 9 << 8);
    EXPECT_EQ(r.sub.blend.bldy, 6);
}

TEST_F(GxDisplay, AffineParamsPlaceTheReferencePoint)
{
    const FixedMtx22 identity = { { { 4096, 0 }, { 0, 4096 } } };
    // The matrix acts on the distance from the centre and the centre is added back. An identity
    // matrix thus cancels it: -128 + 128 = 0.
    GX_MakeBgAffineParams(&r.main.bg2, &identity, 128, 96, 0, 0);
    EXPECT_EQ(r.main.bg2.pa, 256);
    EXPECT_EQ(r.main.bg2.pd, 256);
    EXPECT_EQ(r.main.bg2.x, 0);
    EXPECT_EQ(r.main.bg2.y, 0);

    GX_MakeBgAffineParams(&r.main.bg3, &identity, 128, 96, 10, -20);
    EXPECT_EQ(r.main.bg3.x, 10 * 256);
    EXPECT_EQ(r.main.bg3.y, -20 * 256);

    // Twice the size in BG space per pixel, about the screen centre.
    const FixedMtx22 twice = { { { 8192, -4096 }, { 2048, 8192 } } };
    GX_MakeBgAffineParams(&r.sub.bg2, &twice, 128, 96, 10, 20);
    EXPECT_EQ(r.sub.bg2.pa, 512);
    EXPECT_EQ(r.sub.bg2.pb, -256);
    EXPECT_EQ(r.sub.bg2.pc, 128);
    EXPECT_EQ(r.sub.bg2.pd, 512);
    // The sum has twelve fraction bits and the register eight, hence the shift by 4. Here it is
    // (-966656 + 311296 + 524288) >> 4 = -8192, or -32 pixels.
    EXPECT_EQ(r.sub.bg2.x, (8192 * (10 - 128) - 4096 * (20 - 96) + 128 * 4096) >> 4);
    EXPECT_EQ(r.sub.bg2.y, (2048 * (10 - 128) + 8192 * (20 - 96) + 96 * 4096) >> 4);
}

// One register setup and the byte offsets expected for it. The offsets are relative to the
// engine's own BG image, and GX_BG_AREA_NONE marks an area that the mode does not have.
struct AreaCase {
    GxEngine engine;
    u32 bg;
    u32 dispcnt;
    u16 bgcnt;
    s32 screen;
    s32 character;
};

constexpr u32 kScreenOffset1 = 1u << 27; // 64 KiB
constexpr u32 kCharOffset2 = 2u << 24;   // 128 KiB
constexpr u16 kBitmap = BGCNT_COLOR_256;

// Builds a BG control value: Bgcnt(1, 3) is 1 << 2 | 3 << 8 = 0x304. The bases are not masked, so
// callers must keep them within their fields.
u16 Bgcnt(u32 charBase, u32 screenBase, u16 extra = 0)
{
    return static_cast<u16>(charBase << 2 | screenBase << 8 | extra);
}

TEST_F(GxDisplay, BgAreasFollowModeAndControl)
{
    const s32 none = GX_BG_AREA_NONE;
    // The colour bit turns some extended BGs into bitmaps, whose screen base counts in 16 KiB
    // steps and ignores the main engine's offset. The sub engine ignores both offset fields
    // throughout.
    const AreaCase cases[] = {
        // Text BGs: screen base x 2 KiB, character base x 16 KiB, plus the main engine's offsets.
        { GX_ENGINE_MAIN, 0, 0, Bgcnt(3, 5), 5 * 0x800, 3 * 0x4000 },
        { GX_ENGINE_MAIN, 1, kScreenOffset1 | kCharOffset2, Bgcnt(15, 31), 0x10000 + 31 * 0x800, 0x20000 + 15 * 0x4000 },
        { GX_ENGINE_SUB, 1, kScreenOffset1 | kCharOffset2, Bgcnt(2, 4), 4 * 0x800, 2 * 0x4000 },
        // Main BG2.
        { GX_ENGINE_MAIN, 2, 5 | kScreenOffset1, Bgcnt(1, 3, kBitmap), 3 * 0x4000, none },
        { GX_ENGINE_MAIN, 2, 5 | kScreenOffset1, Bgcnt(1, 3), 0x10000 + 3 * 0x800, 0x4000 },
        { GX_ENGINE_MAIN, 2, 6, Bgcnt(1, 3, kBitmap), 0, none },
        { GX_ENGINE_MAIN, 2, 6, Bgcnt(1, 3), 0, 0x4000 },
        { GX_ENGINE_MAIN, 2, 7, Bgcnt(1, 3), none, 0x4000 },
        { GX_ENGINE_MAIN, 2, 4 | kCharOffset2, Bgcnt(1, 3, kBitmap), 3 * 0x800, 0x20000 + 0x4000 },
        // Main BG3.
        { GX_ENGINE_MAIN, 3, 3 | kScreenOffset1, Bgcnt(2, 6, kBitmap), 6 * 0x4000, none },
        { GX_ENGINE_MAIN, 3, 3 | kScreenOffset1, Bgcnt(2, 6), 0x10000 + 6 * 0x800, 2 * 0x4000 },
        { GX_ENGINE_MAIN, 3, 2, Bgcnt(2, 6, kBitmap), 6 * 0x800, 2 * 0x4000 },
        { GX_ENGINE_MAIN, 3, 6, Bgcnt(2, 6), none, none },
        // Sub BG2 and BG3.
        { GX_ENGINE_SUB, 2, 5, Bgcnt(1, 3, kBitmap), 3 * 0x4000, none },
        { GX_ENGINE_SUB, 2, 5, Bgcnt(1, 3), 3 * 0x800, 0x4000 },
        { GX_ENGINE_SUB, 2, 6, Bgcnt(1, 3), none, 0x4000 },
        { GX_ENGINE_SUB, 3, 4, Bgcnt(0, 7, kBitmap), 7 * 0x4000, none },
        { GX_ENGINE_SUB, 3, 0, Bgcnt(0, 7, kBitmap), 7 * 0x800, 0 },
        { GX_ENGINE_SUB, 3, 7, Bgcnt(0, 7), none, none },
    };
    for (const AreaCase &c : cases) {
        EngineRegisters &engine = c.engine == GX_ENGINE_MAIN ? r.main : r.sub;
        // Cases are not separated by a reset. Each one writes both registers its answer depends
        // on, so earlier rows cannot leak in.
        engine.dispcnt = c.dispcnt;
        engine.bgcnt[c.bg] = c.bgcnt;
        SCOPED_TRACE(testing::Message() << "engine " << c.engine << " BG" << c.bg << " dispcnt " << std::hex
                                        << c.dispcnt << " bgcnt " << c.bgcnt);
        EXPECT_EQ(GX_GetBgScreenArea(c.engine, c.bg), c.screen);
        EXPECT_EQ(GX_GetBgCharArea(c.engine, c.bg), c.character);
    }
}

TEST_F(GxDisplay, BgPointersWrapInsideTheImage)
{
    r.main.dispcnt = 7u << 24; // character offset 448 KiB
    r.main.bgcnt[0] = Bgcnt(15, 0);
    // 448 KiB + 240 KiB lies beyond the main image, so the pointer wraps to 176 KiB instead of
    // leaving the array.
    EXPECT_EQ(GX_GetBgCharPtr(GX_ENGINE_MAIN, 0), MainBgImage + ((0x70000 + 15 * 0x4000) & MAIN_BG_IMAGE_MASK));
    r.sub.dispcnt = 5;
    r.sub.bgcnt[2] = Bgcnt(0, 31, kBitmap);
    EXPECT_EQ(GX_GetBgScreenPtr(GX_ENGINE_SUB, 2), SubBgImage + ((31 * 0x4000) & SUB_BG_IMAGE_MASK));
    r.sub.dispcnt = 6;
    EXPECT_EQ(GX_GetBgScreenPtr(GX_ENGINE_SUB, 2), nullptr);
    // BG 4 does not exist, and it gives null just like a BG without a screen area.
    EXPECT_EQ(GX_GetBgScreenPtr(GX_ENGINE_MAIN, 4), nullptr);
    EXPECT_EQ(GX_GetBgScreenOffset(), 0u);
    EXPECT_EQ(GX_GetBgCharOffset(), 0x70000u);
}

} // namespace
