/*
 * Checks the global 3D state: the words its setters pack, the command streams its flushes send,
 * its cached matrices and its conversions between world and screen. Setters write into one array
 * of words, which the flushes send whole or rearranged, depending on which matrix is to hold the
 * camera and base transform. Derived matrices are computed by their getters and kept until a
 * setter changes an input. The state is global, so the fixture initialises it before each test.
 * Streams are captured by holding a send open, which keeps the commands in the buffer.
 */
#include "global3d/global3d.h"

#include "fx/fx_mtx.h"
#include "fx/fx_trig.h"
#include "g3/g3_engine.h"
#include "geom_buffer/geom_buffer.h"
#include "reg/reg_geometry.h"
#include "support/geometry_fixture.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace {

// 1.0 in fixed point with 12 fraction bits.
constexpr s32 kUnit = 4096;

// Commands collect in the buffer while a send is held open.
class Global3D : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGeometry();
        Global3D_Init();
    }
    void TearDown() override
    {
        GeomBuffer_SetSendBusy(0);
        GeomBuffer_Release();
    }

    // Runs a flush with the buffer installed and a send marked busy, then returns the words that
    // collected. The stream has to fit in the buffer, since an overflow would post the words and
    // empty it.
    std::vector<u32> Record(void (*flush)())
    {
        GeomBuffer_Set(&buffer);
        GeomBuffer_SetSendBusy(1);
        flush();
        std::vector<u32> words(buffer.words, buffer.words + buffer.count);
        // Emptied by hand so that the next recording starts at word 0 and the copied words are not
        // left waiting.
        buffer.count = 0;
        GeomBuffer_SetSendBusy(0);
        GeomBuffer_Release();
        return words;
    }

    // Both ends are included: Words(0, 62) gives 63 words.
    static std::vector<u32> Words(u32 first, u32 last)
    {
        const u32 *w = Global3D_GetWords();
        return std::vector<u32>(w + first, w + last + 1);
    }

    static std::vector<u32> Join(std::initializer_list<std::vector<u32>> parts)
    {
        std::vector<u32> all;
        for (const auto &part : parts) {
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    }

    // Camera at the origin looking down -Z, an orthographic view of 256 x 192
    // units (one unit is one pixel) from depth 1 to 16.
    static void OrthoView()
    {
        FixedVec3 position { 0, 0, 0 };
        FixedVec3 up { 0, kUnit, 0 };
        FixedVec3 target { 0, 0, -kUnit };
        Global3D_LookAt(&position, &up, &target);
        // The arguments run top, bottom, left, right, near, far.
        Global3D_SetOrtho(96 * kUnit, -96 * kUnit, -128 * kUnit, 128 * kUnit, kUnit, 16 * kUnit);
    }

    GeomBuffer buffer {};
};

TEST_F(Global3D, TheFlushSendsSixtyThreeWordsOfTheInitialState)
{
    EXPECT_EQ(GeometryRegisters.gxstat >> 30, 2u);
    std::vector<u32> sent = Record(Global3D_Flush);
    ASSERT_EQ(sent.size(), 63u);
    EXPECT_EQ(sent, Words(0, 62));
    // A command word packs up to four one-byte commands, lowest byte first, with their parameters
    // after it. For word 0 these are 0x10 with word 1, 0x16 with words 2 to 17, 0x10 with word 18
    // and 0x17 with words 19 to 30. Word 46 likewise takes 12 words for 0x19, 3 for 0x1B and 1 for
    // 0x2A, ending at word 62.
    const struct {
        u32 word, value;
    } initial[] = {
        { 0, 0x17101610 }, { 1, 0 }, { 2, kUnit }, { 7, kUnit }, { 17, kUnit }, { 18, 2 }, { 19, kUnit }, { 30, 0 },
        { 31, 0x32323232 }, { 32, 0x2D8B62D8 }, { 33, 0x40000200 }, { 34, 0x800001FF }, { 35, 0xC0080000 },
        { 36, 0x60293130 }, { 37, 0x4210C210 }, { 38, 0x4210C210 }, { 39, 0x001F008F }, { 40, 0xBFFF0000 },
        { 41, 0x33333333 }, { 42, 0x7FFF }, { 43, 0x4000001F }, { 44, 0x800003E0 }, { 45, 0xC0007C00 },
        { 46, 0x002A1B19 }, { 47, kUnit }, { 48, 0 }, { 55, kUnit }, { 56, 0 }, { 59, kUnit }, { 61, kUnit }, { 62, 0 },
    };
    for (const auto &w : initial) {
        EXPECT_EQ(sent[w.word], w.value) << "word " << w.word;
    }
    s32 x1, y1, x2, y2;
    Global3D_GetViewport(&x1, &y1, &x2, &y2);
    EXPECT_EQ(x1, 0);
    EXPECT_EQ(y1, 0);
    // These corners match word 40, 0xBFFF0000, whose bytes from the lowest are 0, 0, 255 and 191.
    EXPECT_EQ(x2, 255);
    EXPECT_EQ(y2, 191);
    // Outputs passed as null are skipped, so a caller can ask for a single edge.
    Global3D_GetViewport(nullptr, nullptr, &x2, nullptr);
    EXPECT_EQ(x2, 255);
}

TEST_F(Global3D, TheOtherFlushesPutTheCameraOrEverythingIntoTheProjection)
{
    FixedMtx33 rotation;
    FX_Mtx33RotY(&rotation, FX_SinAngle(0x2000), FX_CosAngle(0x2000));
    // A turned base makes its inverse differ from the identity, so the expected stream below can
    // tell the two apart.
    Global3D_SetBaseRotation(&rotation);
    OrthoView();
    const u32 *w = Global3D_GetWords();

    std::vector<u32> camera = Record(Global3D_FlushWithCameraInProjection);
    // The camera words 19 to 30 are now multiplied onto the projection by 0x19 instead of loaded
    // as the position matrix. The position matrix is set to identity by 0x15, and the rest of the
    // block follows unchanged.
    EXPECT_EQ(camera, Join({ { 0x1610 }, Words(1, 17), { 0x19 }, Words(19, 30), { 0x10, 2 }, { 0x15 }, Words(31, 62) }));
    // The low two flag bits record which kind of flush ran last; the plain one clears them.
    EXPECT_EQ(Global3D_Get()->flags & 3, GLOBAL3D_CAMERA_IN_PROJECTION);

    FixedMtx33 inverse;
    FX_Mtx33Inverse(&rotation, &inverse);
    std::vector<u32> load = { 0x17 };
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            load.push_back(static_cast<u32>(inverse.m[r][c]));
        }
    }
    // The fourth row of the 4x3 matrix: the inverse rotation carries no translation.
    load.insert(load.end(), { 0, 0, 0 });
    std::vector<u32> all = Record(Global3D_FlushWithAllInProjection);
    // Camera and base both go into the projection. The inverse base rotation is loaded ahead of
    // the light vectors because the engine transforms them by the current vector matrix as they
    // arrive. The identity replaces it only after the lights and materials have been sent.
    EXPECT_EQ(all, Join({ { 0x1610 }, Words(1, 17), { 0x19 }, Words(19, 30), { 0x1B19 }, Words(47, 61), { 0x10, 2 },
                       load, { w[31] }, Words(32, 45), { 0x15 }, { 0x2A, w[62] } }));
    EXPECT_EQ(Global3D_Get()->flags & 3, GLOBAL3D_ALL_IN_PROJECTION);
    Record(Global3D_Flush);
    EXPECT_EQ(Global3D_Get()->flags & 3, 0u);
}

TEST_F(Global3D, SettersPackTheirWords)
{
    // Each component loses 3 bits and is kept as 10 signed bits, with x lowest, then y at bit 10,
    // z at bit 20 and the light number at bit 30. For example, -2368 / 8 = -296, or 0x2D8, and
    // three of them give 0x2D8B62D8. 4088 becomes 511, the largest value that fits, and 7 drops to
    // 0.
    const struct {
        u32 light;
        s32 x, y, z;
        u32 word;
    } vectors[] = {
        { 1, -4096, 0, 0, 0x40000200 },
        { 0, -2368, -2368, -2368, 0x2D8B62D8 },
        { 2, 4088, 0, 0, 0x800001FF },
        { 3, 0, -4096, 0, 0xC0080000 },
        { 0, 7, 7, 7, 0x00000000 },
    };
    for (const auto &v : vectors) {
        Global3D_SetLightVector(v.light, v.x, v.y, v.z);
        EXPECT_EQ(Global3D_Get()->lightVectors[v.light], v.word) << v.light << " " << v.x;
    }
    std::vector<u32> before = Words(0, 63);
    Global3D_SetLightVector(4, 1, 2, 3);
    Global3D_SetLightColor(7, 0x1F);
    EXPECT_EQ(Words(0, 63), before) << "lights beyond 3 change nothing";
    Global3D_SetLightColor(2, 0x801F);
    // The light number 2 lands in bits 30 and 31, and bit 15 of the colour passes through
    // unmasked.
    EXPECT_EQ(Global3D_Get()->lightColors[2], 0x8000801Fu);
    Global3D_SetMaterialColorDiffAmb(0x0010, 0x0020, 1);
    // The first colour fills the low half, the second the high half, and the last argument sets
    // bit 15.
    EXPECT_EQ(Global3D_Get()->diffuseAmbient, 0x00208010u);
    Global3D_SetMaterialColorSpecEmi(0x0011, 0x7FFF, 0);
    EXPECT_EQ(Global3D_Get()->specularEmission, 0x7FFF0011u);
    Global3D_SetPolygonAttr(0xF, 1, 3, 5, 31, 0x800);
    // From the arguments: 0xF + (1 << 4) + (3 << 6) = 0xDF, 31 << 16 = 0x1F0000, 5 << 24 =
    // 0x05000000, and 0x800 is added as it is.
    EXPECT_EQ(Global3D_Get()->polygonAttr, 0x051F08DFu);
    Global3D_SetBaseTranslation(nullptr);
    Global3D_SetBaseScale(nullptr);
    Global3D_SetBaseRotation(nullptr);
    // Null arguments leave the base transform as it was, here still at the initial scale of 1.0.
    EXPECT_EQ(Global3D_Get()->baseScale.y, kUnit);
}

TEST_F(Global3D, CachedInversesAreRecomputedOnlyAfterTheirInputsChange)
{
    OrthoView();
    FixedVec3 position { 10 * kUnit, 0, 0 };
    FixedVec3 up { 0, kUnit, 0 };
    FixedVec3 target { 10 * kUnit, 0, -kUnit };
    Global3D_LookAt(&position, &up, &target);
    // The inverse camera matrix maps camera space back to the world, so its last row is the camera
    // position.
    EXPECT_EQ(Global3D_GetInvCameraMatrix()->m[3][0], 10 * kUnit);
    // A change behind the setters' backs is not seen: the cache stands.
    Global3D_GetCameraMatrix()->m[3][0] = 0;
    EXPECT_EQ(Global3D_GetInvCameraMatrix()->m[3][0], 10 * kUnit);
    Global3D_LookAt(&position, &up, &target);
    EXPECT_EQ(Global3D_GetInvCameraMatrix()->m[3][0], 10 * kUnit);
    Global3D_GetCameraMatrix()->m[3][0] = 0;
    // With position and target swapped the camera looks along +Z, so its third axis flips from 1
    // to -1.
    Global3D_LookAt(&target, &up, &position);  // turned round
    EXPECT_EQ(Global3D_GetInvCameraMatrix()->m[2][2], -kUnit);

    Global3D_LookAt(&position, &up, &target);
    EXPECT_EQ(Global3D_GetBaseCameraMatrix()->m[0][0], kUnit);
    FixedVec3 scale { 2 * kUnit, kUnit, kUnit };
    Global3D_SetBaseScale(&scale);
    // The setter only clears the valid flag; the getter on the next line does the work.
    EXPECT_EQ(Global3D_Get()->flags & GLOBAL3D_BASE_CAMERA_VALID, 0u);
    EXPECT_EQ(Global3D_GetBaseCameraMatrix()->m[0][0], 2 * kUnit);
    EXPECT_EQ(Global3D_GetInvBaseCameraMatrix()->m[0][0], kUnit / 2);
    EXPECT_EQ(Global3D_GetInvBaseMatrix()->m[0][0], kUnit / 2);
    FixedVec3 translation { kUnit, 0, 0 };
    Global3D_SetBaseTranslation(&translation);
    // The base maps x to 2x + 1, so its inverse maps 0 to -1/2.
    EXPECT_EQ(Global3D_GetInvBaseMatrix()->m[3][0], -kUnit / 2);

    // The inverse projection undoes the projection.
    Global3D_SetPerspective(FX_SinAngle(0x1555), FX_CosAngle(0x1555), 5461, kUnit, 64 * kUnit);
    FixedMtx44 product;
    FX_Mtx44Concat(Global3D_GetProjectionMatrix(), Global3D_GetInvProjectionMatrix(), &product);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Fixed-point rounding in the inverse and the product allows a difference of up to 8 /
            // 4096.
            EXPECT_NEAR(product.m[r][c], r == c ? kUnit : 0, 8) << r << " " << c;
        }
    }
    // Only one element is set, so this matrix has no inverse. The getter still yields 1.0 in the
    // first element and marks the cache valid.
    FixedMtx44 singular {};
    singular.m[0][0] = kUnit;
    Global3D_SetProjectionMatrix(&singular);
    EXPECT_EQ(Global3D_Get()->flags & GLOBAL3D_INV_PROJECTION_VALID, 0u);
    EXPECT_EQ(Global3D_GetInvProjectionMatrix()->m[0][0], kUnit);
    EXPECT_NE(Global3D_Get()->flags & GLOBAL3D_INV_PROJECTION_VALID, 0u);
}

TEST_F(Global3D, ScreenConversionsForAKnownCamera)
{
    OrthoView();
    const struct {
        s32 x, y, z;  // world units
        s32 sx, sy, result;
        // Points outside the view still get coordinates, such as 257 or -3, and only the result of
        // -1 tells them apart.
        s32 tolerance;  // pixels
    } points[] = {
        { 0, 0, -10, 128, 95, 0, 0 },
        { 128, 0, -10, 255, 95, 0, 0 },  // X = 4096: the right edge is inside
        { -127, -95, -2, 1, 190, 0, 1 },
        { 130, 0, -10, 257, 95, -1, 1 },
        { 0, 98, -10, 128, -3, -1, 1 },
        { -64, 48, -15, 64, 47, 0, 1 },
    };
    for (const auto &p : points) {
        FixedVec3 world { p.x * kUnit, p.y * kUnit, p.z * kUnit };
        // Both outputs start at a value no row expects, so an output left unwritten would show up.
        s32 sx = -7;
        s32 sy = -7;
        EXPECT_EQ(Global3D_WorldToScreen(&world, &sx, &sy), p.result) << p.x << " " << p.y;
        EXPECT_NEAR(sx, p.sx, p.tolerance) << p.x << " " << p.y;
        EXPECT_NEAR(sy, p.sy, p.tolerance) << p.x << " " << p.y;
    }

    // The position test's result, as the engine leaves it in the register
    // image: clip coordinates (x, y, z, w).
    const struct {
        s32 x, y, w;
        s32 sx, sy, result;
    } origins[] = {
        { 2048, -2048, 4096, 191, 143, 0 },
        { 4096, 4096, 4096, 255, 0, 0 },
        { -4096, -4096, 4096, 0, 191, 0 },
        { 4100, 0, 4096, 255, 95, -1 },
        { 8192, 0, 8192, 255, 95, 0 },
        { 0, 0, 0, 0, 191, -1 },  // nothing written: no division by 0
    };
    // First row: x / w is 0.5, so the column is (0.5 + 1) / 2 * 255 = 191.25, cut to 191, and the
    // row is (1 + 0.5) / 2 * 191 = 143.25, cut to 143. The 4100 row still lands on column 255 but
    // returns -1, because x exceeds w.
    for (const auto &o : origins) {
        GeometryRegisters.pos_result[0] = o.x;
        GeometryRegisters.pos_result[1] = o.y;
        GeometryRegisters.pos_result[3] = o.w;
        s32 sx = -7;
        s32 sy = -7;
        EXPECT_EQ(Global3D_GetOriginScreenPos(&sx, &sy), o.result) << o.x << " " << o.y << " " << o.w;
        EXPECT_EQ(sx, o.sx) << o.x << " " << o.y << " " << o.w;
        EXPECT_EQ(sy, o.sy) << o.x << " " << o.y << " " << o.w;
    }

    const struct {
        s32 x, y;
        s32 wx, wy;  // world units of both points
        s32 result;
    } lines[] = {
        { 0, 191, -128, -96, 0 },
        { 255, 0, 128, 96, 0 },
        { 255, 191, 128, -96, 0 },
        { 256, 95, 129, 0, -1 },
    };
    // Column 256 is one past the viewport and returns -1, yet both points are filled in: 256 / 255
    // * 2 - 1 is about 1.008, which times 128 gives 129 units.
    for (const auto &l : lines) {
        FixedVec3 nearPoint {};
        FixedVec3 farPoint {};
        EXPECT_EQ(Global3D_ScreenToWorldLine(l.x, l.y, &nearPoint, &farPoint), l.result) << l.x << " " << l.y;
        EXPECT_NEAR(nearPoint.x, l.wx * kUnit, kUnit / 2) << l.x << " " << l.y;
        // Y gets a wider tolerance because 191 is odd: row 95 is half a row off the centre, about
        // 0.5 units instead of the 0 in the table.
        EXPECT_NEAR(nearPoint.y, l.wy * kUnit, kUnit) << l.x << " " << l.y;
        // The near point lies on the near plane at depth 1 and the far point on the far plane at
        // depth 16, both along -Z.
        EXPECT_NEAR(nearPoint.z, -kUnit, kUnit / 4) << l.x << " " << l.y;
        EXPECT_NEAR(farPoint.x, l.wx * kUnit, kUnit / 2) << l.x << " " << l.y;
        EXPECT_NEAR(farPoint.z, -16 * kUnit, kUnit / 4) << l.x << " " << l.y;
    }
    FixedVec3 onlyNear { 1, 1, 1 };
    // The far point may be null when only the near one is wanted.
    EXPECT_EQ(Global3D_ScreenToWorldLine(128, 95, &onlyNear, nullptr), 0);
    EXPECT_NEAR(onlyNear.z, -kUnit, kUnit / 4);
}

TEST_F(Global3D, ReadCurrentMatrixReturnsThePositionMatrix)
{
    FixedVec3 translation { 3 * kUnit, 0, 0 };
    Global3D_SetBaseTranslation(&translation);
    // No buffer is installed here, so the words reach the engine at once and can be read back.
    Global3D_Flush();
    FixedMtx43 position;
    FixedMtx33 vector;
    Global3D_ReadCurrentMatrix(&position, &vector);
    EXPECT_EQ(position.m[3][0], 3 * kUnit);
    EXPECT_EQ(position.m[0][0], kUnit);
    EXPECT_EQ(vector.m[1][1], kUnit);
    // The projection is back as it was.
    FixedMtx44 clip;
    GX_GetClipMatrix(&clip);
    // The initial projection has 1.0 in its first element, so the clip matrix keeps the
    // translation of 3 units.
    EXPECT_EQ(clip.m[3][0], 3 * kUnit);
}

} // namespace
