/*
 * Draws single background layers in software from register values and video memory images, then
 * checks the resulting layer pixels. A test fills characters, map entries and palettes in the
 * global hardware images, sets the control registers, rasterises one BG and reads back pixels by
 * screen position, where 0 means that nothing was drawn. The registers, memory images and layer
 * images are shared state that the fixture resets before a test, and the display control register
 * must be set before drawing because the BG mode is taken from it. Small hand-made scenes cover
 * text, affine and extended BGs, palettes, windows and address wrapping. The last test compares
 * whole-frame affine drawing with line-by-line drawing on random scenes.
 */
#include "g2sim/g2sim_bg.h"
#include "g2sim/g2sim_layers.h"
#include "gx/gx_vram.h"
#include "reg/reg_memory.h"

#include "support/display_hardware.h"
#include "support/display_scene.h"

#include <climits>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using test::LayerPixel;
using test::LayerRgba;
using test::Rgb15;

// The fixture stores these four at palette indices 1 to 4 in this order, so a character filled
// with index 2 shows green.
constexpr u16 kRed = Rgb15(31, 0, 0);
constexpr u16 kGreen = Rgb15(0, 31, 0);
constexpr u16 kBlue = Rgb15(0, 0, 31);
constexpr u16 kGrey = Rgb15(10, 10, 10);

// Maps in these tests mostly start at 0, and the largest text map takes 4 x 2048 = 8 KiB, so
// characters from 16 KiB up don't overlap it. Character n lies at kCharBase + n * 32 in 4-bit form
// and at kCharBase + n * 64 in 8-bit form.
constexpr u32 kCharBase = 16 * 1024; // character base 1
constexpr u16 kCharBase1 = 1 << BGCNT_CHAR_BASE_SHIFT;

class G2SimBg : public testing::Test {
protected:
    void SetUp() override
    {
        // Hardware and layers are globals that outlive a test, so both are reset before the
        // colours are stored. Changing palette indices 1 to 4 here changes the expected colour of
        // nearly every test.
        test::ResetDisplayHardware();
        G2SIM_ClearBgLayers();
        for (int engine = 0; engine < 2; engine++) {
            test::SetBgColor(engine, 1, kRed);
            test::SetBgColor(engine, 2, kGreen);
            test::SetBgColor(engine, 3, kBlue);
            test::SetBgColor(engine, 4, kGrey);
        }
    }

    // Draws one BG of the engine in the engine's current BG mode.
    static void Draw(int engine, int bg)
    {
        // The mode comes from the register, so dispcnt must be set before the call. A failed
        // ASSERT_TRUE leaves only this helper: the calling test goes on to its own checks. The
        // false argument says that BG0 is not the 3D layer.
        u32 mode = test::EngineRegs(engine).dispcnt & DISPCNT_BG_MODE_MASK;
        ASSERT_TRUE(G2SIM_RasterizeBg(bg, mode, false, engine));
    }

    static u32 Bg(int engine, int bg, int x, int line) { return LayerPixel(engine, G2SIM_LAYER_BG0 + bg, x, line); }
};

// Main BG0: text, 4-bit, characters at 16 KiB, screen at 0.
void SetUpTextBg0(u16 extraControl = 0)
{
    // Assigns the whole register, which selects mode 0 and drops earlier window or palette bits.
    // Tests that need such bits must OR them in after this call. The scroll register is left as it
    // was.
    DisplayRegisters.main.dispcnt = DISPCNT_BG0_ON;
    DisplayRegisters.main.bgcnt[0] = kCharBase1 | extraControl;
}

// One screen size with the place where scroll 511 must land; sizeBits is the field value before it
// is shifted into the control register.
struct OffsetCase {
    const char *name;
    u16 sizeBits;
    u32 x0Entry; // byte offset of the screen entry that x 0 shows
};

class G2SimTextOffset : public G2SimBg, public testing::WithParamInterface<OffsetCase> {};

TEST_P(G2SimTextOffset, HorizontalOffset511WrapsAtTheMapWidth)
{
    SetUpTextBg0(static_cast<u16>(GetParam().sizeBits << BGCNT_SCREEN_SIZE_SHIFT));
    // In the 512-wide map, column 511 is in tile 63, which is entry 31 of the second 2 KiB block:
    // 2048 + 62. In the 256-wide map 511 wraps to 255, tile 31, byte 62.
    DisplayRegisters.main.bgofs[0].ofs = 511;
    test::Fill4BitChar(MainBgImage, MAIN_BG_IMAGE_SIZE, kCharBase + 32, 1);
    test::Fill4BitChar(MainBgImage, MAIN_BG_IMAGE_SIZE, kCharBase + 64, 2);
    test::StoreBg16(0, GetParam().x0Entry, test::TextEntry(1));
    test::StoreBg16(0, 0, test::TextEntry(2));
    Draw(0, 0);
    EXPECT_EQ(Bg(0, 0, 0, 0), LayerRgba(kRed));
    // Map column 512 wraps to 0, so the eight pixels of the first tile fill x 1 to 8. At x 9 comes
    // the second tile, whose entry is 0 and so shows the blank character 0.
    for (int x = 1; x <= 8; x++) {
        EXPECT_EQ(Bg(0, 0, x, 0), LayerRgba(kGreen)) << x;
    }
    EXPECT_EQ(Bg(0, 0, 9, 0), 0u);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sizes, G2SimTextOffset,
    testing::Values(OffsetCase { "wide512", 1, 2048 + 31 * 2 }, OffsetCase { "wide256", 0, 31 * 2 }),
    [](const testing::TestParamInfo<OffsetCase> &info) { return std::string(info.param.name); });

// The scroll brings the corner of one map block to the top left pixel, and the colour there tells
// which block was read.
struct BlockCase {
    u16 sizeBits;
    u32 hofs;
    u32 vofs;
    u16 expected;
};

TEST_F(G2SimBg, TextMapBlocksFollowTheScreenSize)
{
    // The first entry of block b shows character b + 1, which is filled with colour b + 1: red,
    // green, blue and grey stand for blocks 0 to 3.
    for (u32 block = 0; block < 4; block++) {
        test::Fill4BitChar(MainBgImage, MAIN_BG_IMAGE_SIZE, kCharBase + (block + 1) * 32, static_cast<u8>(block + 1));
        test::StoreBg16(0, block * 2048, test::TextEntry(block + 1));
    }
    // Size 3 is two blocks wide and two high, with blocks 2 and 3 below. Size 2 is one wide and
    // two high, so a vertical scroll of 256 reaches block 1, while a horizontal one wraps back to
    // block 0. Size 1 is the reverse, and size 0 wraps both ways.
    const BlockCase cases[] = {
        { 3, 0, 0, kRed }, { 3, 256, 0, kGreen }, { 3, 0, 256, kBlue }, { 3, 256, 256, kGrey },
        { 2, 0, 256, kGreen }, { 2, 256, 0, kRed }, { 1, 256, 0, kGreen }, { 1, 0, 256, kRed },
        { 0, 256, 256, kRed },
    };
    for (const BlockCase &c : cases) {
        SetUpTextBg0(static_cast<u16>(c.sizeBits << BGCNT_SCREEN_SIZE_SHIFT));
        // The horizontal offset is in the low half and the vertical one in the high half, since
        // the shift binds before the OR.
        DisplayRegisters.main.bgofs[0].ofs = c.hofs | c.vofs << 16;
        Draw(0, 0);
        EXPECT_EQ(Bg(0, 0, 0, 0), LayerRgba(c.expected)) << c.sizeBits << " " << c.hofs << "," << c.vofs;
    }
}

TEST_F(G2SimBg, FourBitCharactersFlipAndTakeTheirPaletteLine)
{
    // The upper left quarter is 1, the upper right 2 and the lower half 3, so a flip in either
    // direction changes the pixel at the tile's corner.
    u8 pixels[64];
    for (int r = 0; r < 8; r++) {
        for (int c = 0; c < 8; c++) {
            pixels[r * 8 + c] = r < 4 ? (c < 4 ? 1 : 2) : 3;
        }
    }
    test::Write4BitChar(MainBgImage, MAIN_BG_IMAGE_SIZE, kCharBase + 32, pixels);
    test::SetBgColor(0, 2 * 16 + 1, kRed);
    test::SetBgColor(0, 2 * 16 + 2, kGreen);
    test::SetBgColor(0, 2 * 16 + 3, kBlue);
    // Byte offsets 0, 2 and 4 are neighbouring tiles, at x 0, 8 and 16: unflipped, flipped
    // horizontally and flipped vertically.
    test::StoreBg16(0, 0, test::TextEntry(1, 2));
    test::StoreBg16(0, 2, test::TextEntry(1, 2, true, false));
    test::StoreBg16(0, 4, test::TextEntry(1, 2, false, true));
    SetUpTextBg0();
    test::SetBgColor(0, 1, Rgb15(1, 1, 1)); // palette line 0 must not be used
    Draw(0, 0);
    EXPECT_EQ(Bg(0, 0, 0, 0), LayerRgba(kRed));
    EXPECT_EQ(Bg(0, 0, 4, 0), LayerRgba(kGreen));
    EXPECT_EQ(Bg(0, 0, 0, 4), LayerRgba(kBlue));
    // Flipped, x 8 shows column 7 of the character, index 2, and x 12 shows column 3, index 1.
    EXPECT_EQ(Bg(0, 0, 8, 0), LayerRgba(kGreen)) << "horizontal flip";
    EXPECT_EQ(Bg(0, 0, 12, 0), LayerRgba(kRed));
    EXPECT_EQ(Bg(0, 0, 16, 0), LayerRgba(kBlue)) << "vertical flip";
    EXPECT_EQ(Bg(0, 0, 16, 4), LayerRgba(kRed));
    EXPECT_EQ(Bg(0, 0, 0, 8), 0u) << "entry 32 is character 0, all transparent";
}

// Every pixel of a 16-colour text BG against the map worked out pixel by
// pixel: distinct pixels in each character row, every palette line, both
// flips, and scrolls that cut the first and last tiles of a line.
u16 LineColor(u32 line, u32 index)
{
    // Red gives the index and green the palette line, each doubled to at most 30, so no two of the
    // 256 pairs share a colour and a wrong line or index can't pass unseen.
    return Rgb15(index * 2, line * 2, (index + line) % 32);
}

u16 TileEntry(u32 tx, u32 ty)
{
    return test::TextEntry(1 + (tx + ty) % 4, (tx * 3 + ty) % 16, tx % 2 == 1, (tx / 2 + ty) % 2 == 1);
}

u8 CharPixel(u32 character, u32 r, u32 c)
{
    // The eight pixels of a row are consecutive values modulo 16, so they differ from one another.
    // Row 1 of character 1 runs 13, 14, 15, 0, 1 and so on, which puts a transparent pixel inside
    // the row.
    return static_cast<u8>((r * 8 + c + character * 5) % 16);
}

TEST_F(G2SimBg, FourBitRowsKeepEveryPixelInPlaceAtAnyScroll)
{
    for (u32 character = 1; character <= 4; character++) {
        u8 pixels[64];
        for (u32 i = 0; i < 64; i++) {
            pixels[i] = CharPixel(character, i / 8, i % 8);
        }
        test::Write4BitChar(MainBgImage, MAIN_BG_IMAGE_SIZE, kCharBase + character * 32, pixels);
    }
    for (u32 line = 0; line < 16; line++) {
        // Index 0 is skipped because it is transparent in every palette line.
        for (u32 index = 1; index < 16; index++) {
            test::SetBgColor(0, line * 16 + index, LineColor(line, index));
        }
    }
    for (u32 ty = 0; ty < 32; ty++) {
        for (u32 tx = 0; tx < 32; tx++) {
            test::StoreBg16(0, (ty * 32 + tx) * 2, TileEntry(tx, ty));
        }
    }
    SetUpTextBg0();
    const u32 scrolls[][2] = { { 0, 0 }, { 1, 0 }, { 3, 5 }, { 7, 1 }, { 8, 7 }, { 13, 250 }, { 255, 3 } };
    for (const auto &scroll : scrolls) {
        DisplayRegisters.main.bgofs[0].ofs = scroll[0] | scroll[1] << 16;
        Draw(0, 0);
        // Mismatches are counted so that a broken scroll gives one failure message and not up to 6
        // x 256 of them.
        int wrong = 0;
        for (int line : { 0, 1, 6, 7, 100, 191 }) {
            for (int x = 0; x < G2SIM_LAYER_WIDTH; x++) {
                // The map is 256 pixels in each direction, so the mask does the wrapping. At
                // scroll 13, x 250 gives 263 and then column 7.
                u32 u = (static_cast<u32>(x) + scroll[0]) & 255;
                u32 v = (static_cast<u32>(line) + scroll[1]) & 255;
                u16 entry = TileEntry(u / 8, v / 8);
                // Bit 10 of the entry mirrors the column and bit 11 the row; the character number
                // is the low ten bits and the palette line the top four.
                u32 c = (entry & 0x400) != 0 ? 7 - u % 8 : u % 8;
                u32 r = (entry & 0x800) != 0 ? 7 - v % 8 : v % 8;
                u8 index = CharPixel(entry & 0x3FF, r, c);
                u32 expected = index == 0 ? 0u : LayerRgba(LineColor(entry >> 12, index));
                wrong += Bg(0, 0, x, line) != expected;
            }
        }
        EXPECT_EQ(wrong, 0) << "scroll " << scroll[0] << "," << scroll[1];
    }
}

TEST_F(G2SimBg, VerticalOffsetAddsToTheLine)
{
    u8 pixels[64] = {};
    pixels[3 * 8 + 5] = 2;
    test::Write4BitChar(MainBgImage, MAIN_BG_IMAGE_SIZE, kCharBase + 32, pixels);
    test::StoreBg16(0, 64 + 2, test::TextEntry(1)); // map row 1, column 1
    SetUpTextBg0();
    DisplayRegisters.main.bgofs[0].ofs = 3 | 9 << 16;
    Draw(0, 0);
    // Map pixel (13, 11) is at screen (10, 2).
    EXPECT_EQ(Bg(0, 0, 10, 2), LayerRgba(kGreen));
    // The other pixels of the character are 0, so an offset wrong by one pixel in either direction
    // shows up at these neighbours.
    EXPECT_EQ(Bg(0, 0, 11, 2), 0u);
    EXPECT_EQ(Bg(0, 0, 10, 3), 0u);
}

// slot is the 8 KiB part of the bank's image where the colour is expected, and slotBit is ORed
// into the BG's control register.
struct ExtSlotCase {
    const char *name;
    int engine;
    int bg;
    u16 slotBit;
    VramBank bank;
    u32 slot;
};

class G2SimTextExtPalette : public G2SimBg, public testing::WithParamInterface<ExtSlotCase> {};

TEST_P(G2SimTextExtPalette, EightBitPixelsUseTheirExtendedPaletteSlot)
{
    const ExtSlotCase &c = GetParam();
    EngineRegisters &r = test::EngineRegs(c.engine);
    // The enable bits of the four BGs are adjacent, so shifting the bit of BG0 by n gives that of
    // BG n.
    r.dispcnt = (DISPCNT_BG0_ON << c.bg) | DISPCNT_BG_EXT_PLTT;
    r.bgcnt[c.bg] = static_cast<u16>(kCharBase1 | BGCNT_COLOR_256 | c.slotBit);
    test::Fill8BitChar(test::BgImage(c.engine), test::BgImageSize(c.engine), kCharBase + 64, 200);
    test::StoreBg16(c.engine, 0, test::TextEntry(1, 5));
    // A slot has 16 palettes of 256 two-byte colours, 8192 bytes. For slot 2, palette 5 and index
    // 200 the offset in the bank is 16384 + 2560 + 400 = 19344.
    test::Store16(BankImage, BANK_IMAGE_SIZE, VRAM_BANK_OFFSETS[c.bank] + c.slot * 8192 + 5 * 512 + 200 * 2, kBlue);
    // The same index gets another colour in the standard palette, so the result shows which
    // palette was read.
    test::SetBgColor(c.engine, 200, kRed);
    Draw(c.engine, c.bg);
    EXPECT_EQ(Bg(c.engine, c.bg, 0, 0), LayerRgba(kBlue));

    // Without extended palettes, the 5 in the map entry has no effect and the pixel value 200
    // indexes the standard palette directly.
    r.dispcnt &= ~DISPCNT_BG_EXT_PLTT;
    Draw(c.engine, c.bg);
    EXPECT_EQ(Bg(c.engine, c.bg, 0, 0), LayerRgba(kRed)) << "the standard palette without extended palettes";
}

// The slot bit moves BG0 from slot 0 to 2 and BG1 to slot 3, but BG2 stays at slot 2 with or
// without it.
INSTANTIATE_TEST_SUITE_P(Slots, G2SimTextExtPalette,
    testing::Values(ExtSlotCase { "mainBg0", 0, 0, 0, VRAM_BANK_E, 0 },
        ExtSlotCase { "mainBg0Slot2", 0, 0, BGCNT_EXT_SLOT_OR_WRAP, VRAM_BANK_E, 2 },
        ExtSlotCase { "mainBg1Slot3", 0, 1, BGCNT_EXT_SLOT_OR_WRAP, VRAM_BANK_E, 3 },
        ExtSlotCase { "mainBg2", 0, 2, 0, VRAM_BANK_E, 2 },
        ExtSlotCase { "mainBg2IgnoresBit13", 0, 2, BGCNT_EXT_SLOT_OR_WRAP, VRAM_BANK_E, 2 },
        ExtSlotCase { "subBg1", 1, 1, 0, VRAM_BANK_H, 1 },
        ExtSlotCase { "subBg0Slot2", 1, 0, BGCNT_EXT_SLOT_OR_WRAP, VRAM_BANK_H, 2 }),
    [](const testing::TestParamInfo<ExtSlotCase> &info) { return std::string(info.param.name); });

TEST_F(G2SimBg, MainExtendedPalettesFollowTheLastAssignment)
{
    DisplayRegisters.main.dispcnt = DISPCNT_BG0_ON | DISPCNT_BG_EXT_PLTT;
    DisplayRegisters.main.bgcnt[0] = kCharBase1 | BGCNT_COLOR_256;
    test::Fill8BitChar(MainBgImage, MAIN_BG_IMAGE_SIZE, kCharBase + 64, 7);
    test::StoreBg16(0, 0, test::TextEntry(1, 1));
    // Palette 1 starts 512 bytes into a slot and colour 7 is 14 bytes further. Banks F and G hold
    // different colours there, so the pixel tells which bank served the slot.
    test::Store16(BankImage, BANK_IMAGE_SIZE, VRAM_BANK_OFFSETS[VRAM_BANK_F] + 512 + 14, kGreen);
    test::Store16(BankImage, BANK_IMAGE_SIZE, VRAM_BANK_OFFSETS[VRAM_BANK_G] + 512 + 14, kBlue);

    struct {
        u32 mask;
        u16 slotBit; // BG0 reads slot 2 instead of 0
        u32 expected;
    } const cases[] = {
        { GX_VRAM_F, 0, LayerRgba(kGreen) },
        { GX_VRAM_F | GX_VRAM_G, 0, LayerRgba(kGreen) },
        // G alone is slots 2 and 3: slot 0 has no palettes, slot 2 is G's start.
        { GX_VRAM_G, BGCNT_EXT_SLOT_OR_WRAP, LayerRgba(kBlue) },
        { GX_VRAM_G, 0, 0 },
        { GX_VRAM_E | GX_VRAM_F, 0, 0 }, // no palettes to read: nothing is drawn
    };
    for (const auto &c : cases) {
        DisplayRegisters.main.bgcnt[0] = static_cast<u16>(kCharBase1 | BGCNT_COLOR_256 | c.slotBit);
        GX_SetBankForBgExtPltt(c.mask);
        // Set again after the bank call, so that each case is drawn with extended palettes on
        // whatever the call does to this register.
        DisplayRegisters.main.dispcnt |= DISPCNT_BG_EXT_PLTT;
        Draw(0, 0);
        EXPECT_EQ(Bg(0, 0, 3, 3), c.expected) << c.mask;
    }
}

TEST_F(G2SimBg, Window0WithoutInsideLeavesEveryPixelToWinout)
{
    test::Fill4BitChar(MainBgImage, MAIN_BG_IMAGE_SIZE, kCharBase + 32, 1);
    // All 1024 entries show the filled character, so only the window can make a pixel missing.
    for (u32 i = 0; i < 32 * 32; i++) {
        test::StoreBg16(0, i * 2, test::TextEntry(1));
    }
    SetUpTextBg0();
    DisplayRegisters.main.dispcnt |= DISPCNT_WIN0_ON;
    DisplayRegisters.main.win0h = 0;
    DisplayRegisters.main.win0v = 0 << 8 | 192;
    DisplayRegisters.main.winin = 1;
    DisplayRegisters.main.winout = 0;
    Draw(0, 0);
    for (int line : { 0, 100, 191 }) {
        for (int x : { 0, 128, 255 }) {
            EXPECT_EQ(Bg(0, 0, x, line), 0u) << x << "," << line;
        }
    }
    // With the two masks swapped the whole screen is drawn, which shows that the empty result
    // above came from the outside mask.
    DisplayRegisters.main.winin = 0;
    DisplayRegisters.main.winout = 1;
    Draw(0, 0);
    for (int line : { 0, 100, 191 }) {
        for (int x : { 0, 128, 255 }) {
            EXPECT_EQ(Bg(0, 0, x, line), LayerRgba(kRed)) << x << "," << line;
        }
    }
}

TEST_F(G2SimBg, Window0ShowsItsInsideByWinin)
{
    test::Fill4BitChar(MainBgImage, MAIN_BG_IMAGE_SIZE, kCharBase + 32, 1);
    for (u32 i = 0; i < 32 * 32; i++) {
        test::StoreBg16(0, i * 2, test::TextEntry(1));
    }
    SetUpTextBg0();
    DisplayRegisters.main.dispcnt |= DISPCNT_WIN0_ON;
    DisplayRegisters.main.win0h = 10 << 8 | 20;
    DisplayRegisters.main.win0v = 5 << 8 | 15;
    DisplayRegisters.main.winin = 1;
    DisplayRegisters.main.winout = 2; // BG1 only outside
    Draw(0, 0);
    u32 red = LayerRgba(kRed);
    EXPECT_EQ(Bg(0, 0, 10, 5), red);
    EXPECT_EQ(Bg(0, 0, 19, 14), red);
    EXPECT_EQ(Bg(0, 0, 9, 5), 0u);
    EXPECT_EQ(Bg(0, 0, 20, 14), 0u);
    EXPECT_EQ(Bg(0, 0, 15, 4), 0u);
    EXPECT_EQ(Bg(0, 0, 15, 15), 0u);

    // Affine BGs ignore window 0.
    DisplayRegisters.main.dispcnt = (DisplayRegisters.main.dispcnt & ~DISPCNT_BG_MODE_MASK) | 2 | (DISPCNT_BG0_ON << 2);
    DisplayRegisters.main.bgcnt[2] = kCharBase1 | BGCNT_EXT_SLOT_OR_WRAP;
    // A 128 x 128 affine map is 16 x 16 tiles of one byte each, 256 bytes. The text entries stored
    // above would otherwise be read as tile numbers.
    std::memset(MainBgImage, 0, 256); // the 8-bit map: character 0 everywhere
    test::Fill8BitChar(MainBgImage, MAIN_BG_IMAGE_SIZE, kCharBase, 3);
    Draw(0, 2);
    // One position is outside the window and one inside. Neither mask allows BG2, so applying the
    // window would blank both.
    EXPECT_EQ(Bg(0, 2, 0, 0), LayerRgba(kBlue));
    EXPECT_EQ(Bg(0, 2, 15, 10), LayerRgba(kBlue));
}

// Main BG2 affine, 128 x 128, characters at 16 KiB and the map at 0.
void SetUpAffineBg2(u16 extraControl)
{
    // Mode 2 makes BG2 affine. The whole register is replaced, so window and extended palette bits
    // are cleared as well.
    DisplayRegisters.main.dispcnt = 2 | DISPCNT_BG0_ON << 2;
    DisplayRegisters.main.bgcnt[2] = kCharBase1 | extraControl;
}

TEST_F(G2SimBg, AffineWrapDecidesWhatLiesLeftOfTheMap)
{
    test::Fill8BitChar(MainBgImage, MAIN_BG_IMAGE_SIZE, kCharBase + 64, 1);
    test::Fill8BitChar(MainBgImage, MAIN_BG_IMAGE_SIZE, kCharBase + 128, 2);
    MainBgImage[15] = 1; // map row 0, last column
    MainBgImage[0] = 2;
    // Reference points are in 1/256 pixel, so -256 starts one pixel left of the map. Screen x 1
    // then shows map column 0, and x 128 shows column 127, in the tile at byte 15.
    DisplayRegisters.main.bg2.x = -256;
    DisplayRegisters.main.bg2.y = 0;

    SetUpAffineBg2(0);
    Draw(0, 2);
    EXPECT_EQ(Bg(0, 2, 0, 0), 0u);
    EXPECT_EQ(Bg(0, 2, 1, 0), LayerRgba(kGreen));
    EXPECT_EQ(Bg(0, 2, 128, 0), LayerRgba(kRed));
    EXPECT_EQ(Bg(0, 2, 129, 0), 0u) << "right of the 128-wide map";

    SetUpAffineBg2(BGCNT_EXT_SLOT_OR_WRAP);
    Draw(0, 2);
    // With wrapping, map column -1 becomes 127, so x 0 takes the red tile.
    EXPECT_EQ(Bg(0, 2, 0, 0), LayerRgba(kRed));
    EXPECT_EQ(Bg(0, 2, 1, 0), LayerRgba(kGreen));
}

TEST_F(G2SimBg, AffineReferencePointStepsByPbAndPdPerLine)
{
    u8 pixels[64];
    for (int i = 0; i < 64; i++) {
        pixels[i] = static_cast<u8>(10 + i % 8 + (i / 8) * 8); // 10 + row * 8 + column
    }
    test::Write8BitChar(MainBgImage, MAIN_BG_IMAGE_SIZE, kCharBase, pixels);
    // Each of the 64 pixel values gets its own colour, so one screen pixel reveals the exact row
    // and column that were sampled.
    for (u32 i = 10; i < 74; i++) {
        test::SetBgColor(0, i, static_cast<u16>(i));
    }
    SetUpAffineBg2(BGCNT_EXT_SLOT_OR_WRAP);
    BgAffineRegisters &a = DisplayRegisters.main.bg2;
    a.pa = 256;
    a.pb = 256;  // one pixel right per line
    a.pc = 0;
    a.pd = 512;  // two rows down per line
    a.x = 0;
    a.y = 0;
    // The second frame must equal the first: drawing has to start again from the registers and not
    // from where the last line left the reference point.
    for (int frame = 0; frame < 2; frame++) {
        Draw(0, 2);
        for (int line = 0; line < 4; line++) {
            u32 row = (2 * line) % 8;
            u32 column = line % 8;
            EXPECT_EQ(Bg(0, 2, 0, line), LayerRgba(static_cast<u16>(10 + row * 8 + column)))
                << "frame " << frame << " line " << line;
        }
    }
}

TEST_F(G2SimBg, ExtendedAffineMapFlipsAndUsesItsSlot)
{
    u8 pixels[64];
    for (int i = 0; i < 64; i++) {
        pixels[i] = static_cast<u8>(i % 8 < 4 ? 1 : 2);
    }
    test::Write8BitChar(MainBgImage, MAIN_BG_IMAGE_SIZE, kCharBase + 5 * 64, pixels);
    DisplayRegisters.main.dispcnt = 5 | DISPCNT_BG0_ON << 3;
    DisplayRegisters.main.bgcnt[3] = kCharBase1 | 1 << BGCNT_SCREEN_BASE_SHIFT; // map at 2 KiB, 128 x 128
    // This kind of map has two-byte entries with flips and a palette number, as text maps do.
    // Until extended palettes are switched on, palette 3 is ignored and the standard colours 1 and
    // 2 show.
    test::StoreBg16(0, 2048, test::TextEntry(5, 3));
    test::StoreBg16(0, 2048 + 2, test::TextEntry(5, 3, true));
    Draw(0, 3);
    EXPECT_EQ(Bg(0, 3, 0, 0), LayerRgba(kRed));
    EXPECT_EQ(Bg(0, 3, 4, 0), LayerRgba(kGreen));
    EXPECT_EQ(Bg(0, 3, 8, 0), LayerRgba(kGreen)) << "horizontal flip";
    EXPECT_EQ(Bg(0, 3, 12, 0), LayerRgba(kRed));

    DisplayRegisters.main.dispcnt |= DISPCNT_BG_EXT_PLTT;
    // BG3 reads slot 3, so palette 3 starts at 24576 + 1536 = 26112 in bank E; colours 1 and 2
    // follow at +2 and +4.
    u32 palette = VRAM_BANK_OFFSETS[VRAM_BANK_E] + 3 * 8192 + 3 * 512;
    test::Store16(BankImage, BANK_IMAGE_SIZE, palette + 2, kBlue);
    test::Store16(BankImage, BANK_IMAGE_SIZE, palette + 4, kGrey);
    Draw(0, 3);
    EXPECT_EQ(Bg(0, 3, 0, 0), LayerRgba(kBlue));
    EXPECT_EQ(Bg(0, 3, 4, 0), LayerRgba(kGrey));
}

TEST_F(G2SimBg, BitmapsReadBytesOrDirectColours)
{
    // 256-colour bitmap, 512 x 256, at 32 KiB.
    DisplayRegisters.main.dispcnt = 5 | DISPCNT_BG0_ON << 2;
    // For bitmaps the screen base counts in 16 KiB steps, so 2 gives 32 KiB, whereas map bases
    // count in 2 KiB steps.
    DisplayRegisters.main.bgcnt[2] = BGCNT_COLOR_256 | 2 << BGCNT_SCREEN_BASE_SHIFT | 2 << BGCNT_SCREEN_SIZE_SHIFT;
    MainBgImage[32768 + 1 * 512 + 3] = 2;
    MainBgImage[32768 + 0 * 512 + 300] = 3;
    DisplayRegisters.main.bg2.x = 0;
    Draw(0, 2);
    EXPECT_EQ(Bg(0, 2, 3, 1), LayerRgba(kGreen));
    EXPECT_EQ(Bg(0, 2, 4, 1), 0u);
    // 65536 is 256 pixels in 1/256 units, so screen x 44 shows column 300, which a 256-wide screen
    // can't reach unscrolled.
    DisplayRegisters.main.bg2.x = 256 * 256;
    Draw(0, 2);
    EXPECT_EQ(Bg(0, 2, 44, 0), LayerRgba(kBlue)) << "x 300 of the 512-wide bitmap";

    // Direct colour, 128 x 128, at 16 KiB: drawn where bit 15 is set.
    DisplayRegisters.main.bgcnt[2] = BGCNT_COLOR_256 | BGCNT_DIRECT_COLOR | 1 << BGCNT_SCREEN_BASE_SHIFT;
    DisplayRegisters.main.bg2.x = 0;
    // Row 2, column 5 is pixel 261, two bytes each. Its neighbour gets the same colour without the
    // opaque bit, so that bit alone decides whether it is drawn.
    test::StoreBg16(0, 16384 + (2 * 128 + 5) * 2, kGrey | COLOR_OPAQUE);
    test::StoreBg16(0, 16384 + (2 * 128 + 6) * 2, kGrey);
    Draw(0, 2);
    EXPECT_EQ(Bg(0, 2, 5, 2), LayerRgba(kGrey));
    EXPECT_EQ(Bg(0, 2, 6, 2), 0u);
    EXPECT_EQ(Bg(0, 2, 128 + 5, 2), 0u) << "outside without wrap";
    DisplayRegisters.main.bgcnt[2] |= BGCNT_EXT_SLOT_OR_WRAP;
    Draw(0, 2);
    // x 133 wraps to column 5 of the 128-wide bitmap.
    EXPECT_EQ(Bg(0, 2, 128 + 5, 2), LayerRgba(kGrey)) << "wrapped";
}

TEST_F(G2SimBg, ModesWithoutTheBgAndThe3dLayerLeaveTheImageEmpty)
{
    // Here the character base is 0 and character 0 itself is filled. The map therefore moves to 2
    // KiB, where its zero entries all show this character.
    test::Fill4BitChar(MainBgImage, MAIN_BG_IMAGE_SIZE, 0, 1);
    DisplayRegisters.main.bgcnt[0] = 1 << BGCNT_SCREEN_BASE_SHIFT;
    DisplayRegisters.main.dispcnt = 0 | DISPCNT_BG0_ON;
    // Something must be in the layer first, so that the checks below show that a refused BG
    // empties what an earlier draw left.
    ASSERT_TRUE(G2SIM_RasterizeBg(0, 0, false, 0));
    EXPECT_FALSE(G2SIM_IsLayerEmpty(0, G2SIM_LAYER_BG0));
    EXPECT_EQ(Bg(0, 0, 0, 0), LayerRgba(kRed));

    for (u32 mode : { 6u, 7u }) {
        for (int bg = 0; bg < 4; bg++) {
            // The mode is the argument here, not the register, which still holds mode 0.
            EXPECT_FALSE(G2SIM_RasterizeBg(bg, mode, false, 0)) << mode << " " << bg;
            EXPECT_TRUE(G2SIM_IsLayerEmpty(0, G2SIM_LAYER_BG0 + bg));
        }
    }
    EXPECT_EQ(Bg(0, 0, 0, 0), 0u);
    EXPECT_FALSE(G2SIM_RasterizeBg(0, 0, true, 0)) << "main BG0 is the 3D layer";
    EXPECT_TRUE(G2SIM_RasterizeBg(0, 0, true, 1)) << "the sub engine has no 3D layer";
}

TEST_F(G2SimBg, ModesChooseTheDrawerOfEachBg)
{
    EXPECT_EQ(G2SIM_GetBgKind(0, 3), G2SIM_BG_TEXT);
    EXPECT_EQ(G2SIM_GetBgKind(1, 2), G2SIM_BG_TEXT);
    EXPECT_EQ(G2SIM_GetBgKind(1, 3), G2SIM_BG_AFFINE);
    EXPECT_EQ(G2SIM_GetBgKind(3, 3), G2SIM_BG_EXTENDED);
    EXPECT_EQ(G2SIM_GetBgKind(4, 2), G2SIM_BG_AFFINE);
    EXPECT_EQ(G2SIM_GetBgKind(5, 2), G2SIM_BG_EXTENDED);
    EXPECT_EQ(G2SIM_GetBgKind(6, 0), G2SIM_BG_NONE);
    EXPECT_EQ(G2SIM_GetBgKind(8 | 2, 2), G2SIM_BG_AFFINE) << "bits above the mode are ignored";
}

// Register values that point past an image read it modulo its size.
TEST_F(G2SimBg, ReadsPastTheEndOfAnImageWrapAround)
{
    // Sub BG0: character base 15 (240 KiB) in the 128 KiB image reads at 112 KiB.
    DisplayRegisters.sub.dispcnt = DISPCNT_BG0_ON;
    DisplayRegisters.sub.bgcnt[0] = 15 << BGCNT_CHAR_BASE_SHIFT;
    test::Fill4BitChar(SubBgImage, SUB_BG_IMAGE_SIZE, 112 * 1024 + 32, 2);
    test::StoreBg16(1, 0, test::TextEntry(1));
    Draw(1, 0);
    EXPECT_EQ(Bg(1, 0, 0, 0), LayerRgba(kGreen));

    // Main BG1: screen offset 448 KiB + base 62 KiB; the second block of the
    // 512-wide map lies at 512 KiB, that is at 0.
    DisplayRegisters.main.dispcnt = DISPCNT_BG0_ON << 1 | 7u << DISPCNT_BG_SCREEN_OFFSET_SHIFT;
    DisplayRegisters.main.bgcnt[1] = kCharBase1 | 31 << BGCNT_SCREEN_BASE_SHIFT | 1 << BGCNT_SCREEN_SIZE_SHIFT;
    // Scrolling by 256 brings the second map block to x 0.
    DisplayRegisters.main.bgofs[1].ofs = 256;
    test::Fill4BitChar(MainBgImage, MAIN_BG_IMAGE_SIZE, kCharBase + 3 * 32, 3);
    test::StoreBg16(0, 0, test::TextEntry(3));
    Draw(0, 1);
    EXPECT_EQ(Bg(0, 1, 0, 0), LayerRgba(kBlue));

    // Sub direct-colour bitmap 512 x 512 at 496 KiB: row 16 lies at 128 KiB past 112 KiB.
    DisplayRegisters.sub.dispcnt = 5 | DISPCNT_BG0_ON << 3;
    // 31 x 16 KiB is 496 KiB, or 112 KiB modulo the 128 KiB image. A row is 512 x 2 bytes = 1 KiB,
    // so 16 rows reach the image's end and row 16 starts at byte 0.
    DisplayRegisters.sub.bgcnt[3] = BGCNT_COLOR_256 | BGCNT_DIRECT_COLOR | 31 << BGCNT_SCREEN_BASE_SHIFT
        | 3 << BGCNT_SCREEN_SIZE_SHIFT;
    DisplayRegisters.sub.bg3.pa = 256;
    DisplayRegisters.sub.bg3.pd = 256;
    test::StoreBg16(1, 0, kRed | COLOR_OPAQUE);
    Draw(1, 3);
    EXPECT_EQ(Bg(1, 3, 0, 16), LayerRgba(kRed));
}

TEST_F(G2SimBg, ExtremeAffineRegistersStayDefined)
{
    test::Fill8BitChar(MainBgImage, MAIN_BG_IMAGE_SIZE, kCharBase, 1);
    // The 1024 x 1024 map takes 128 x 128 = 16384 bytes and ends exactly where the characters
    // begin. All its entries are 0, so with wrapping any position, however extreme, must be red.
    SetUpAffineBg2(BGCNT_EXT_SLOT_OR_WRAP | 3 << BGCNT_SCREEN_SIZE_SHIFT);
    BgAffineRegisters &a = DisplayRegisters.main.bg2;
    // Adding even one positive step to INT_MAX exceeds 32 bits, so the drawer's coordinate sums
    // must cope with overflow.
    a.x = INT_MAX;
    a.y = INT_MIN;
    a.pa = 32767;
    a.pb = 32767;
    a.pc = -32768;
    a.pd = -32768;
    Draw(0, 2);
    EXPECT_EQ(Bg(0, 2, 0, 0), LayerRgba(kRed));
    EXPECT_EQ(Bg(0, 2, 255, 191), LayerRgba(kRed));
}

TEST_F(G2SimBg, LinesLandInTheHalfOfTheScreenTheEngineDrives)
{
    test::Fill4BitChar(MainBgImage, MAIN_BG_IMAGE_SIZE, kCharBase + 32, 1);
    test::StoreBg16(0, 0, test::TextEntry(1));
    SetUpTextBg0();
    DisplayRegisters.powcnt |= POWCNT_MAIN_ON_TOP;
    Draw(0, 0);
    const u32 *image = G2SIM_GetLayerImage(0, G2SIM_LAYER_BG0);
    EXPECT_EQ(image[383 * 256], LayerRgba(kRed)) << "top screen line 0";
    EXPECT_EQ(image[375 * 256], 0u) << "line 8: map row 1 is empty";
    EXPECT_EQ(image[191 * 256], 0u);
    EXPECT_EQ(G2SIM_GetLayerFirstRow(0, G2SIM_LAYER_BG0), 192);

    DisplayRegisters.powcnt &= ~POWCNT_MAIN_ON_TOP;
    Draw(0, 0);
    // The pointer is fetched again after drawing and not kept from before.
    image = G2SIM_GetLayerImage(0, G2SIM_LAYER_BG0);
    EXPECT_EQ(image[191 * 256], LayerRgba(kRed)) << "bottom screen line 0";
    EXPECT_EQ(image[383 * 256], 0u) << "the top half was emptied";
    EXPECT_EQ(G2SIM_GetLayerFirstRow(0, G2SIM_LAYER_BG0), 0);

    G2SIM_ClearBgLayers();
    EXPECT_TRUE(G2SIM_IsLayerEmpty(0, G2SIM_LAYER_BG0));
    EXPECT_TRUE(test::AllZero(reinterpret_cast<const u8 *>(G2SIM_GetLayerImage(0, G2SIM_LAYER_BG0)),
        G2SIM_LAYER_PIXELS * 4));
}

TEST_F(G2SimBg, SingleLinesDrawIntoTheImageAsItStands)
{
    test::Fill4BitChar(MainBgImage, MAIN_BG_IMAGE_SIZE, kCharBase + 32, 1);
    test::StoreBg16(0, 0, test::TextEntry(1));
    SetUpTextBg0();
    G2SIM_DrawTextBgLine(3, 0, 0);
    EXPECT_EQ(Bg(0, 0, 0, 3), LayerRgba(kRed));
    EXPECT_EQ(Bg(0, 0, 0, 2), 0u);
    G2SIM_DrawTextBgLine(200, 0, 0); // past the screen: nothing
    G2SIM_DrawTextBgLine(0, 7, 0);

    SetUpAffineBg2(0);
    test::Fill8BitChar(MainBgImage, MAIN_BG_IMAGE_SIZE, kCharBase + 64, 2);
    MainBgImage[0] = 1;
    G2SIM_DrawAffineBgLine(0, 2, 0);
    EXPECT_EQ(Bg(0, 2, 7, 0), LayerRgba(kGreen));
    EXPECT_EQ(Bg(0, 2, 8, 0), 0u);
    G2SIM_DrawAffineBgLine(0, 1, 0); // BG1 has no affine block: nothing
}

// Whole-frame affine drawing gives what drawing the lines one by one from
// line 0 gives, and leaves the same reference point behind, on random
// registers and images.
TEST_F(G2SimBg, AffineFramesMatchTheirLinesDrawnInOrder)
{
    for (u32 seed = 1; seed <= 24; seed++) {
        // Each seed builds its own generator, so the random values of a failing scene come back
        // from the seed in the message.
        test::SceneRandom random { seed };
        int engine = static_cast<int>(seed & 1);
        u8 *image = test::BgImage(engine);
        for (u32 i = 0; i < test::BgImageSize(engine); i++) {
            image[i] = random.Next() % 5 == 0 ? 0 : static_cast<u8>(random.Next());
        }
        for (u32 i = 0; i < BANK_IMAGE_SIZE; i += 2) {
            BankImage[i] = static_cast<u8>(random.Next());
            BankImage[i + 1] = static_cast<u8>(random.Next());
        }
        for (u32 i = 0; i < 256; i++) {
            test::SetBgColor(engine, i, static_cast<u16>(random.Next()));
        }
        // This toggles the screen assignment instead of setting it, so a seed's assignment also
        // depends on the seeds before it: seeds 4 and 5 keep what seed 3 switched to.
        if (seed % 3 == 0) {
            DisplayRegisters.powcnt ^= POWCNT_MAIN_ON_TOP;
        }
        u32 mode = 1 + random.Below(5);
        int bg = 2 + static_cast<int>(random.Below(2));
        G2SimBgKind kind = G2SIM_GetBgKind(mode, bg);
        // BG2 is still a text BG in some of these modes, mode 1 for one. BG3 is taken then, since
        // the line drawers compared here need an affine or extended BG.
        if (kind == G2SIM_BG_TEXT) {
            bg = 3;
            kind = G2SIM_GetBgKind(mode, bg);
        }
        EngineRegisters &r = test::EngineRegs(engine);
        r.dispcnt = mode | (random.Next() & 0x3F000000) | (random.Below(2) != 0 ? DISPCNT_BG_EXT_PLTT : 0u);
        r.bgcnt[bg] = static_cast<u16>(random.Next());
        BgAffineRegisters &a = bg == 2 ? r.bg2 : r.bg3;
        // Small steps most of the time, any value now and then.
        bool wild = seed % 4 == 0;
        auto step = [&]() {
            return static_cast<s16>(wild ? random.Next() : random.Below(1024) - 512);
        };
        a.pa = step();
        a.pb = step();
        a.pc = step();
        a.pd = step();
        // The tame range is -524288 to 524287, about 2048 pixels either side of the map's origin;
        // wild scenes use any 32-bit value.
        a.x = wild ? static_cast<s32>(random.Next() << 8 | (random.Next() & 0xFF))
                   : static_cast<s32>(random.Below(1 << 20)) - (1 << 19);
        a.y = wild ? static_cast<s32>(random.Next() << 8 | (random.Next() & 0xFF))
                   : static_cast<s32>(random.Below(1 << 20)) - (1 << 19);
        auto drawLine = kind == G2SIM_BG_AFFINE ? G2SIM_DrawAffineBgLine : G2SIM_DrawExtendedBgLine;
        int layer = G2SIM_LAYER_BG0 + bg;
        // Returns a copy, because later draws change the layer image behind the pointer.
        auto snapshot = [&]() {
            const u32 *pixels = G2SIM_GetLayerImage(engine, layer);
            return std::vector<u32>(pixels, pixels + G2SIM_LAYER_PIXELS);
        };

        ASSERT_TRUE(G2SIM_RasterizeBg(bg, mode, false, engine));
        std::vector<u32> frame = snapshot();
        drawLine(1, bg, engine);
        std::vector<u32> frameThenLine = snapshot();

        // Lines must go in order from 0, as each one continues from the reference point the
        // previous one left. Row 1 holds the extra line by now and must be replaced in full,
        // transparent pixels included.
        for (int line = 0; line < G2SIM_SCREEN_LINES; line++) {
            drawLine(line, bg, engine);
        }
        // Comparing inside EXPECT_TRUE keeps the failure message to the seed, without printing
        // pixel data.
        EXPECT_TRUE(snapshot() == frame) << "seed " << seed;
        drawLine(1, bg, engine);
        EXPECT_TRUE(snapshot() == frameThenLine) << "seed " << seed;
    }
}

} // namespace
