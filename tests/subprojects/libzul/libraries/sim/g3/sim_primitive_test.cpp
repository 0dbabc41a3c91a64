#include "fx/fx_mtx.h"

#include "reg/reg_geometry.h"
#include "sim/g3/sim_geometry_engine.h"
#include "support/geometry_fixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

using SIM::G3::GeometryEngine;
using SIM::G3::Vertex;

constexpr s16 kUnit = 4096;

class Primitives : public testing::Test {
protected:
    void SetUp() override
    {
        e = &test::ResetGeometry();
        test::Post(GEOMETRY_MTX_MODE, { 2 });
    }

    void Begin(u32 kind) { test::Post(GEOMETRY_BEGIN, { kind }); }

    // With identity matrices a vertex's NDC x and y are its own in units.
    void Vertex2(float x, float y)
    {
        test::PostVertex(static_cast<s16>(x * kUnit), static_cast<s16>(y * kUnit), 0);
    }

    std::vector<Vertex> Drawn() const
    {
        const auto &dc = *e->currentDrawCall;
        return std::vector<Vertex>(dc.vertices.get(), dc.vertices.get() + dc.vertexCount);
    }

    // The drawn vertices as the letters of the positions they came from.
    std::string Letters(const std::vector<std::pair<float, float>> &points) const
    {
        std::string out;
        for (const Vertex &v : Drawn()) {
            char letter = '?';
            for (size_t i = 0; i < points.size(); ++i) {
                if (std::fabs(v.x - points[i].first) < 1e-4f && std::fabs(v.y - points[i].second) < 1e-4f) {
                    letter = static_cast<char>('A' + i);
                }
            }
            out += letter;
        }
        return out;
    }

    void Light(u32 light, s32 x, s32 y, s32 z, u32 colour)
    {
        auto field = [](s32 v) { return static_cast<u32>(v) & 0x3FF; };
        test::Post(GEOMETRY_LIGHT_VECTOR, { field(x) | field(y) << 10 | field(z) << 20 | light << 30 });
        test::Post(GEOMETRY_LIGHT_COLOR, { colour | light << 30 });
    }

    void Normal(s32 x, s32 y, s32 z)
    {
        auto field = [](s32 v) { return static_cast<u32>(v) & 0x3FF; };
        test::Post(GEOMETRY_NORMAL, { field(x) | field(y) << 10 | field(z) << 20 });
    }

    GeometryEngine *e = nullptr;
};

const std::vector<std::pair<float, float>> kPoints = {
    { -0.5f, -0.5f }, { 0.5f, -0.5f }, { -0.5f, 0.5f }, { 0.5f, 0.5f }, { -0.25f, 0.75f }, { 0.25f, 0.75f },
};

TEST_F(Primitives, SeparateTrianglesAndQuadrilaterals)
{
    Begin(0);
    for (int i = 0; i < 4; ++i) {
        Vertex2(kPoints[i].first, kPoints[i].second);
    }
    EXPECT_EQ(Letters(kPoints), "ABC");
    e->currentDrawCall->vertexCount = 0;
    Begin(1);
    for (int i = 0; i < 4; ++i) {
        Vertex2(kPoints[i].first, kPoints[i].second);
    }
    EXPECT_EQ(Letters(kPoints), "ABCCDA");
}

TEST_F(Primitives, TriangleStripAlternatesWinding)
{
    Begin(2);
    for (int i = 0; i < 5; ++i) {
        Vertex2(kPoints[i].first, kPoints[i].second);
    }
    EXPECT_EQ(Letters(kPoints), "ABCBDCCDE");
}

TEST_F(Primitives, QuadrilateralStripTakesPairs)
{
    Begin(3);
    for (int i = 0; i < 6; ++i) {
        Vertex2(kPoints[i].first, kPoints[i].second);
    }
    // (A, B, D, C) and (C, D, F, E), each as (0, 1, 2), (2, 3, 0).
    EXPECT_EQ(Letters(kPoints), "ABDDCACDFFEC");
}

TEST_F(Primitives, BeginRestartsAssembly)
{
    Begin(0);
    Vertex2(0.1f, 0.1f);
    Vertex2(0.2f, 0.1f);
    Begin(0);
    for (int i = 0; i < 3; ++i) {
        Vertex2(kPoints[i].first, kPoints[i].second);
    }
    EXPECT_EQ(Letters(kPoints), "ABC");
}

TEST_F(Primitives, KindsAboveThreeAreNotAssembled)
{
    Begin(4);
    for (int i = 0; i < 6; ++i) {
        Vertex2(kPoints[i].first, kPoints[i].second);
    }
    EXPECT_EQ(e->currentDrawCall->vertexCount, 0u);
}

TEST_F(Primitives, PartialVertexFormsTakeTheLastVertex)
{
    Begin(0);
    test::PostVertex(1, 2, 3);
    test::Post(GEOMETRY_VTX_XY, { 4u | 5u << 16 });
    EXPECT_EQ(e->slots[1].x, 4);
    EXPECT_EQ(e->slots[1].y, 5);
    EXPECT_EQ(e->slots[1].z, 3);

    Begin(0);
    test::PostVertex(1, 2, 3);
    test::Post(GEOMETRY_VTX_DIFF, { 0x3FFFFFFF });
    EXPECT_EQ(e->slots[1].x, 0);
    EXPECT_EQ(e->slots[1].y, 1);
    EXPECT_EQ(e->slots[1].z, 2);

    Begin(0);
    test::PostVertex(1, 2, 3);
    // In a list each pair is one word; the record keeps x, y, z apart.
    test::GeometryListBuilder list;
    list.Command(0x26, { 7u | 9u << 16 }).Command(0x27, { 8u | 6u << 16 });
    test::PostList(list);
    EXPECT_EQ(e->slots[1].y, 2);
    EXPECT_EQ(e->slots[1].z, 9);
    EXPECT_EQ(e->slots[2].x, 7);
    EXPECT_EQ(e->slots[2].y, 8);
    EXPECT_EQ(e->slots[2].z, 6);
}

TEST_F(Primitives, TenBitVerticesAreShiftedIntoFourPointTwelve)
{
    Begin(0);
    // x = 1 (64 in 4.12), y = -1 (-64), z = -512 (0x8000 as 16 bits).
    test::Post(GEOMETRY_VTX_10, { 1u | 0x3FFu << 10 | 0x200u << 20 });
    EXPECT_EQ(e->slots[0].x, 64);
    EXPECT_EQ(e->slots[0].y, -64);
    EXPECT_EQ(e->slots[0].z, -32768);
}

TEST_F(Primitives, ZeroWDropsTheWholePolygon)
{
    // w = z: the projection's last column takes z.
    test::Post(GEOMETRY_MTX_MODE, { 0 });
    const u32 wFromZ[16] = { 4096, 0, 0, 0, 0, 4096, 0, 0, 0, 0, 4096, 4096, 0, 0, 0, 0 };
    test::Post(GEOMETRY_MTX_LOAD_44, wFromZ, 16);
    Begin(0);
    test::PostVertex(0, 0, kUnit);
    test::PostVertex(kUnit / 2, 0, kUnit);
    test::PostVertex(0, kUnit / 2, 0);
    EXPECT_EQ(e->currentDrawCall->vertexCount, 0u);
    test::PostVertex(0, 0, kUnit);
    test::PostVertex(kUnit / 2, 0, kUnit);
    test::PostVertex(0, kUnit / 2, kUnit);
    EXPECT_EQ(e->currentDrawCall->vertexCount, 3u);
}

TEST_F(Primitives, VerticesFarOutsideTheScreenDropThePolygon)
{
    Begin(0);
    test::PostVertex(0, 0, 0);
    test::PostVertex(kUnit / 2, 0, 0);
    test::PostVertex(0, kUnit / 2, 0);
    EXPECT_EQ(e->currentDrawCall->vertexCount, 3u);
    // x = 7.99 units with w = 1/8 unit: 64 screen widths away.
    test::Post(GEOMETRY_MTX_SCALE, { 4096, 4096, 4096 });
    test::Post(GEOMETRY_MTX_MODE, { 0 });
    const u32 smallW[16] = { 4096, 0, 0, 0, 0, 4096, 0, 0, 0, 0, 4096, 0, 0, 0, 0, 512 };
    test::Post(GEOMETRY_MTX_LOAD_44, smallW, 16);
    test::PostVertex(0, 0, 0);
    test::PostVertex(32000, 0, 0);
    test::PostVertex(0, 100, 0);
    EXPECT_EQ(e->currentDrawCall->vertexCount, 3u);
}

TEST_F(Primitives, DepthFollowsZOverWOrW)
{
    struct Case {
        s16 z;
        u8 wBuffering;
        double depth;
    };
    // w is one unit (4096): the w-buffer depth is w itself.
    const Case cases[] = {
        { kUnit, 0, 0xFFFE00 },
        { -kUnit, 0, 0 },
        { 0, 0, 0x3FFF * 0x200 },
        { kUnit, 1, 4096 },
    };
    for (const Case &c : cases) {
        test::Post(GEOMETRY_SWAP_BUFFERS, { static_cast<u32>(c.wBuffering) << 1 });
        e->currentDrawCall->vertexCount = 0;
        Begin(0);
        test::PostVertex(0, 0, c.z);
        test::PostVertex(kUnit / 2, 0, c.z);
        test::PostVertex(0, kUnit / 2, c.z);
        ASSERT_EQ(e->currentDrawCall->vertexCount, 3u);
        float expected = static_cast<float>(2.0 * c.depth / 16777215.0 - 1.0);
        EXPECT_FLOAT_EQ(e->currentDrawCall->vertices[0].z, expected) << c.z << " " << int(c.wBuffering);
    }
}

TEST_F(Primitives, VertexColourExpandsFiveBits)
{
    Begin(0);
    test::Post(GEOMETRY_COLOR, { 31u | 16u << 5 | 0u << 10 });
    Vertex2(0, 0);
    EXPECT_FLOAT_EQ(e->slots[0].r, 1.0f);
    EXPECT_FLOAT_EQ(e->slots[0].g, 132 / 255.0f);
    EXPECT_FLOAT_EQ(e->slots[0].b, 0.0f);
}

TEST_F(Primitives, DiffuseLightFacingTheNormalGives241)
{
    test::Post(GEOMETRY_POLYGON_ATTR, { 1u | 3u << 6 | 31u << 16 });
    Light(0, 0, 0, -511, 0x7FFF);
    test::Post(GEOMETRY_DIF_AMB, { 0x7FFF });
    test::Post(GEOMETRY_SPE_EMI, { 0 });
    Normal(0, 0, 511);
    EXPECT_EQ(e->vertexColour.r, 241);
    EXPECT_EQ(e->vertexColour.g, 241);
    EXPECT_EQ(e->vertexColour.b, 241);
}

TEST_F(Primitives, LightingFollowsTheVectorMatrixAndSaturates)
{
    test::Post(GEOMETRY_POLYGON_ATTR, { 1u | 3u << 6 | 31u << 16 });
    Light(0, 0, 0, -511, 0x7FFF);
    test::Post(GEOMETRY_DIF_AMB, { 0x7FFF | 0x7FFFu << 16 });
    test::Post(GEOMETRY_SPE_EMI, { 0 });
    // A normal turned away from the light: ambient alone, 248/255 x 248/255.
    Normal(0, 0, -511);
    EXPECT_EQ(e->vertexColour.r, 241);
    // Diffuse plus ambient saturate.
    Normal(0, 0, 511);
    EXPECT_EQ(e->vertexColour.g, 255);
}

TEST_F(Primitives, WithoutLightsANormalGivesTheEmission)
{
    test::Post(GEOMETRY_POLYGON_ATTR, { 0u | 3u << 6 | 31u << 16 });
    Light(0, 0, 0, -511, 0x7FFF);
    test::Post(GEOMETRY_DIF_AMB, { 0x7FFF | 0x7FFFu << 16 });
    test::Post(GEOMETRY_SPE_EMI, { 0x7FFFu << 16 | 10u << 16 });
    Normal(0, 0, 511);
    EXPECT_EQ(e->vertexColour.r, 248);
    EXPECT_EQ(e->vertexColour.g, 248);
}

TEST_F(Primitives, MaterialFlagSetsTheVertexColour)
{
    test::Post(GEOMETRY_DIF_AMB, { 31u | 0x8000 });
    EXPECT_EQ(e->vertexColour.r, 248);
    test::Post(GEOMETRY_SPE_EMI, { (31u << 5) | 0x8000 });
    EXPECT_EQ(e->vertexColour.r, 0);
    EXPECT_EQ(e->vertexColour.g, 248);
}

TEST_F(Primitives, TextureCoordinatesAreTexelsOverTheSize)
{
    test::Post(GEOMETRY_TEXIMAGE_PARAM, { 3u << 20 | 2u << 23 | 3u << 26 });  // 64 x 32
    // s = 16 texels, t = -8 texels (12.4).
    test::Post(GEOMETRY_TEXCOORD, { (16u * 16) | static_cast<u32>(static_cast<u16>(-8 * 16)) << 16 });
    Begin(0);
    Vertex2(0, 0);
    EXPECT_FLOAT_EQ(e->slots[0].u, 16.0f / 64);
    EXPECT_FLOAT_EQ(e->slots[0].v, -8.0f / 32);
}

TEST_F(Primitives, TextureCoordinatesCanGoThroughTheTextureMatrix)
{
    test::Post(GEOMETRY_MTX_MODE, { 3 });
    test::Post(GEOMETRY_MTX_TRANSLATE, { 16 * 4096, 0, 0 });  // row 3 / 16: one texel
    test::Post(GEOMETRY_TEXIMAGE_PARAM, { 1u << 30 | 3u << 26 });
    test::Post(GEOMETRY_TEXCOORD, { 4u * 16 });
    EXPECT_FLOAT_EQ(e->texCoordS, 5.0f);
    test::Post(GEOMETRY_TEXIMAGE_PARAM, { 3u << 26 });
    test::Post(GEOMETRY_TEXCOORD, { 4u * 16 });
    EXPECT_FLOAT_EQ(e->texCoordS, 4.0f);
}

TEST_F(Primitives, PolygonAttributesCloseTheDrawCallOnlyForDrawState)
{
    auto attr = [](u32 lights, u32 mode, u32 cull, u32 id, u32 alpha, u32 flags) {
        test::Post(GEOMETRY_POLYGON_ATTR, { lights | mode << 4 | cull << 6 | flags | id << 24 | alpha << 16 });
    };
    attr(0, 0, 3, 0, 31, 0);
    auto fill = [&] {
        e->currentDrawCall->vertexCount = 0;
        Begin(0);
        for (int i = 0; i < 3; ++i) {
            Vertex2(kPoints[i].first, kPoints[i].second);
        }
    };
    fill();
    attr(0xF, 0, 3, 17, 31, 0);
    EXPECT_EQ(e->currentDrawCall->vertexCount, 3u) << "lights and id";
    struct Change {
        const char *name;
        u32 mode, cull, alpha, flags;
    };
    const Change changes[] = {
        { "mode", 1, 3, 31, 0 },
        { "culling", 0, 2, 31, 0 },
        { "alpha", 0, 3, 20, 0 },
        { "depth equal", 0, 3, 31, 1u << 14 },
        { "fog", 0, 3, 31, 1u << 15 },
    };
    for (const Change &c : changes) {
        attr(0, 0, 3, 0, 31, 0);
        fill();
        attr(0, c.mode, c.cull, 0, c.alpha, c.flags);
        EXPECT_EQ(e->currentDrawCall->vertexCount, 0u) << c.name;
    }
    EXPECT_FLOAT_EQ(e->currentDrawCall->alpha, 1.0f);
    attr(0, 0, 3, 0, 15, 0);
    EXPECT_FLOAT_EQ(e->currentDrawCall->alpha, 15 / 31.0f);
}

class BoxTest : public Primitives {
protected:
    void SetUp() override
    {
        Primitives::SetUp();
        test::Post(GEOMETRY_MTX_MODE, { 0 });
        FixedMtx44 perspective;
        // 90 degrees, square, near 1, far 16.
        FX_Mtx44Perspective(2896, 2896, 4096, 4096, 16 * 4096, 4096, &perspective);
        test::Post(GEOMETRY_MTX_LOAD_44, reinterpret_cast<const u32 *>(perspective.m), 16);
        test::Post(GEOMETRY_MTX_MODE, { 2 });
    }

    u32 Test(s16 x, s16 y, s16 z, s16 w, s16 h, s16 d)
    {
        GeometryRegisters.gxstat ^= GXSTAT_BOX_TEST_VISIBLE;  // the test must set or clear it
        test::Post(GEOMETRY_BOX_TEST, { static_cast<u16>(x) | static_cast<u32>(static_cast<u16>(y)) << 16,
                                          static_cast<u16>(z) | static_cast<u32>(static_cast<u16>(w)) << 16,
                                          static_cast<u16>(h) | static_cast<u32>(static_cast<u16>(d)) << 16 });
        return GeometryRegisters.gxstat & GXSTAT_BOX_TEST_VISIBLE;
    }
};

TEST_F(BoxTest, SeesBoxesInsideTheViewVolume)
{
    EXPECT_NE(Test(-kUnit / 2, -kUnit / 2, -4 * kUnit, kUnit, kUnit, kUnit), 0u);
    // Around the camera: the near faces are clipped, the far ones seen.
    EXPECT_NE(Test(-kUnit, -kUnit, -kUnit, 2 * kUnit, 2 * kUnit, 2 * kUnit), 0u);
}

TEST_F(BoxTest, MissesBoxesBeyondTheFarPlaneBehindOrBeside)
{
    test::Post(GEOMETRY_MTX_TRANSLATE, { 0, 0, static_cast<u32>(-20 * 4096) });
    EXPECT_EQ(Test(-kUnit / 2, -kUnit / 2, -kUnit, kUnit, kUnit, kUnit), 0u);
    test::Post(GEOMETRY_MTX_IDENTITY);
    EXPECT_EQ(Test(-kUnit / 2, -kUnit / 2, 2 * kUnit, kUnit, kUnit, kUnit), 0u);
    EXPECT_EQ(Test(6 * kUnit, -kUnit / 2, -2 * kUnit, kUnit, kUnit, kUnit), 0u);
}

class EyePlane : public BoxTest {};

TEST_F(EyePlane, PolygonsReachingBehindTheEyeAreClippedNotWrapped)
{
    Begin(0);
    // One vertex in front at z = -2, two behind the eye at z = +2.
    test::PostVertex(0, kUnit / 2, -2 * kUnit);
    test::PostVertex(-kUnit / 2, 0, 2 * kUnit);
    test::PostVertex(kUnit / 2, 0, 2 * kUnit);
    const auto &dc = *e->currentDrawCall;
    ASSERT_GE(dc.vertexCount, 3u);
    EXPECT_EQ(dc.vertexCount % 3, 0u);
    bool keepsTheFrontVertex = false;
    int onTheNearPlane = 0;
    for (u64 i = 0; i < dc.vertexCount; ++i) {
        const Vertex &v = dc.vertices[i];
        EXPECT_LE(std::fabs(v.x), 50.0f);
        EXPECT_LE(std::fabs(v.y), 50.0f);
        EXPECT_GE(v.z, -1.0f);
        EXPECT_LE(v.z, 1.0f);
        // (0, 0.5, -2) projects to y = 0.5 / 2.
        keepsTheFrontVertex |= std::fabs(v.x) < 1e-3f && std::fabs(v.y - 0.25f) < 1e-3f;
        // The two edges cross the near plane (z = -1) a quarter of the way
        // along: at (+-0.125, 0.375), on the front of the depth range.
        onTheNearPlane += std::fabs(std::fabs(v.x) - 0.125f) < 2e-3f && std::fabs(v.y - 0.375f) < 2e-3f && v.z == -1.0f;
    }
    EXPECT_TRUE(keepsTheFrontVertex);
    EXPECT_GE(onTheNearPlane, 2);
}

TEST_F(EyePlane, PolygonsWhollyBehindTheEyeAreDropped)
{
    Begin(1);
    test::PostVertex(0, 0, 2 * kUnit);
    test::PostVertex(kUnit, 0, 2 * kUnit);
    test::PostVertex(kUnit, kUnit, 3 * kUnit);
    test::PostVertex(0, kUnit, 3 * kUnit);
    EXPECT_EQ(e->currentDrawCall->vertexCount, 0u);
}

TEST_F(EyePlane, StripVerticesKeepTheirOwnW)
{
    // A strip whose second triangle is wholly in front must not see the
    // first triangle's behind-the-eye vertex as in front.
    Begin(2);
    test::PostVertex(0, 0, 2 * kUnit);
    test::PostVertex(-kUnit / 2, 0, -2 * kUnit);
    test::PostVertex(kUnit / 2, 0, -2 * kUnit);
    u64 afterFirst = e->currentDrawCall->vertexCount;
    test::PostVertex(0, kUnit / 2, -3 * kUnit);
    EXPECT_EQ(e->currentDrawCall->vertexCount, afterFirst + 3);
    test::PostVertex(0, 0, 2 * kUnit);
    // (B, C, D) in front was drawn; (C, D, E) reaches behind and is clipped.
    for (u64 i = 0; i < e->currentDrawCall->vertexCount; ++i) {
        EXPECT_LE(std::fabs(e->currentDrawCall->vertices[i].x), 50.0f);
    }
}

} // namespace
