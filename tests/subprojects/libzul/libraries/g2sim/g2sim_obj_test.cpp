/*
 * Drives G2SIM_RasterizeObjs with hand-made scenes and reads the result back from the layer
 * images, one per OBJ priority plus one for the OBJ window. A test fills character data, palette
 * and OAM and sets dispcnt first, then rasterizes, then compares pixels with colours worked out
 * from the same index formula. Some tests rasterize twice and rely on the second call replacing
 * the first picture. The last two tests compare against a second calculation instead: the
 * line-by-line record for whole frames, and a brute-force scan for G2Sim_ClipSpan.
 */
#include "g2sim/g2sim_layers.h"
#include "g2sim/g2sim_obj.h"
#include "g2sim/g2sim_span.h"
#include "reg/reg_memory.h"

#include "support/display_hardware.h"
#include "support/display_scene.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using test::LayerRgba;
using test::ObjAttr0;
using test::ObjAttr1;
using test::ObjAttr2;
using test::Rgb15;

constexpr u32 kSquare = 0;
constexpr u32 kWide = 1;

// OBJ palette colour i: a distinct colour per index.
constexpr u16 ObjColor(u32 index)
{
    return Rgb15(index, 31 - index, (index * 7) & 31);
}

// Gives each test both engines with OBJs enabled, all OAM entries hidden and the 256 palette
// entries filled, so that a pixel can come only from an entry the test sets itself.
class G2SimObj : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetDisplayHardware();
        for (int engine = 0; engine < 2; engine++) {
            test::HideAllObjs(engine);
            test::EngineRegs(engine).dispcnt = DISPCNT_OBJ_ON;
            for (u32 i = 0; i < 256; i++) {
                test::SetObjColor(engine, i, ObjColor(i));
            }
        }
    }

    // Reads one priority's image, so an OBJ of priority 2 is invisible to Obj(0, ...). A result of
    // 0 means nothing was drawn there.
    static u32 Obj(int priority, int x, int line, int engine = 0)
    {
        return test::LayerPixel(engine, G2SIM_LAYER_OBJ0 + priority, x, line);
    }
    static u32 Color(u32 index) { return LayerRgba(ObjColor(index)); }
};

// Byte offset of pixel (r, c) of a 4-bit OBJ whose characters start at t in
// 2D mapping (32 characters per row of the character area).
u32 Offset2D4(u32 t, u32 r, u32 c)
{
    // The next row of characters is 32 characters, or 1024 bytes, further on. For t 2, r 9, c 10
    // this gives 64 + 1024 + 4 + 32 + 1 = 1125.
    return t * 32 + (r / 8) * 1024 + (r % 8) * 4 + (c / 8) * 32 + (c % 8) / 2;
}

void PutPixel2D4(int engine, u32 t, u32 r, u32 c, u8 value)
{
    u8 &byte = test::ObjImage(engine)[Offset2D4(t, r, c)];
    // Two pixels share a byte, the even column in the low half. The other half is kept, so pixels
    // can be written in any order.
    byte = (c & 1) ? static_cast<u8>((byte & 0x0F) | value << 4) : static_cast<u8>((byte & 0xF0) | value);
}

// A 16 x 16 4-bit OBJ at character t whose pixel (r, c) is value(r, c).
template <typename Value>
void Write16x16(int engine, u32 t, Value value)
{
    // Rows 8 to 15 land in characters t + 32 and t + 33, so another OBJ's data must not be placed
    // there.
    for (u32 r = 0; r < 16; r++) {
        for (u32 c = 0; c < 16; c++) {
            PutPixel2D4(engine, t, r, c, value(r, c));
        }
    }
}

TEST_F(G2SimObj, ObjNearLine255ShowsItsLowerRowsAtTheTop)
{
    // The % 15 + 1 keeps the values between 1 and 15, because 0 is transparent and would look like
    // a missing pixel.
    Write16x16(0, 4, [](u32 r, u32) { return static_cast<u8>(r % 15 + 1); });
    test::SetOam(0, 0, ObjAttr0(250, kSquare), ObjAttr1(20, 1), ObjAttr2(4));
    G2SIM_RasterizeObjs(0);
    for (int line = 0; line <= 9; line++) {
        EXPECT_EQ(Obj(0, 20, line), Color((line + 6) % 15 + 1)) << line;
    }
    EXPECT_EQ(Obj(0, 20, 10), 0u);
    EXPECT_EQ(Obj(0, 20, 191), 0u);
}

TEST_F(G2SimObj, ObjsAreClippedAtTheLeftRightAndBottomEdges)
{
    Write16x16(0, 4, [](u32 r, u32 c) { return static_cast<u8>((r * 16 + c) % 15 + 1); });
    test::SetOam(0, 0, ObjAttr0(40, kSquare), ObjAttr1(-8, 1), ObjAttr2(4));
    test::SetOam(0, 1, ObjAttr0(80, kSquare), ObjAttr1(250, 1), ObjAttr2(4));
    test::SetOam(0, 2, ObjAttr0(184, kSquare), ObjAttr1(100, 1), ObjAttr2(4));
    G2SIM_RasterizeObjs(0);
    for (int x = 0; x < 8; x++) {
        // With x at -8 the first eight columns are off the screen, so x 0 shows column 8, value 9.
        EXPECT_EQ(Obj(0, x, 40), Color((x + 8) % 15 + 1)) << "left, x " << x;
    }
    EXPECT_EQ(Obj(0, 8, 40), 0u);
    for (int x = 250; x < 256; x++) {
        EXPECT_EQ(Obj(0, x, 83), Color((3 * 16 + x - 250) % 15 + 1)) << "right, x " << x;
    }
    EXPECT_EQ(Obj(0, 100, 191), Color((7 * 16) % 15 + 1)) << "bottom: row 7 on the last line";
    EXPECT_EQ(Obj(0, 100, 0), 0u) << "rows 8-15 would be lines 192-199, which do not wrap to the top";
}

TEST_F(G2SimObj, LowerOamIndexWinsWithinAPriority)
{
    test::Fill4BitChar(MainObjImage, MAIN_OBJ_IMAGE_SIZE, 1 * 32, 1);
    test::Fill4BitChar(MainObjImage, MAIN_OBJ_IMAGE_SIZE, 2 * 32, 2);
    // Entry 3 covers x 0 to 7 and entry 7 covers x 4 to 11, both at priority 2, so they compete at
    // x 4 to 7.
    test::SetOam(0, 3, ObjAttr0(0, kSquare), ObjAttr1(0, 0), ObjAttr2(1, 2));
    test::SetOam(0, 7, ObjAttr0(0, kSquare), ObjAttr1(4, 0), ObjAttr2(2, 2));
    G2SIM_RasterizeObjs(0);
    EXPECT_EQ(Obj(2, 3, 0), Color(1));
    EXPECT_EQ(Obj(2, 4, 0), Color(1)) << "index 3 lies over index 7";
    EXPECT_EQ(Obj(2, 8, 0), Color(2));

    // Moving entry 7 to priority 1 ends the competition: both pixels at x 4 now survive, each in
    // its own image. Choosing between priorities is not done at this stage.
    test::SetOam(0, 7, ObjAttr0(0, kSquare), ObjAttr1(4, 0), ObjAttr2(2, 1));
    G2SIM_RasterizeObjs(0);
    EXPECT_EQ(Obj(2, 4, 0), Color(1));
    EXPECT_EQ(Obj(1, 4, 0), Color(2)) << "another priority is another layer";
    EXPECT_EQ(Obj(1, 3, 0), 0u);
    EXPECT_TRUE(G2SIM_IsLayerEmpty(0, G2SIM_LAYER_OBJ0));
    EXPECT_TRUE(G2SIM_IsLayerEmpty(0, G2SIM_LAYER_OBJ0 + 3));
}

// One way of finding a character's bytes: the OBJ's settings, the pixel (r, c) to look at, and the
// byte offset in the OBJ image where that pixel must be read from.
struct MappingCase {
    const char *name;
    u32 dispcnt;
    bool color256;
    u32 shape;
    u32 size;
    u32 character;
    u32 r;
    u32 c;
    u32 offset;
};

class G2SimObjMapping : public G2SimObj, public testing::WithParamInterface<MappingCase> {};

TEST_P(G2SimObjMapping, PixelsComeFromTheMappedCharacterByte)
{
    const MappingCase &m = GetParam();
    DisplayRegisters.main.dispcnt = DISPCNT_OBJ_ON | m.dispcnt;
    // In 4-bit mode an odd column takes the high half of the byte, hence 0x50 against 0x05. The
    // other half stays 0 and therefore transparent, which the count of opaque pixels below depends
    // on.
    u8 value = m.color256 ? 77 : ((m.c & 1) ? 0x50 : 0x05);
    MainObjImage[m.offset] = value;
    test::SetOam(0, 0, ObjAttr0(0, m.shape, 0, m.color256), ObjAttr1(0, m.size), ObjAttr2(m.character, 0, 3));
    G2SIM_RasterizeObjs(0);
    EXPECT_EQ(Obj(0, static_cast<int>(m.c), static_cast<int>(m.r)), Color(m.color256 ? 77 : 3 * 16 + 5));
    int opaque = 0;
    for (int line = 0; line < 64; line++) {
        for (int x = 0; x < 64; x++) {
            opaque += Obj(0, x, line) != 0;
        }
    }
    // A single non-zero byte must light a single pixel. A second one would mean that two positions
    // of the OBJ read the same byte.
    EXPECT_EQ(opaque, 1);
}

// Each offset adds the character's start, the character row, the pixel row, the character column
// and the pixel column. In 1D mapping a character row is as long as the OBJ is wide: 2 * 32 bytes
// for 16 pixels at 4 bits, 4 * 32 for the 32-pixel wide one. The boundary setting doubles the
// 32-byte step of the character number each time, so boundary 2 gives 2 * 128 = 256. In the last
// case c 17 is column 1 of its character, which shares byte 0 with column 0.
INSTANTIATE_TEST_SUITE_P(Mappings, G2SimObjMapping,
    testing::Values(MappingCase { "char2D4bit", 0, false, kSquare, 1, 2, 9, 10, 64 + 1024 + 4 + 32 + 1 },
        MappingCase { "char2D8bit", 0, true, kSquare, 1, 2, 9, 10, 64 + 1024 + 8 + 64 + 2 },
        MappingCase { "char1D4bit", DISPCNT_OBJ_CHAR_1D, false, kSquare, 1, 2, 9, 10, 64 + 64 + 4 + 32 + 1 },
        MappingCase { "char1D8bitBoundary2", DISPCNT_OBJ_CHAR_1D | 2 << DISPCNT_OBJ_CHAR_BOUNDARY_SHIFT, true,
            kSquare, 1, 2, 9, 10, 256 + 128 + 8 + 64 + 2 },
        MappingCase { "char1D4bitWideBoundary1", DISPCNT_OBJ_CHAR_1D | 1 << DISPCNT_OBJ_CHAR_BOUNDARY_SHIFT, false,
            kWide, 2, 3, 9, 17, 192 + 128 + 4 + 64 }),
    [](const testing::TestParamInfo<MappingCase> &info) { return std::string(info.param.name); });

// One bitmap mapping mode, with the offset worked out by hand for a 2-byte pixel: column 3 adds 6
// bytes and row 2 adds two strides.
struct BitmapCase {
    const char *name;
    u32 dispcnt;
    u32 character;
    u32 offset; // of pixel (2, 3) of a 16 x 16 bitmap OBJ
};

class G2SimObjBitmap : public G2SimObj, public testing::WithParamInterface<BitmapCase> {};

TEST_P(G2SimObjBitmap, BitmapPixelsAreDirectColoursWithBit15)
{
    const BitmapCase &b = GetParam();
    DisplayRegisters.main.dispcnt = DISPCNT_OBJ_ON | b.dispcnt;
    constexpr u16 kColor = Rgb15(3, 20, 9);
    test::Store16(MainObjImage, MAIN_OBJ_IMAGE_SIZE, b.offset, kColor | COLOR_OPAQUE);
    // The neighbour in column 4 has the same colour without bit 15, so the opaque bit alone makes
    // the difference between the two pixels.
    test::Store16(MainObjImage, MAIN_OBJ_IMAGE_SIZE, b.offset + 2, kColor);
    test::SetOam(0, 0, ObjAttr0(0, kSquare, 3), ObjAttr1(0, 1), ObjAttr2(b.character, 0, 15));
    G2SIM_RasterizeObjs(0);
    EXPECT_EQ(Obj(0, 3, 2), LayerRgba(kColor));
    EXPECT_EQ(Obj(0, 4, 2), 0u) << "bit 15 clear";

    // For a bitmap OBJ the palette field of attribute 2 serves as alpha. The image data is
    // unchanged, so the pixel can vanish only because of the 0.
    test::SetOam(0, 0, ObjAttr0(0, kSquare, 3), ObjAttr1(0, 1), ObjAttr2(b.character, 0, 0));
    G2SIM_RasterizeObjs(0);
    EXPECT_EQ(Obj(0, 3, 2), 0u) << "alpha 0 hides a bitmap OBJ";
}

// The stride is the width of the area in 2D mapping, 256 or 512 bytes, and the width of the OBJ in
// 1D mapping, 16 * 2 = 32 bytes. In the 128-pixel area character 17 splits into column 1 (16
// bytes) and 16 * 128 = 2048 bytes of rows. In 1D, character 3 starts at 3 * 128 = 384, or at 3 *
// 256 = 768 with the larger boundary.
INSTANTIATE_TEST_SUITE_P(Mappings, G2SimObjBitmap,
    testing::Values(BitmapCase { "area128", 0, 17, 16 + 2048 + 2 * 256 + 6 },
        BitmapCase { "area256", DISPCNT_OBJ_BITMAP_256, 33, 16 + 4096 + 2 * 512 + 6 },
        BitmapCase { "oneD", DISPCNT_OBJ_BITMAP_1D, 3, 384 + 2 * 32 + 6 },
        BitmapCase { "oneDBoundary", DISPCNT_OBJ_BITMAP_1D | DISPCNT_OBJ_BITMAP_BOUNDARY, 3, 768 + 2 * 32 + 6 }),
    [](const testing::TestParamInfo<BitmapCase> &info) { return std::string(info.param.name); });

TEST_F(G2SimObj, ProhibitedBitmapSettingAndHiddenEntriesDrawNothing)
{
    test::Store16(MainObjImage, MAIN_OBJ_IMAGE_SIZE, 0, COLOR_OPAQUE | 5);
    // Selecting the 256-pixel area and 1D mapping together is the prohibited combination. Pixel 0
    // is opaque and alpha is 15, so nothing else could hide the OBJ.
    DisplayRegisters.main.dispcnt = DISPCNT_OBJ_ON | DISPCNT_OBJ_BITMAP_256 | DISPCNT_OBJ_BITMAP_1D;
    test::SetOam(0, 0, ObjAttr0(0, kSquare, 3), ObjAttr1(0, 0), ObjAttr2(0, 0, 15));
    G2SIM_RasterizeObjs(0);
    EXPECT_EQ(Obj(0, 0, 0), 0u);

    DisplayRegisters.main.dispcnt = DISPCNT_OBJ_ON;
    test::Fill4BitChar(MainObjImage, MAIN_OBJ_IMAGE_SIZE, 32, 1);
    test::SetOam(0, 0, ObjAttr0(0, kSquare) | OAM_ATTR0_DOUBLE_OR_HIDE, ObjAttr1(0, 0), ObjAttr2(1));
    G2SIM_RasterizeObjs(0);
    EXPECT_EQ(Obj(0, 0, 0), 0u) << "not affine with bit 9: hidden";

    // The entry is made visible again first, so that the empty layers below result from the
    // cleared enable bit and not from the hide bit.
    test::SetOam(0, 0, ObjAttr0(0, kSquare), ObjAttr1(0, 0), ObjAttr2(1));
    DisplayRegisters.main.dispcnt = 0;
    G2SIM_RasterizeObjs(0);
    for (int layer = G2SIM_LAYER_OBJ0; layer <= G2SIM_LAYER_OBJ_WINDOW; layer++) {
        EXPECT_TRUE(G2SIM_IsLayerEmpty(0, layer)) << "OBJs off";
    }
}

TEST_F(G2SimObj, ObjWindowObjsSetTheWindowOnly)
{
    test::Fill4BitChar(MainObjImage, MAIN_OBJ_IMAGE_SIZE, 32, 1);
    test::SetOam(0, 0, ObjAttr0(10, kSquare, 2), ObjAttr1(10, 0), ObjAttr2(1));
    test::SetOam(0, 1, ObjAttr0(10, kSquare, 1), ObjAttr1(14, 0), ObjAttr2(1));
    G2SIM_RasterizeObjs(0);
    // The window OBJ covers x 10 to 17 and the semi-transparent one x 14 to 21. At x 18 the second
    // is alone and leaves the window unset.
    EXPECT_EQ(test::LayerPixel(0, G2SIM_LAYER_OBJ_WINDOW, 10, 10), G2SIM_WHITE);
    EXPECT_EQ(test::LayerPixel(0, G2SIM_LAYER_OBJ_WINDOW, 18, 10), 0u);
    // A window OBJ puts no colour in the layer. Nor does its lower OAM index hide the colour OBJ
    // behind it, as x 14 shows.
    EXPECT_EQ(Obj(0, 10, 10), 0u);
    EXPECT_EQ(Obj(0, 14, 10), Color(1) & ~G2SIM_SEMI_TRANSPARENT_BIT)
        << "semi-transparent OBJs draw like normal ones, marked in their alpha";
    EXPECT_EQ(test::LayerPixel(0, G2SIM_LAYER_OBJ_WINDOW, 14, 10), G2SIM_WHITE) << "under the colour OBJ";
}

// An 8 x 8 4-bit OBJ at character 1 whose pixel (r, c) is 1 + r * 8 + c
// (palette line 0 and 1 then hold distinct colours for all 64).
void WriteNumbered8x8(int engine)
{
    for (u32 r = 0; r < 8; r++) {
        for (u32 c = 0; c < 8; c++) {
            // Values run from 1 to 15 and then start again, so none is transparent: pixel (1, 7)
            // is 15 % 15 + 1 = 1.
            PutPixel2D4(engine, 1, r, c, static_cast<u8>((r * 8 + c) % 15 + 1));
        }
    }
}

u32 Numbered(u32 r, u32 c)
{
    return LayerRgba(ObjColor((r * 8 + c) % 15 + 1));
}

TEST_F(G2SimObj, AffineDoubleSizeObjIsCentredInItsBox)
{
    WriteNumbered8x8(0);
    // Matrix elements count 256 as 1.0, so this is the identity and any shift comes from the box
    // alone.
    test::SetObjAffine(0, 5, 256, 0, 0, 256);
    test::SetOam(0, 0, ObjAttr0(20, kSquare, 0, false, true, true), ObjAttr1(30, 0, false, false, 5), ObjAttr2(1));
    G2SIM_RasterizeObjs(0);
    EXPECT_EQ(Obj(0, 34, 24), Numbered(0, 0));
    EXPECT_EQ(Obj(0, 41, 31), Numbered(7, 7));
    EXPECT_EQ(Obj(0, 33, 24), 0u);
    EXPECT_EQ(Obj(0, 42, 31), 0u);
    EXPECT_EQ(Obj(0, 34, 32), 0u);
}

TEST_F(G2SimObj, AffineMatrixMirrorsAndCrossesTheLeftEdge)
{
    WriteNumbered8x8(0);
    test::SetObjAffine(0, 1, -256, 0, 0, 256);
    test::SetOam(0, 0, ObjAttr0(0, kSquare, 0, false, true), ObjAttr1(100, 0, false, false, 1), ObjAttr2(1));
    test::SetObjAffine(0, 2, 256, 0, 0, 256);
    test::SetOam(0, 1, ObjAttr0(40, kSquare, 0, false, true, true), ObjAttr1(-4, 0, false, false, 2), ObjAttr2(1));
    G2SIM_RasterizeObjs(0);
    // Mirrored about the box centre: column c reads texel 8 - c, so column 0 reads outside.
    EXPECT_EQ(Obj(0, 100, 0), 0u);
    EXPECT_EQ(Obj(0, 101, 0), Numbered(0, 7));
    EXPECT_EQ(Obj(0, 107, 3), Numbered(3, 1));
    // Double size at x -4: box column 4 (texel 0) is screen x 0.
    EXPECT_EQ(Obj(0, 0, 44), Numbered(0, 0));
    EXPECT_EQ(Obj(0, 7, 51), Numbered(7, 7));
    // The box still reaches to x 11, but box column 12 would be texel 8, outside the OBJ.
    EXPECT_EQ(Obj(0, 8, 44), 0u);
}

TEST_F(G2SimObj, FlipBitsMirrorNonAffineObjs)
{
    WriteNumbered8x8(0);
    test::SetOam(0, 0, ObjAttr0(0, kSquare), ObjAttr1(0, 0, true, false), ObjAttr2(1));
    test::SetOam(0, 1, ObjAttr0(0, kSquare), ObjAttr1(10, 0, false, true), ObjAttr2(1));
    G2SIM_RasterizeObjs(0);
    EXPECT_EQ(Obj(0, 0, 0), Numbered(0, 7));
    EXPECT_EQ(Obj(0, 7, 2), Numbered(2, 0));
    EXPECT_EQ(Obj(0, 10, 0), Numbered(7, 0));
    EXPECT_EQ(Obj(0, 13, 6), Numbered(1, 3));
}

TEST_F(G2SimObj, EightBitObjsUseTheWholePaletteAndFourBitOnesTheirLine)
{
    test::Fill8BitChar(MainObjImage, MAIN_OBJ_IMAGE_SIZE, 64, 200);
    test::Fill4BitChar(MainObjImage, MAIN_OBJ_IMAGE_SIZE, 4 * 32, 9);
    test::SetOam(0, 0, ObjAttr0(0, kSquare, 0, true), ObjAttr1(0, 0), ObjAttr2(2, 0, 6));
    test::SetOam(0, 1, ObjAttr0(0, kSquare), ObjAttr1(8, 0), ObjAttr2(4, 0, 6));
    G2SIM_RasterizeObjs(0);
    EXPECT_EQ(Obj(0, 0, 0), Color(200));
    EXPECT_EQ(Obj(0, 8, 0), Color(6 * 16 + 9));
}

TEST_F(G2SimObj, ObjReadsWrapAroundTheObjImage)
{
    // Sub engine, 1D with boundary 3: character 1023 starts at 261,888 bytes,
    // that is 130,816 in the 128 KiB image.
    DisplayRegisters.sub.dispcnt = DISPCNT_OBJ_ON | DISPCNT_OBJ_CHAR_1D | 3 << DISPCNT_OBJ_CHAR_BOUNDARY_SHIFT;
    SubObjImage[130816] = 0x04;
    test::SetOam(1, 0, ObjAttr0(0, kSquare), ObjAttr1(0, 3), ObjAttr2(1023));
    G2SIM_RasterizeObjs(1);
    EXPECT_EQ(Obj(0, 0, 0, 1), Color(4));
    // The OBJ is 64 pixels wide, so its first character row fills the last 256 bytes of the image
    // and the second continues at offset 0.
    EXPECT_EQ(Obj(0, 1, 0, 1), 0u);
}

// The per-frame drawing gives what the line record gives when run line by
// line and priority by priority, on random scenes.
TEST_F(G2SimObj, FrameDrawingMatchesTheLineRecord)
{
    for (u32 seed = 1; seed <= 6; seed++) {
        // A fixed seed makes a failing scene repeatable. Odd seeds draw on engine 1 and even ones
        // on engine 0, and each pass rewrites the whole OBJ image and all OAM entries, so nothing
        // carries over.
        test::SceneRandom random { seed };
        int engine = static_cast<int>(seed & 1);
        u8 *obj = test::ObjImage(engine);
        for (u32 i = 0; i < test::ObjImageSize(engine); i++) {
            // Extra zero bytes leave transparent holes, through which OBJs with a higher index can
            // show.
            obj[i] = random.Next() % 4 == 0 ? 0 : static_cast<u8>(random.Next());
        }
        for (u32 i = 0; i < OAM_ENTRY_COUNT; i++) {
            u16 attr0 = static_cast<u16>(random.Next());
            u16 attr1 = static_cast<u16>(random.Next());
            u16 attr2 = static_cast<u16>(random.Next());
            test::SetOam(engine, i, attr0, attr1, attr2);
            // The fourth halfword of the OAM entries holds the affine matrix elements, so affine
            // OBJs get random matrices as well.
            test::OamEntries(engine)[i].attr3 = static_cast<u16>(random.Next());
        }
        test::EngineRegs(engine).dispcnt = DISPCNT_OBJ_ON | (random.Next() & 0x70) | (random.Next() & 0x700000);
        G2SIM_RasterizeObjs(engine);

        int mismatches = 0;
        for (int line = 0; line < G2SIM_SCREEN_LINES; line++) {
            u32 window[256] = {};
            for (int priority = 0; priority < 4; priority++) {
                // The record has to be emptied for each priority; otherwise pixels of the one
                // before would be compared with the wrong layer.
                G2SIM_ClearObjLineRecord(engine);
                G2SIM_DrawObjLine(line, engine, priority);
                const G2SimObjLineRecord *record = G2SIM_GetObjLineRecord(engine);
                for (int x = 0; x < 256; x++) {
                    mismatches += record->color[x] != Obj(priority, x, line, engine);
                    // There is one window image for all priorities, so the four partial windows
                    // are merged before they are compared.
                    window[x] |= record->window[x];
                }
            }
            for (int x = 0; x < 256; x++) {
                mismatches += window[x] != test::LayerPixel(engine, G2SIM_LAYER_OBJ_WINDOW, x, line);
            }
        }
        EXPECT_EQ(mismatches, 0) << "seed " << seed;
    }
}

// G2Sim_ClipSpan narrows [begin, end) to the columns k where start + step * k lies in [0, limit).
// Since the value changes linearly, those columns are one unbroken run. With start -1000, step 300
// and limit 2048 from column 0, k 4 gives 200 and k 10 gives 2000, so the result is [4, 11).
TEST(G2SimSpan, ClippingKeepsExactlyTheColumnsInside)
{
    test::SceneRandom random { 99 };
    for (int i = 0; i < 20000; i++) {
        s32 start = static_cast<s32>(random.Below(40000)) - 20000;
        s32 step = static_cast<s32>(random.Below(1200)) - 600;
        // A zero step has no reciprocal, so 0.0 is passed below. The value is then the same in
        // each column and the span is kept whole or dropped whole.
        if (i % 10 == 0) {
            step = 0;
        }
        s32 limit = static_cast<s32>(random.Below(4) + 1) * 2048;
        int begin = static_cast<int>(random.Below(8));
        int end = begin + static_cast<int>(random.Below(128));
        int expectedBegin = end;
        int expectedEnd = end;
        for (int k = begin; k < end; k++) {
            s32 value = start + step * k;
            if (value >= 0 && value < limit) {
                if (expectedBegin == end) {
                    expectedBegin = k;
                }
                expectedEnd = k + 1;
            }
        }
        int gotBegin = begin;
        int gotEnd = end;
        G2Sim_ClipSpan(start, step, step != 0 ? 1.0 / step : 0.0, limit, &gotBegin, &gotEnd);
        // For an empty result it is enough that both ends are equal; where they meet is left open.
        if (expectedBegin == end) {
            EXPECT_EQ(gotBegin, gotEnd) << start << " " << step << " " << limit;
        } else {
            EXPECT_EQ(gotBegin, expectedBegin) << start << " " << step << " " << limit;
            EXPECT_EQ(gotEnd, expectedEnd) << start << " " << step << " " << limit;
        }
    }
}

} // namespace
