/*
 * Checks how a cell's OBJs become OAM entries, and how the setters and getters change or read
 * single attribute fields. The conversion is driven by a table that gives one OBJ, an optional
 * matrix and an optional translation, and compares the resulting attributes. Positions are signed
 * but stored in few bits, 9 for x and 8 for y, so many expected values are wrapped ones. Matrices
 * and translations are fixed point with 4096 as one. Sentinel values in the output show which
 * fields and entries must stay unwritten.
 */
#include "cell_anim/cell_oam.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using Attrs = std::array<u16, 3>;

// The effect is passed already in its bit position, while shape is shifted to bits 14-15. Masking
// y to 8 bits makes 250 stand for -6.
constexpr u16 Attr0(u32 y, u32 shape, u32 effect = 0)
{
    return static_cast<u16>((y & 0xFF) | effect | shape << 14);
}

// Extra takes flips or a parameter index already shifted to bit 9; x keeps 9 bits, so 500 stands
// for -12.
constexpr u16 Attr1(u32 x, u32 size, u32 extra = 0)
{
    return static_cast<u16>((x & 0x1FF) | extra | size << 14);
}

// Points are multiplied as row vectors: (x, y) becomes (-y, x), so (8, 8) goes to (-8, 8).
constexpr FixedMtx22 kRotate90 { { { 0, 4096 }, { -4096, 0 } } };
constexpr FixedMtx22 kDouble { { { 8192, 0 }, { 0, 8192 } } };
constexpr FixedMtx22 kIdentity { { { 4096, 0 }, { 0, 4096 } } };
constexpr u16 kHFlip = 1u << 12;

struct MakeCase {
    const char *name;
    Attrs obj;
    const FixedMtx22 *matrix;
    // The translation is stored by value, so this flag decides between passing its address and
    // passing null.
    bool translate;
    FixedVec2 translation;
    u16 index;
    bool doubleSize;
    Attrs expected;
};

// Worked numbers: the wrapping case gives x 250 + 300 = 550, less 512 is 38, and y 100 + 200 =
// 300, less 256 is 44. Double size draws in a 32 x 32 box, so the corner lies 16 from the centre
// (-8, 8): (-24, -8), stored as 488 and 248. In the scaled case the centre (16, 16) less 4 is 12,
// and adding (100, 50) gives (112, 62). The last case starts as double size with index 3; its box
// stays at (0, 0) and just the index changes to 2.
const MakeCase kMakeCases[] = {
    { "NeitherKeepsTheCellsCoordinates", { Attr0(250, 0), Attr1(500, 1, kHFlip), 0x3007 }, nullptr, false, {}, 0, false,
        { Attr0(250, 0), Attr1(500, 1, kHFlip), 0x3007 } },
    // x 500 is -12 and y 250 is -6: moved by (20, -5) they become 8 and 245.
    { "TranslationOnSignedCoordinates", { Attr0(250, 0), Attr1(500, 1, kHFlip), 7 }, nullptr, true,
        { 20 * 4096, -5 * 4096 }, 0, false, { Attr0(245, 0), Attr1(8, 1, kHFlip), 7 } },
    { "TranslationWrapsNineAndEightBits", { Attr0(100, 0), Attr1(250, 1), 7 }, nullptr, true,
        { 300 * 4096, 200 * 4096 }, 0, false, { Attr0(44, 0), Attr1(38, 1), 7 } },
    // A 16 x 16 OBJ at (0, 0) turned a quarter about its centre (8, 8):
    // the centre goes to (-8, 8), the corner to (-16, 0). Flips give way to
    // the parameter index.
    { "RotationAboutTheObjCentre", { Attr0(0, 0), Attr1(0, 1, kHFlip), 7 }, &kRotate90, false, {}, 5, false,
        { Attr0(0, 0, 256), Attr1(496, 1, 5u << 9), 7 } },
    { "DoubleSizeTakesTheDoubledCorner", { Attr0(0, 0), Attr1(0, 1), 7 }, &kRotate90, false, {}, 5, true,
        { Attr0(248, 0, 768), Attr1(488, 1, 5u << 9), 7 } },
    // An 8 x 8 OBJ at (4, 4) doubled about the origin: centre (16, 16).
    { "ScaleThenTranslation", { Attr0(4, 0), Attr1(4, 0), 7 }, &kDouble, true, { 100 * 4096, 50 * 4096 }, 0, false,
        { Attr0(62, 0, 256), Attr1(112, 0), 7 } },
    { "DoubleSizeEntryStaysUnderIdentity", { Attr0(0, 0, 768), Attr1(0, 1, 3u << 9), 7 }, &kIdentity, false, {}, 2,
        true, { Attr0(0, 0, 768), Attr1(0, 1, 2u << 9), 7 } },
};

class CellMakeOams : public testing::TestWithParam<MakeCase> {};

TEST_P(CellMakeOams, GivesTheExpectedAttributes)
{
    const MakeCase &c = GetParam();
    Cell cell { 1, 0, c.obj.data(), 0, 0, 0, 0 };
    // In OAM the fourth halfword belongs to the affine parameters, so the conversion must leave it
    // as it was.
    OamEntry out { 0, 0, 0, 0xBEEF };
    ASSERT_EQ(Cell_MakeOams(&out, 1, &cell, c.matrix, c.translate ? &c.translation : nullptr, c.index, c.doubleSize), 1u);
    EXPECT_EQ(out.attr0, c.expected[0]);
    EXPECT_EQ(out.attr1, c.expected[1]);
    EXPECT_EQ(out.attr2, c.expected[2]);
    EXPECT_EQ(out.attr3, 0xBEEF);
}

INSTANTIATE_TEST_SUITE_P(Cases, CellMakeOams, testing::ValuesIn(kMakeCases),
    [](const testing::TestParamInfo<MakeCase> &info) { return std::string(info.param.name); });

TEST(CellMakeOamsLimits, CapacityNullCellAndIndexRange)
{
    // Three halfwords per OBJ, with attribute 2 numbering them 1 to 3.
    const u16 objs[9] = { Attr0(1, 0), Attr1(1, 0), 1, Attr0(2, 0), Attr1(2, 0), 2, Attr0(3, 0), Attr1(3, 0), 3 };
    Cell cell { 3, 0, objs, 0, 0, 0, 0 };
    // The third entry holds a sentinel that a capacity of 2 must not reach.
    OamEntry out[3] = { {}, {}, { 0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA } };
    EXPECT_EQ(Cell_MakeOams(out, 2, &cell, nullptr, nullptr, 0, false), 2u);
    EXPECT_EQ(out[1].attr2, 2);
    EXPECT_EQ(out[2].attr0, 0xAAAA);
    EXPECT_EQ(Cell_MakeOams(out, 0, &cell, nullptr, nullptr, 0, false), 0u);
    EXPECT_EQ(Cell_MakeOams(out, 3, nullptr, &kIdentity, nullptr, 0, false), 0u);
    // Parameter index 32 would spill into the size bits.
    EXPECT_EQ(Cell_MakeOams(out, 3, &cell, &kIdentity, nullptr, 32, false), 0u);
    // Capacity was 3 in the refused call, so the surviving sentinel shows that nothing was written
    // to the last entry.
    EXPECT_EQ(out[2].attr0, 0xAAAA);
}

struct EffectCase {
    u32 effect;
    u32 index;
    bool accepted;
    u16 attr0;
    u16 attr1;
    u32 readBack;
};

TEST(OamAttributes, SetEffectReplacesTheEffectBits)
{
    // Start: double-size affine, set 31, 256 colours, y 10; size 1, x 20.
    const OamEntry start { 0x2000 | 0x300 | 10, 0x4000 | 31u << 9 | 20, 0, 0 };
    // Hide and the flips ignore index 9, because those bits mean something else without affine.
    // Flips read back as 0x3000 << 16 = 0x30000000, which keeps attribute 1 bits apart from
    // attribute 0 bits. Index 32 does not fit and leaves the entry unchanged.
    const EffectCase cases[] = {
        { OAM_EFFECT_AFFINE, 7, true, 0x2000 | 0x100 | 10, 0x4000 | 7u << 9 | 20, 256 },
        { OAM_EFFECT_AFFINE_DOUBLE, 31, true, 0x2000 | 0x300 | 10, 0x4000 | 31u << 9 | 20, 768 },
        { OAM_EFFECT_HIDE, 9, true, 0x2000 | 0x200 | 10, 0x4000 | 20, 512 },
        { OAM_EFFECT_FLIP_H | OAM_EFFECT_FLIP_V, 9, true, 0x2000 | 10, 0x4000 | 0x3000 | 20, 0x30000000 },
        { OAM_EFFECT_NONE, 0, true, 0x2000 | 10, 0x4000 | 20, 0 },
        { OAM_EFFECT_AFFINE, 32, false, start.attr0, start.attr1, 768 },
    };
    for (const EffectCase &c : cases) {
        OamEntry entry = start;
        EXPECT_EQ(Oam_SetEffect(&entry, c.effect, c.index), c.accepted) << c.effect;
        EXPECT_EQ(entry.attr0, c.attr0) << c.effect;
        EXPECT_EQ(entry.attr1, c.attr1) << c.effect;
        EXPECT_EQ(Oam_GetEffect(&entry), c.readBack) << c.effect;
    }
}

TEST(OamAttributes, PositionSizeModeAndMosaic)
{
    OamEntry entry { Attr0(0, 1), Attr1(0, 2), 0x0155, 0 };
    EXPECT_EQ(Oam_GetWidth(&entry), 32u);
    EXPECT_EQ(Oam_GetHeight(&entry), 16u);
    Oam_SetPosition(&entry, -1, -1);
    EXPECT_EQ(entry.attr1 & 0x1FF, 511);
    EXPECT_EQ(entry.attr0 & 0xFF, 255);
    FixedVec2 p;
    Oam_GetPosition(&entry, &p);
    EXPECT_EQ(p.x, -4096);
    EXPECT_EQ(p.y, -4096);
    // 300 does not fit the signed 9-bit range and reads back as 300 - 512 = -212, while 127 is the
    // largest y that stays positive.
    Oam_SetPosition(&entry, 300, 127);
    Oam_GetPosition(&entry, &p);
    EXPECT_EQ(p.x, -212 * 4096);
    EXPECT_EQ(p.y, 127 * 4096);
    // The mode goes to bits 10-11 of attribute 0, and 9 replaces the top four bits of attribute 2:
    // 0x0155 becomes 0x9155.
    Oam_SetMode(&entry, 1, 9);
    EXPECT_EQ((entry.attr0 >> 10) & 3, 1);
    EXPECT_EQ(entry.attr2, 0x9155);
    Oam_SetMosaic(&entry, true);
    EXPECT_NE(entry.attr0 & OAM_ATTR0_MOSAIC, 0);
    Oam_SetMosaic(&entry, false);
    EXPECT_EQ(entry.attr0 & OAM_ATTR0_MOSAIC, 0);
    // Shape 1 has to survive the position, mode and mosaic setters that share its halfword.
    EXPECT_EQ(entry.attr0 >> 14, 1);
    entry = { Attr0(0, 2), Attr1(0, 3), 0, 0 };
    EXPECT_EQ(Oam_GetWidth(&entry), 32u);
    EXPECT_EQ(Oam_GetHeight(&entry), 64u);
}

} // namespace
