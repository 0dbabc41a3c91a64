/*
 * Checks pure packing functions by comparing each returned word with its fields shifted into place
 * by hand. No state is shared between the tests, so they can run in any order.
 */
#include "g3/g3_params.h"

#include <gtest/gtest.h>

namespace {

TEST(GeometryParams, TenBitFieldsPackSignedComponents)
{
    // 4.12 unit vectors become 1.9 fractions.
    EXPECT_EQ(GX_PackNormal(4095, 0, -4096), 0x1FFu | 0x200u << 20);
    EXPECT_EQ(GX_PackNormal(-8, -8, -8), 0x3FFFFFFFu);
    EXPECT_EQ(GX_PackLightVector(3, 0, 0, -4096), 0x200u << 20 | 3u << 30);
    // The inputs lose six fraction bits: 64 becomes 1, -64 becomes 0x3FF in ten bits, and 4096 * 7
    // becomes 448.
    EXPECT_EQ(GX_PackVertex10(64, -64, 4096 * 7), 1u | 0x3FFu << 10 | 448u << 20);
    EXPECT_EQ(GX_PackVertexDiff(-1, 1, -512), 0x3FFu | 1u << 10 | 0x200u << 20);
}

TEST(GeometryParams, TextureCoordinatesAreTwelvePointFour)
{
    // Eight fraction bits are dropped, so 16.0 becomes 16 * 16 = 0x100 and -8.0 becomes -128, or
    // 0xFF80.
    EXPECT_EQ(GX_PackTexCoord(16 * 4096, -8 * 4096), 0x100u | 0xFF80u << 16);
}

TEST(GeometryParams, VertexPairsKeepTheFirstInTheLowHalf)
{
    EXPECT_EQ(GX_PackVertexPair(-1, 2), 0xFFFFu | 2u << 16);
}

TEST(GeometryParams, PolygonAttributesSitInTheirBits)
{
    EXPECT_EQ(GX_PackPolygonAttr(0xF, 3, 2, 63, 31, 1u << 15), 0x3F1F80BFu);
    EXPECT_EQ(GX_PackPolygonAttr(0, 0, 2, 0, 31, 0), 0x001F0080u);
}

TEST(GeometryParams, TextureImageWordTakesTheByteAddressInEightByteUnits)
{
    EXPECT_EQ(GX_PackTexImageParam(3, 1, 4, 5, 3, 1, 1, 0x10000), 0x2000u | 3u << 26 | 1u << 30 | 4u << 20 | 5u << 23
                                                                       | 3u << 16 | 1u << 18 | 1u << 29);
}

TEST(GeometryParams, PaletteBaseUnitsDependOnTheFormat)
{
    // The same address is divided by 8 for format 2 and by 16 for format 3.
    EXPECT_EQ(GX_PackTexPlttBase(0x100, 2), 0x20u);
    EXPECT_EQ(GX_PackTexPlttBase(0x100, 3), 0x10u);
}

TEST(GeometryParams, MaterialsLightsSwapAndViewport)
{
    EXPECT_EQ(GX_PackMaterial(0x7FFF, 0x1234, 1), 0x7FFFu | 0x8000u | 0x1234u << 16);
    EXPECT_EQ(GX_PackMaterial(0x001F, 0, 0), 0x1Fu);
    EXPECT_EQ(GX_PackLightColor(2, 0x7FFF), 0x80007FFFu);
    EXPECT_EQ(GX_PackSwapBuffers(1, 1), 3u);
    EXPECT_EQ(GX_PackViewport(0, 0, 255, 191), 0xBFFF0000u);
}

} // namespace
