#include "sim/g3/sim_texture_decode.h"

#include <array>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct Rgba {
    u8 r, g, b, a;
    bool operator==(const Rgba &) const = default;
};

void PrintTo(const Rgba &c, std::ostream *out)
{
    *out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

// Palette entry i has red = i & 31 and blue = i >> 5, so a texel names its
// index through its colour.
std::array<u8, TEXTURE_PALETTE_BYTES> IndexPalette()
{
    std::array<u8, TEXTURE_PALETTE_BYTES> palette {};
    for (u32 i = 0; i < 256; ++i) {
        u16 colour = static_cast<u16>((i & 31) | (i >> 5) << 10);
        palette[2 * i] = static_cast<u8>(colour);
        palette[2 * i + 1] = static_cast<u8>(colour >> 8);
    }
    return palette;
}

u32 IndexOf(const Rgba &c)
{
    auto five = [](u8 v) {
        for (u32 i = 0; i < 32; ++i) {
            if (((i * 527 + 23) >> 6) == v) {
                return i;
            }
        }
        return 99u;
    };
    return five(c.r) | five(c.b) << 5;
}

std::vector<Rgba> Decode(u32 format, const std::vector<u8> &texels, bool colour0Transparent = false,
                         u32 width = 8, u32 height = 8)
{
    auto palette = IndexPalette();
    std::vector<u8> padded = texels;
    padded.resize(SIM_GetTextureDataSize(format, width, height));
    std::vector<Rgba> out(width * height);
    SIM_DecodeTexture(format, padded.data(), palette.data(), reinterpret_cast<u8 *>(out.data()), width, height,
        colour0Transparent);
    return out;
}

TEST(TextureDecode, FourColourTexelsTakeTwoBitsFromTheLowEnd)
{
    auto out = Decode(TEXTURE_FORMAT_PLTT4, { 0xE4 }, true);
    for (u32 i = 0; i < 4; ++i) {
        EXPECT_EQ(IndexOf(out[i]), i);
    }
    EXPECT_EQ(out[0].a, 0);
    EXPECT_EQ(out[1].a, 255);
    EXPECT_EQ(out[3].a, 255);
}

TEST(TextureDecode, SixteenColourTexelsTakeNibbles)
{
    auto out = Decode(TEXTURE_FORMAT_PLTT16, { 0xE4 }, true);
    EXPECT_EQ(IndexOf(out[0]), 4u);
    EXPECT_EQ(IndexOf(out[1]), 14u);
    EXPECT_EQ(out[0].a, 255);
    EXPECT_EQ(out[1].a, 255);
    EXPECT_EQ(out[2].a, 0) << "index 0 with colour 0 transparent";
}

TEST(TextureDecode, TwoHundredFiftySixColourTexelsAreBytes)
{
    auto out = Decode(TEXTURE_FORMAT_PLTT256, { 0, 200, 255 }, false);
    EXPECT_EQ(IndexOf(out[1]), 200u);
    EXPECT_EQ(IndexOf(out[2]), 255u);
    EXPECT_EQ(out[0].a, 255) << "colour 0 opaque without the flag";
}

TEST(TextureDecode, A3I5AndA5I3CarryTheirAlpha)
{
    auto a3 = Decode(TEXTURE_FORMAT_A3I5, { 0xFF, 0x1F, 0x40 });
    EXPECT_EQ(IndexOf(a3[0]), 31u);
    EXPECT_EQ(a3[0].a, 248);
    EXPECT_EQ(IndexOf(a3[1]), 31u);
    EXPECT_EQ(a3[1].a, 0);
    EXPECT_EQ(a3[2].a, ((2 << 2) | 1) << 3);

    auto a5 = Decode(TEXTURE_FORMAT_A5I3, { 0x0F, 0xFF });
    EXPECT_EQ(IndexOf(a5[0]), 7u);
    EXPECT_EQ(a5[0].a, 8);
    EXPECT_EQ(a5[1].a, 248);
}

TEST(TextureDecode, DirectColourIsAlwaysOpaque)
{
    auto out = Decode(TEXTURE_FORMAT_DIRECT, { 0xFF, 0x7F, 0x00, 0x80, 0x1F, 0x00 });
    EXPECT_EQ(out[0], (Rgba { 255, 255, 255, 255 }));
    EXPECT_EQ(out[1], (Rgba { 0, 0, 0, 255 }));
    EXPECT_EQ(out[2], (Rgba { 255, 0, 0, 255 }));
}

TEST(TextureDecode, CompressedAndNoFormatStayTransparentBlack)
{
    for (u32 format : { TEXTURE_FORMAT_NONE, TEXTURE_FORMAT_COMP4X4 }) {
        for (const Rgba &c : Decode(format, std::vector<u8>(64, 0xAB))) {
            EXPECT_EQ(c, (Rgba { 0, 0, 0, 0 }));
        }
    }
}

TEST(TextureDecode, TexelsRunRowAfterRowOverTheWholeImage)
{
    std::vector<u8> texels(16 * 8);
    for (u32 i = 0; i < texels.size(); ++i) {
        texels[i] = static_cast<u8>(i);
    }
    auto out = Decode(TEXTURE_FORMAT_PLTT256, texels, false, 16, 8);
    EXPECT_EQ(IndexOf(out[16 * 7 + 15]), 127u);
    EXPECT_EQ(IndexOf(out[16]), 16u);
}

TEST(TextureDecode, DataSizeFollowsTheFormat)
{
    EXPECT_EQ(SIM_GetTextureDataSize(TEXTURE_FORMAT_PLTT4, 16, 8), 32u);
    EXPECT_EQ(SIM_GetTextureDataSize(TEXTURE_FORMAT_PLTT16, 16, 8), 64u);
    EXPECT_EQ(SIM_GetTextureDataSize(TEXTURE_FORMAT_PLTT256, 16, 8), 128u);
    EXPECT_EQ(SIM_GetTextureDataSize(TEXTURE_FORMAT_A3I5, 16, 8), 128u);
    EXPECT_EQ(SIM_GetTextureDataSize(TEXTURE_FORMAT_DIRECT, 16, 8), 256u);
    EXPECT_EQ(SIM_GetTextureDataSize(TEXTURE_FORMAT_DIRECT, 1024, 1024), 2u * 1024 * 1024);
}

} // namespace
