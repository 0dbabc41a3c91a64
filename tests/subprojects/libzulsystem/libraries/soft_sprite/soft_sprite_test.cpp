/*
 * Draws sprites through the Sprite2D and SoftwareSprite calls and checks the geometry commands
 * they post. The recorder in the fixture collects the commands, and the tests compare first their
 * types in order and then the words that carry positions, texture coordinates and packed
 * parameters. Coordinates are fixed point with 4096 as 1.0. The library keeps its parameter mask,
 * polygon id, callback and depth settings between draws, so SetUp puts them back before each test.
 * The table-driven tests cover one mask bit or one kind of OBJ entry per case.
 */
#include "soft_sprite/soft_sprite.h"

#include "g3/g3_params.h"
#include "g3/g3_viewport_image.h"
#include "reg/reg_geometry.h"
#include "support/geometry_fixture.h"
#include "support/geometry_recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Types = std::vector<u32>;
using SIM::G3::GeometryEngine;

constexpr u32 T = GEOMETRY_MTX_TRANSLATE;
constexpr u32 S = GEOMETRY_MTX_SCALE;
constexpr u32 M = GEOMETRY_MTX_MULT_43;
constexpr u32 B = GEOMETRY_BEGIN;
constexpr u32 UV = GEOMETRY_TEXCOORD;
constexpr u32 V = GEOMETRY_VTX_16;

// Begin, then four coordinate and vertex pairs.
Types WithQuad(Types head)
{
    head.push_back(B);
    for (int i = 0; i < 4; ++i) {
        head.push_back(UV);
        head.push_back(V);
    }
    return head;
}

// Recorded words are unsigned; this turns 0xFFFFF000 back into -4096 so that negative coordinates
// can be compared.
s32 Signed(u32 word)
{
    return static_cast<s32>(word);
}

// Base of the sprite tests. The sprite defaults are not among the settings SetUp restores, so a
// test that changes them has to put them back itself.
class SoftSprite : public testing::Test {
protected:
    void SetUp() override
    {
        engine = &test::ResetGeometry();
        SoftwareSprite_SetParamMask(0);
        SoftwareSprite_SetPolygonId(0);
        Sprite2D_ClearUvCallback();
        Sprite2D_SetAutoDepth(false);
        Sprite2D_SetDepthStep(0);
        Sprite2D_ClearDepthOffset();
    }
    // The texture coordinates of the recorded quad, as (s, t) in texels x 16.
    std::vector<u32> TexCoords() const
    {
        // One word per vertex in posting order, so a second quad starts at index 4.
        std::vector<u32> out;
        for (const test::PostedCommand &c : recorder.OfType(UV)) {
            out.push_back(c.words[0]);
        }
        return out;
    }
    GeometryEngine *engine = nullptr;
    test::GeometryRecorder recorder;
};

TEST_F(SoftSprite, SetupViewPostsAPixelView)
{
    Sprite2D_SetupView();
    // The corners are inclusive: 0 to 255 and 0 to 191 make 256 x 192 pixels.
    EXPECT_EQ(GeometryViewportImage, GX_PackViewport(0, 0, 255, 191));
    EXPECT_EQ(recorder.Types(), (Types { GEOMETRY_MTX_MODE, GEOMETRY_MTX_LOAD_44, GEOMETRY_MTX_STORE, GEOMETRY_MTX_MODE,
                                    GEOMETRY_MTX_LOAD_43, GEOMETRY_MTX_MODE }));
    const auto &c = recorder.Commands();
    EXPECT_EQ(c[0].words[0], 0u);
    EXPECT_EQ(c[2].words[0], 0u);
    EXPECT_EQ(c[5].words[0], 2u);
    // The projection takes pixel (0, 0) to the top-left corner and
    // (256, 192) to the bottom-right one; the camera is the identity.
    const s32 *p = reinterpret_cast<const s32 *>(c[1].words);
    auto ndc = [&](s32 x, s32 y, int column) {
        // Multiplies the row vector (x, y, 0, 1) by column k of the 4 x 4 matrix. With z at 0 the
        // third row drops out, and 4096 stands for the 1.
        auto clip = [&](int k) {
            return static_cast<double>(x) * p[k] + static_cast<double>(y) * p[4 + k] + 4096.0 * p[12 + k];
        };
        // Dividing by the fourth column also cancels the fixed-point scale, so the result needs no
        // shift.
        return clip(column) / clip(3);
    };
    EXPECT_NEAR(ndc(0, 0, 0), -1, 1e-3);
    EXPECT_NEAR(ndc(0, 0, 1), 1, 1e-3);
    EXPECT_NEAR(ndc(256 * 4096, 192 * 4096, 0), 1, 1e-3);
    EXPECT_NEAR(ndc(256 * 4096, 192 * 4096, 1), -1, 1e-3);
    const s32 *camera = reinterpret_cast<const s32 *>(c[4].words);
    // The camera matrix has four rows of three: 0, 4 and 8 are the diagonal, and 9 starts the
    // translation row.
    EXPECT_EQ(camera[0], 4096);
    EXPECT_EQ(camera[4], 4096);
    EXPECT_EQ(camera[8], 4096);
    EXPECT_EQ(camera[9], 0);
}

TEST_F(SoftSprite, QuadFromTheTopLeftCorner)
{
    // The quad is a unit square, scaled and then moved. Its corner (1, 1) lands at (10 + 32, 20 +
    // 16) = (42, 36).
    Sprite2D_DrawQuad(10, 20, 0, 32, 16, 0, 0, 32, 16);
    EXPECT_EQ(recorder.Types(), WithQuad({ T, S }));
    const auto &c = recorder.Commands();
    EXPECT_EQ(Signed(c[0].words[0]), 10 * 4096);
    EXPECT_EQ(Signed(c[0].words[1]), 20 * 4096);
    EXPECT_EQ(Signed(c[1].words[0]), 32 * 4096);
    EXPECT_EQ(Signed(c[1].words[1]), 16 * 4096);
    EXPECT_EQ(Signed(c[1].words[2]), 4096);
    EXPECT_EQ(c[2].words[0], 1u);
    // (s0, t1) at (0, 1), (s1, t1) at (1, 1), (s1, t0) at (1, 0), (s0, t0) at (0, 0).
    EXPECT_EQ(TexCoords(), (std::vector<u32> { GX_PackTexCoord(0, 16 * 4096), GX_PackTexCoord(32 * 4096, 16 * 4096),
                               GX_PackTexCoord(32 * 4096, 0), GX_PackTexCoord(0, 0) }));
    std::vector<u32> vertices;
    for (const auto &v : recorder.OfType(V)) {
        vertices.push_back(v.words[0]);
    }
    // Packed with y in the upper half and x in the lower, 0x1000 being 1.0. So 0x10000000 is (0,
    // 1) and 0x00001000 is (1, 0).
    EXPECT_EQ(vertices, (std::vector<u32> { 0x10000000, 0x10001000, 0x00001000, 0 }));
}

TEST_F(SoftSprite, AffineQuadsTurnAboutTheCentre)
{
    // A quarter turn: sine 1, cosine 0.
    const FixedMtx22 m { { { 0, 4096 }, { -4096, 0 } } };
    Sprite2D_DrawAffineQuad(10, 20, 7, 16, 8, &m, 0, 0, 16 * 4096, 8 * 4096);
    Sprite2D_DrawAffineQuadDouble(10, 20, 7, 16, 8, &m, 0, 0, 16 * 4096, 8 * 4096);
    // The command posted last acts on the vertices first: scale, then turn, then move. With the
    // scale after the move, the position would be scaled too.
    const Types one = WithQuad({ T, M, S });
    Types both = one;
    both.insert(both.end(), one.begin(), one.end());
    EXPECT_EQ(recorder.Types(), both);
    auto translations = recorder.OfType(T);
    ASSERT_EQ(translations.size(), 2u);
    // The plain quad is centred on its 16 x 8 box: 10 + 16 / 2 = 18 and 20 + 8 / 2 = 24. The depth
    // 7 passes through unscaled, unlike the pixel coordinates.
    EXPECT_EQ(Signed(translations[0].words[0]), 18 * 4096);
    EXPECT_EQ(Signed(translations[0].words[1]), 24 * 4096);
    EXPECT_EQ(Signed(translations[0].words[2]), 7);
    // The double version takes a box of twice the size, so the centre moves by the full 16 and 8:
    // 10 + 16 = 26 and 20 + 8 = 28.
    EXPECT_EQ(Signed(translations[1].words[0]), 26 * 4096);
    EXPECT_EQ(Signed(translations[1].words[1]), 28 * 4096);
    auto multiply = recorder.OfType(M)[0];
    // The 2 x 2 matrix fills the top left of the 4 x 3 one; z keeps a factor of 1.0 and nothing is
    // translated.
    const s32 expected[12] = { 0, 4096, 0, -4096, 0, 0, 0, 0, 4096, 0, 0, 0 };
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(Signed(multiply.words[i]), expected[i]) << i;
    }
    auto vertices = recorder.OfType(V);
    // Here the corners run from -0.5 to 0.5 (2048 / 4096), which puts the centre at the origin and
    // makes the quad turn about it.
    EXPECT_EQ(vertices[0].words[0], GX_PackVertexPair(-2048, 2048));
    EXPECT_EQ(vertices[3].words[0], GX_PackVertexPair(-2048, -2048));
}

// One parameter mask with the commands a draw must post under it. The alpha is part of the case
// because 0 under the alpha bit suppresses the quad.
struct MaskCase {
    const char *name;
    u32 mask;
    u8 alpha;
    Types types;
};

// Bits for alpha, texture and colour add commands before the quad. Texture coordinates and flips
// change just the words, so their lists equal the one for no bits. A rotation centre wraps the
// turn in two translations, there and back, and the XY bit adds two more matrix multiplications.
// With alpha 0 the matrices are still posted, but no Begin follows.
const MaskCase kMaskCases[] = {
    { "None", 0, 31, WithQuad({ T, M, S }) },
    { "Alpha", SOFTWARE_SPRITE_ALPHA, 31, WithQuad({ T, M, S, GEOMETRY_POLYGON_ATTR }) },
    { "AlphaZeroDrawsNothing", SOFTWARE_SPRITE_ALPHA, 0, { T, M, S } },
    { "Texture", SOFTWARE_SPRITE_TEXTURE, 31, WithQuad({ T, M, S, GEOMETRY_TEXIMAGE_PARAM, GEOMETRY_PLTT_BASE }) },
    { "Colour", SOFTWARE_SPRITE_COLOR, 31, WithQuad({ T, M, S, GEOMETRY_COLOR }) },
    { "TexCoords", SOFTWARE_SPRITE_TEXCOORDS, 31, WithQuad({ T, M, S }) },
    { "Flips", SOFTWARE_SPRITE_FLIPS, 31, WithQuad({ T, M, S }) },
    { "RotationCentre", SOFTWARE_SPRITE_ROTATION_CENTER, 31, WithQuad({ T, T, M, T, S }) },
    { "RotationXY", SOFTWARE_SPRITE_ROTATION_XY, 31, WithQuad({ T, M, M, M, S }) },
};

class SoftSpriteMask : public SoftSprite, public testing::WithParamInterface<MaskCase> {};

TEST_P(SoftSpriteMask, PostsWhatTheMaskAsksFor)
{
    const MaskCase &c = GetParam();
    static const ImageAttributes attributes { 2, 1, 3, 0, 1, 0 };
    SoftwareSpriteEx sprite {};
    // Position (10, 20), size 16 x 8, a turn of 0x4000 (a quarter of 65,536), depth 3 and the
    // alpha of the case.
    sprite.textured.base = { 10, 20, 16, 8, 0x4000, 3, c.alpha };
    sprite.textured.attributes = &attributes;
    sprite.textured.textureAddress = 0x1000;
    sprite.textured.paletteAddress = 0x40;
    sprite.textured.paletteNumber = 2;
    sprite.textured.color = 0x1234;
    // These fields and the flip are set in every case, so a draw that used them without its mask
    // bit would fail the checks at the end.
    sprite.s0 = 1 * 4096;
    sprite.t0 = 2 * 4096;
    sprite.s1 = 3 * 4096;
    sprite.t1 = 4 * 4096;
    sprite.flipH = 1;
    sprite.centerX = 5;
    sprite.centerY = -6;
    SoftwareSprite_SetParamMask(c.mask);
    SoftwareSprite_SetPolygonId(9);
    SoftwareSprite_DrawEx(&sprite);
    EXPECT_EQ(recorder.Types(), c.types);

    auto translations = recorder.OfType(T);
    // The sprite turns about its middle, (10 + 8, 20 + 4), and its depth is in whole units here,
    // so 3 becomes 3 x 4096.
    EXPECT_EQ(Signed(translations[0].words[0]), 18 * 4096);
    EXPECT_EQ(Signed(translations[0].words[1]), 24 * 4096);
    EXPECT_EQ(Signed(translations[0].words[2]), 3 * 4096);
    if (c.mask == SOFTWARE_SPRITE_ROTATION_CENTER) {
        // The first extra translation goes to the rotation centre and the second comes back with
        // the signs turned: 5 stays 5 in the first, and -6 becomes 6 in the second.
        EXPECT_EQ(Signed(translations[1].words[0]), 5 * 4096);
        EXPECT_EQ(Signed(translations[2].words[1]), 6 * 4096);
    }
    // Rotation about z by a quarter turn.
    auto rotation = recorder.OfType(M).back();
    EXPECT_EQ(Signed(rotation.words[1]), 4096);
    EXPECT_EQ(Signed(rotation.words[3]), -4096);
    if (c.mask == SOFTWARE_SPRITE_ALPHA && c.alpha != 0) {
        // The polygon id 9 set above has to arrive in the packed attribute along with the alpha
        // 31.
        EXPECT_EQ(recorder.OfType(GEOMETRY_POLYGON_ATTR)[0].words[0], GX_PackPolygonAttr(0, 0, 3, 9, 31, 0));
    }
    if (c.mask == SOFTWARE_SPRITE_TEXTURE) {
        EXPECT_EQ(recorder.OfType(GEOMETRY_TEXIMAGE_PARAM)[0].words[0], GX_PackTexImageParam(3, 1, 2, 1, 0, 0, 1, 0x1000));
        // Palette number 2 lies 2 x 32 = 64 bytes past the base, and the command takes the address
        // divided by 16: (64 + 64) / 16 = 8.
        EXPECT_EQ(recorder.OfType(GEOMETRY_PLTT_BASE)[0].words[0], (0x40u + 64) >> 4);
    }
    if (c.mask == SOFTWARE_SPRITE_COLOR) {
        EXPECT_EQ(recorder.OfType(GEOMETRY_COLOR)[0].words[0], 0x1234u);
    }
    // Leaves out the alpha 0 case: its three commands contain no texture coordinates to read.
    if (c.types.size() > 4) {
        std::vector<u32> uv = TexCoords();
        // Without the texture coordinate bit the quad shows as many texels as it has pixels, 16 x
        // 8 from (0, 0).
        u32 s0 = 0, t0 = 0, s1 = 16 * 4096, t1 = 8 * 4096;
        if (c.mask == SOFTWARE_SPRITE_TEXCOORDS) {
            s0 = 4096, t0 = 2 * 4096, s1 = 3 * 4096, t1 = 4 * 4096;
        }
        if (c.mask == SOFTWARE_SPRITE_FLIPS) {
            std::swap(s0, s1);
        }
        // Entries 0 and 2 are opposite corners, (s0, t1) and (s1, t0), so together they fix all
        // four values.
        EXPECT_EQ(uv[0], GX_PackTexCoord(static_cast<s32>(s0), static_cast<s32>(t1)));
        EXPECT_EQ(uv[2], GX_PackTexCoord(static_cast<s32>(s1), static_cast<s32>(t0)));
    }
}

INSTANTIATE_TEST_SUITE_P(Bits, SoftSpriteMask, testing::ValuesIn(kMaskCases),
    [](const testing::TestParamInfo<MaskCase> &info) { return std::string(info.param.name); });

TEST_F(SoftSprite, DrawAndDrawTexturedTakeTheDefaults)
{
    static const ImageAttributes attributes { 0, 0, 4, 0, 0, 0 };
    SoftwareSpriteEx defaults {};
    defaults.textured.attributes = &attributes;
    defaults.textured.textureAddress = 0x800;
    defaults.s1 = 4 * 4096;
    defaults.t1 = 4 * 4096;
    SoftwareSprite_SetDefaults(&defaults);
    EXPECT_EQ(SoftwareSprite_GetDefaults()->textured.textureAddress, 0x800u);
    // The mask asks for texture and coordinates that the plain sprite below does not carry, so
    // they have to come from the defaults.
    SoftwareSprite_SetParamMask(SOFTWARE_SPRITE_TEXTURE | SOFTWARE_SPRITE_TEXCOORDS);
    SoftwareSprite sprite { 0, 0, 8, 8, 0, 0, 31 };
    SoftwareSprite_Draw(&sprite);
    EXPECT_EQ(recorder.OfType(GEOMETRY_TEXIMAGE_PARAM)[0].words[0], GX_PackTexImageParam(4, 1, 0, 0, 0, 0, 0, 0x800));
    // 4 x 4 texels on an 8 x 8 sprite: the coordinates follow the defaults, not the sprite's size.
    EXPECT_EQ(TexCoords()[1], GX_PackTexCoord(4 * 4096, 4 * 4096));
    recorder.Clear();
    SoftwareSpriteTextured textured { sprite, &attributes, 0x1800, 0, 0, 0 };
    SoftwareSprite_DrawTextured(&textured);
    // The address 0x1800 given with the sprite wins over the default 0x800.
    EXPECT_EQ(recorder.OfType(GEOMETRY_TEXIMAGE_PARAM)[0].words[0], GX_PackTexImageParam(4, 1, 0, 0, 0, 0, 0, 0x1800));
    // SetUp does not reset the defaults, so they are emptied here for the tests that follow.
    const SoftwareSpriteEx none {};
    SoftwareSprite_SetDefaults(&none);
}

// First attribute word of an OBJ entry: y in the low 8 bits, shape in the top two, mode bits
// through extra. A y beyond 8 bits is cut off.
constexpr u16 Attr0(u32 y, u32 shape, u32 extra = 0)
{
    return static_cast<u16>((y & 0xFF) | extra | shape << 14);
}

// Second attribute word: x in the low 9 bits, size in the top two, flips or the affine parameter
// through extra.
constexpr u16 Attr1(u32 x, u32 size, u32 extra = 0)
{
    return static_cast<u16>((x & 0x1FF) | extra | size << 14);
}

// An OBJ entry and the image it comes from, with the texture, palette, coordinates and position to
// expect. A name counts 8-texel cells: in an image 256 texels wide, 33 = 1 x 32 + 1 is the cell at
// (8, 8). With 256 colours the name is halved first, so 0x42 = 66 finds the same cell.
struct ObjCase {
    const char *name;
    ImageAttributes attributes;
    OamEntry entry;
    u32 texImageParam;
    // Address divided by 16. Palettes of 16 colours are 32 bytes apart and extended ones 512; in
    // the case with 256 colours and no extended palette, the entry's palette number 7 adds
    // nothing.
    u32 paletteBase;
    // A flip shows as swapped ends: s0 16 and s1 8 for a horizontal one, t0 16 and t1 8 for a
    // vertical one.
    s32 s0, t0, s1, t1;  // texels
    s32 x, y;            // of the translation, pixels
};

// Texture base 0x2000, palette base 0x100, drawn at (5, 6).
const ObjCase kObjCases[] = {
    // 32 x 16 (shape 1, size 2: codes 2 and 1), name 5 at the 64 KB boundary (1).
    { "OneDimensional", { 5, 5, 3, 0, 1, 0x100010 }, { Attr0(0, 1), Attr1(0, 2), 0x3005, 0 },
        GX_PackTexImageParam(3, 1, 2, 1, 0, 0, 1, 0x2000 + (5 << 6)), (0x100 + 3 * 32) >> 4, 0, 0, 32, 16, 5, 6 },
    // Name 33 in a 256-texel wide image: column 1, row 1; flipped horizontally.
    { "TwoDimensionalFlipped", { 5, 4, 3, 0, 0, 0 }, { Attr0(0, 0), Attr1(0, 0, 1u << 12), 33, 0 },
        GX_PackTexImageParam(3, 1, 5, 4, 0, 0, 0, 0x2000), 0x100 >> 4, 16, 8, 8, 16, 5, 6 },
    { "TwoDimensional256ColoursHalveTheName", { 5, 4, 4, 0, 1, 0 }, { Attr0(0, 0, 1u << 13), Attr1(0, 0, 1u << 13), 0x7042, 0 },
        GX_PackTexImageParam(4, 1, 5, 4, 0, 0, 1, 0x2000), 0x100 >> 4, 8, 16, 16, 8, 5, 6 },
    { "ExtendedPalette", { 5, 4, 4, 1, 1, 0 }, { Attr0(0, 0, 1u << 13), Attr1(0, 0), 0x7000, 0 },
        GX_PackTexImageParam(4, 1, 5, 4, 0, 0, 1, 0x2000), (0x100 + 7 * 512) >> 4, 0, 0, 8, 8, 5, 6 },
    // Double size moves the quad by half the OBJ's size.
    { "DoubleSize", { 5, 4, 3, 0, 0, 0x10 }, { Attr0(0, 0, 0x300), Attr1(0, 1), 0, 0 },
        GX_PackTexImageParam(3, 1, 1, 1, 0, 0, 0, 0x2000), 0x100 >> 4, 0, 0, 16, 16, 13, 14 },
};

class SoftSpriteObj : public SoftSprite, public testing::WithParamInterface<ObjCase> {};

TEST_P(SoftSpriteObj, SendsTextureAndQuadOfTheEntry)
{
    const ObjCase &c = GetParam();
    Sprite2D_DrawObj(5, 6, 2, &c.entry, &c.attributes, 0x2000, 0x100);
    EXPECT_EQ(recorder.Types(), WithQuad({ GEOMETRY_TEXIMAGE_PARAM, GEOMETRY_PLTT_BASE, T, S }));
    EXPECT_EQ(recorder.OfType(GEOMETRY_TEXIMAGE_PARAM)[0].words[0], c.texImageParam);
    EXPECT_EQ(recorder.OfType(GEOMETRY_PLTT_BASE)[0].words[0], c.paletteBase);
    std::vector<u32> uv = TexCoords();
    EXPECT_EQ(uv[0], GX_PackTexCoord(c.s0 * 4096, c.t1 * 4096));
    EXPECT_EQ(uv[2], GX_PackTexCoord(c.s1 * 4096, c.t0 * 4096));
    auto translate = recorder.OfType(T)[0];
    EXPECT_EQ(Signed(translate.words[0]), c.x * 4096);
    EXPECT_EQ(Signed(translate.words[1]), c.y * 4096);
    // The depth argument 2 is in whole units; automatic depth is off, so nothing is added to it.
    EXPECT_EQ(Signed(translate.words[2]), 2 * 4096);
}

INSTANTIATE_TEST_SUITE_P(Cases, SoftSpriteObj, testing::ValuesIn(kObjCases),
    [](const testing::TestParamInfo<ObjCase> &info) { return std::string(info.param.name); });

// Global because the callback's signature has no argument for user data.
struct UvSeen {
    bool flipH, flipV;
} sUvSeen;

// Moves both s ends by one texel, which shifts the picture without changing its size.
void ShiftUv(s32 *s0, s32 *, s32 *s1, s32 *, bool flipH, bool flipV)
{
    sUvSeen = { flipH, flipV };
    *s0 += 4096;
    *s1 += 4096;
}

TEST_F(SoftSprite, UvCallbackSeesFlippedCoordinatesAndMayChangeThem)
{
    const ImageAttributes attributes { 0, 0, 3, 0, 0, 0x10 };
    const OamEntry entry { Attr0(0, 0), Attr1(0, 0, 1u << 13), 0, 0 };
    Sprite2D_SetUvCallback(ShiftUv);
    Sprite2D_DrawObj(0, 0, 0, &entry, &attributes, 0, 0);
    EXPECT_FALSE(sUvSeen.flipH);
    EXPECT_TRUE(sUvSeen.flipV);
    // The vertical flip has already made t1 0 and t0 8 by the time the callback runs. Its shift
    // then turns s 0 and 8 into 1 and 9, so these corners are (1, 0) and (9, 8).
    EXPECT_EQ(TexCoords()[0], GX_PackTexCoord(4096, 0));
    EXPECT_EQ(TexCoords()[2], GX_PackTexCoord(9 * 4096, 8 * 4096));
    Sprite2D_ClearUvCallback();
}

TEST_F(SoftSprite, AutomaticDepthPushesEachObjBackByTheStep)
{
    const ImageAttributes attributes { 0, 0, 3, 0, 0, 0x10 };
    const OamEntry plain { Attr0(0, 0), Attr1(0, 0), 0, 0 };
    // Bits 12 and 13 of the second word would be both flips in a plain entry; with the affine bit
    // 0x100 set they belong to the parameter number.
    const OamEntry affine { Attr0(0, 0, 0x100), Attr1(0, 0, 3u << 12), 0, 0 };
    const FixedMtx22 identity { { { 4096, 0 }, { 0, 4096 } } };
    Sprite2D_SetDepthStep(100);
    Sprite2D_SetAutoDepth(true);
    Sprite2D_DrawObj(0, 0, 2, &plain, &attributes, 0, 0);
    Sprite2D_DrawAffineObj(0, 0, 2, &affine, &attributes, 0, 0, &identity);
    Sprite2D_DrawObjAtEntry(&plain, &attributes, 0, 0);
    auto translations = recorder.OfType(T);
    ASSERT_EQ(translations.size(), 3u);
    EXPECT_EQ(Signed(translations[0].words[2]), 2 * 4096);
    // The step is added raw, in 1/4096 units. An OBJ gets the offset so far and then moves it on:
    // 0, 100 and 200 for the three draws, leaving 300.
    EXPECT_EQ(Signed(translations[1].words[2]), 2 * 4096 + 100);
    EXPECT_EQ(Signed(translations[2].words[2]), -4096 + 200);
    EXPECT_EQ(Sprite2D_GetDepthOffset(), 300);
    // The affine entry's parameter bits are not taken for flips.
    EXPECT_EQ(TexCoords()[4], GX_PackTexCoord(0, 8 * 4096));
    Sprite2D_ClearDepthOffset();
    EXPECT_EQ(Sprite2D_GetDepthOffset(), 0);
}

TEST_F(SoftSprite, ObjAtEntryReadsNegativeCoordinates)
{
    const ImageAttributes attributes { 0, 0, 3, 0, 0, 0x10 };
    // Both values lie past the middle of their fields and wrap to negative: 500 - 512 = -12 for
    // the 9-bit x, 200 - 256 = -56 for the 8-bit y.
    const OamEntry entry { Attr0(200, 0), Attr1(500, 0), 0, 0 };
    Sprite2D_DrawObjAtEntry(&entry, &attributes, 0, 0);
    auto translate = recorder.OfType(T)[0];
    EXPECT_EQ(Signed(translate.words[0]), -12 * 4096);
    EXPECT_EQ(Signed(translate.words[1]), -56 * 4096);
    // Drawn from the entry alone there is no depth argument, and the base depth is -1.0.
    EXPECT_EQ(Signed(translate.words[2]), -4096);
    recorder.Clear();
    // The fast path is split in two: the preparation has to come before the draw, and together
    // they post the same command types as Sprite2D_DrawObj.
    Sprite2D_PrepareFastObj(&entry, &attributes, 0, 0);
    Sprite2D_DrawFastObj(3, 4, 0, &entry);
    EXPECT_EQ(recorder.Types(), WithQuad({ GEOMETRY_TEXIMAGE_PARAM, GEOMETRY_PLTT_BASE, T, S }));
}

TEST_F(SoftSprite, MaterialIsSetUpForModulatedSprites)
{
    SoftwareSprite_SetupMaterial();
    EXPECT_EQ(recorder.Types(), (Types { GEOMETRY_DIF_AMB, GEOMETRY_SPE_EMI, GEOMETRY_POLYGON_ATTR }));
    EXPECT_EQ(recorder.Commands()[0].words[0], GX_PackMaterial(0x7FFF, 0x4210, 1));
    EXPECT_EQ(recorder.Commands()[1].words[0], GX_PackMaterial(0x4210, 0, 0));
    // Same packing as in the alpha case, with polygon id 0, the value SetUp sets.
    EXPECT_EQ(recorder.Commands()[2].words[0], GX_PackPolygonAttr(0, 0, 3, 0, 31, 0));
}

} // namespace
