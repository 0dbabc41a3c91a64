/*
 * Calls the GX_ functions and checks what they leave in the display and geometry registers or in
 * the simulated geometry engine. Posted commands take effect at once, so a test can look at the
 * engine's matrices and current draw call straight after a call. Matrix modes matter throughout: 0
 * selects the projection, 1 the position matrix, 2 position and vector together, and 3 the texture
 * matrix. Fixed-point values count 4096 as 1.0.
 */
#include "mi/mi_command_list.h"

#include "g3/g3_commands.h"
#include "g3/g3_engine.h"
#include "g3/g3_matrix.h"
#include "reg/reg_display.h"
#include "reg/reg_geometry.h"
#include "sim/g3/sim_geometry_engine.h"
#include "support/geometry_fixture.h"

#include <gtest/gtest.h>

namespace {

using SIM::G3::GeometryEngine;

// SetUp resets the geometry state before each test and points e at the engine, so matrices start
// out as the identity.
class Engine3d : public testing::Test {
protected:
    void SetUp() override { e = &test::ResetGeometry(); }
    GeometryEngine *e = nullptr;
};

TEST_F(Engine3d, ClipMatrixReadBackFollowsALoadedProjection)
{
    GX_SetMatrixMode(1);
    GX_Translate(0, 0, -2 * 4096);
    FixedMtx44 projection {};
    projection.m[0][0] = 2 * 4096;
    projection.m[1][1] = 3 * 4096;
    projection.m[2][2] = 4096;
    projection.m[3][3] = 4096;
    GX_SetMatrixMode(0);
    GX_LoadMatrix44(&projection);
    FixedMtx44 clip;
    ASSERT_EQ(GX_GetClipMatrix(&clip), 0);
    // The clip matrix is position times projection. The z scale is 1, so the translation of -2
    // comes through unchanged.
    EXPECT_EQ(clip.m[0][0], 2 * 4096);
    EXPECT_EQ(clip.m[1][1], 3 * 4096);
    EXPECT_EQ(clip.m[3][2], -2 * 4096);
    // While the engine is busy the matrix cannot be read, and the caller gets -1 instead of 0.
    GeometryRegisters.gxstat |= GXSTAT_GEOMETRY_BUSY;
    EXPECT_EQ(GX_GetClipMatrix(&clip), -1);
}

TEST_F(Engine3d, VectorMatrixReadBack)
{
    GX_SetMatrixMode(2);
    GX_RotateZ(4096, 0);
    // The arguments are sine and cosine, so this is a quarter turn: the sine lands in [0][1] and
    // its negative in [1][0].
    FixedMtx33 vector;
    ASSERT_EQ(GX_GetVectorMatrix(&vector), 0);
    EXPECT_EQ(vector.m[0][1], 4096);
    EXPECT_EQ(vector.m[1][0], -4096);
}

TEST_F(Engine3d, RotationsPostThreeByThreeMatrices)
{
    GX_SetMatrixMode(1);
    GX_RotateX(0, 4096);
    EXPECT_EQ(e->position.m[1][1], 4096);
    EXPECT_EQ(e->position.m[1][2], 0);
    // Rotations multiply onto the current matrix. The one before was the identity, so this result
    // is still the plain quarter turn; GX_RotateY needs the GX_Identity call first.
    GX_RotateX(4096, 0);
    EXPECT_EQ(e->position.m[1][2], 4096);
    EXPECT_EQ(e->position.m[2][1], -4096);
    GX_Identity();
    GX_RotateY(4096, 0);
    EXPECT_EQ(e->position.m[0][2], -4096);
    EXPECT_EQ(e->position.m[2][0], 4096);
}

TEST_F(Engine3d, RotationsByTheMostNegativeSineWrap)
{
    // Its negation is itself in 32 bits, as the handheld computes it.
    constexpr s32 kMin = -2147483647 - 1;
    const struct {
        void (*rotate)(s32, s32);
        int row, col;  // where -sine lands
    } cases[] = { { GX_RotateX, 2, 1 }, { GX_RotateY, 0, 2 }, { GX_RotateZ, 1, 0 } };
    GX_SetMatrixMode(1);
    for (const auto &c : cases) {
        GX_Identity();
        // Signed negation of this value would overflow in C++, so the wrap has to be explicit.
        // Both the sine and its negative then read as kMin.
        c.rotate(kMin, 0);
        EXPECT_EQ(e->position.m[c.row][c.col], kMin) << c.row << ", " << c.col;
        EXPECT_EQ(e->position.m[c.col][c.row], kMin) << c.col << ", " << c.row;
    }
}

TEST_F(Engine3d, BoxTestResultReadsTheStatusBit)
{
    s32 result = -5;
    GeometryRegisters.gxstat = GXSTAT_BOX_TEST_VISIBLE;
    ASSERT_EQ(GX_GetBoxTestResult(&result), 0);
    // The result is the status bit left in its place, so visible reads as 2 and not 1.
    EXPECT_EQ(result, 2);
    GX_SetMatrixMode(1);
    GX_Translate(0, 0, 8 * 4096);  // behind an orthographic view's far plane
    test::Post(GEOMETRY_BOX_TEST, { 0, 4096 | 4096u << 16, 4096 });
    ASSERT_EQ(GX_GetBoxTestResult(&result), 0);
    EXPECT_EQ(result, 0);
    GeometryRegisters.gxstat |= GXSTAT_TEST_BUSY;
    EXPECT_EQ(GX_GetBoxTestResult(&result), -1);
}

TEST_F(Engine3d, FogSettings)
{
    // Starts with all shift bits and both acknowledge bits set, to show that the call replaces the
    // field instead of merging into it.
    DisplayRegisters.disp3dcnt = 0x3F00;
    GX_SetFog(1, 1, 5, 0x1234);
    EXPECT_EQ(GeometryRegisters.fog_offset, 0x1234);
    EXPECT_EQ(DisplayRegisters.disp3dcnt, 0x0500 | 0x40 | 0x80);
    // Turning fog off clears the enable bit but ignores the other arguments: the offset stays
    // 0x1234 and the shift stays 5.
    GX_SetFog(0, 0, 0, 0x9999);
    EXPECT_EQ(GeometryRegisters.fog_offset, 0x1234);
    EXPECT_EQ(DisplayRegisters.disp3dcnt & 0x0F00, 0x0500);
    EXPECT_EQ(DisplayRegisters.disp3dcnt & 0x3080, 0);
}

TEST_F(Engine3d, SwitchesClearTheAcknowledgeBits)
{
    // Writing these bits back as ones would acknowledge errors, so a function that changes one
    // switch must mask them out of the value it read.
    DisplayRegisters.disp3dcnt = 0x3000;
    GX_SetAlphaBlend(1);
    EXPECT_EQ(DisplayRegisters.disp3dcnt, DISP3DCNT_ALPHA_BLEND);
    GX_SetAlphaTest(1, 7);
    GX_SetEdgeMarking(1);
    GX_SetShading(1);
    GX_SetAntiAlias(0);
    // Shading, alpha test, alpha blend and edge marking give 2 + 4 + 8 + 32 = 0x2E.
    EXPECT_EQ(DisplayRegisters.disp3dcnt, 0x2E);
    EXPECT_EQ(GeometryRegisters.alpha_test_ref, 7);
}

TEST_F(Engine3d, ClearColourAndTables)
{
    GX_SetClearColor(0x7FFF, 31, 0x7FFF, 63, 1);
    // Colour, fog flag, alpha and polygon ID share one register, at bits 0, 15, 16 and 24; depth
    // has its own.
    EXPECT_EQ(GeometryRegisters.clear_color, 0x7FFFu | 0x8000u | 31u << 16 | 63u << 24);
    EXPECT_EQ(GeometryRegisters.clear_depth, 0x7FFF);
    u8 fog[32];
    for (int i = 0; i < 32; ++i) {
        fog[i] = static_cast<u8>(i * 4);
    }
    GX_SetFogTable(fog);
    EXPECT_EQ(GeometryRegisters.fog_table[31], 124);
    const u16 edges[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
    GX_SetEdgeColorTable(edges);
    EXPECT_EQ(GeometryRegisters.edge_color[7], 8);
}

TEST_F(Engine3d, InitResetsStateAndPostsTheDefaultPolygon)
{
    // These writes make the state differ from the defaults, so that the checks after
    // GX_Init3dEngine cannot pass by accident.
    GeometryRegisters.fog_color = 5;
    GeometryRegisters.fog_table[3] = 9;
    DisplayRegisters.main.bgcnt[0] = 0x0103;
    GX_SetMatrixMode(0);
    GX_Translate(4096, 0, 0);
    GX_SetMatrixMode(1);
    GX_Translate(4096, 0, 0);
    GX_Init3dEngine();
    EXPECT_EQ(DisplayRegisters.disp3dcnt, DISP3DCNT_ANTI_ALIAS);
    EXPECT_EQ(GeometryRegisters.gxstat, GXSTAT_STACK_ERROR_ACK | 2u << 30);
    EXPECT_EQ(GeometryRegisters.clear_depth, 0x7FFF);
    EXPECT_EQ(GeometryRegisters.fog_color, 0u);
    EXPECT_EQ(GeometryRegisters.fog_table[3], 0);
    // Just the two lowest bits of the background control are cleared; 0x0100 survives.
    EXPECT_EQ(DisplayRegisters.main.bgcnt[0], 0x0100);
    EXPECT_EQ(e->projection.m[3][0], 0);
    EXPECT_EQ(e->position.m[3][0], 0);
    EXPECT_EQ(e->matrixMode, 2u);
    EXPECT_EQ(e->currentDrawCall->culling, 2);
    EXPECT_EQ(e->currentDrawCall->alphaCode, 31);
    EXPECT_EQ(e->currentDrawCall->format, 0);
}

TEST_F(Engine3d, ResetKeepsTheProjection)
{
    GX_SetMatrixMode(0);
    GX_Translate(4096, 0, 0);
    GX_SetMatrixMode(3);
    GX_Translate(4096, 0, 0);
    GX_SetMatrixMode(1);
    GX_Translate(4096, 0, 0);
    // This resets the position and texture matrices but not the projection, which takes
    // GX_ResetMatrixStacks. A caller that relies on its projection surviving needs the first of
    // the two.
    GX_Reset3dEngine();
    EXPECT_EQ(e->projection.m[3][0], 4096);
    EXPECT_EQ(e->texture.m[3][0], 0);
    EXPECT_EQ(e->position.m[3][0], 0);
    GX_ResetMatrixStacks();
    EXPECT_EQ(e->projection.m[3][0], 0);
}

TEST_F(Engine3d, OrthoAndLookAtLoadWhenAsked)
{
    FixedMtx44 ortho;
    // With the load flag 0 the matrix goes to the output alone and the engine keeps its identity.
    // With 1 it is loaded, and the output pointer may then be null.
    GX_Ortho(96 * 4096, -96 * 4096, -128 * 4096, 128 * 4096, 0, 4096 * 4, 4096, 0, &ortho);
    EXPECT_EQ(e->projection.m[0][0], 4096);
    GX_Ortho(96 * 4096, -96 * 4096, -128 * 4096, 128 * 4096, 0, 4096 * 4, 4096, 1, nullptr);
    EXPECT_EQ(e->projection.m[0][0], ortho.m[0][0]);
    EXPECT_EQ(e->projection.m[1][1], ortho.m[1][1]);

    FixedVec3 camera = { 0, 0, 4 * 4096 };
    FixedVec3 up = { 0, 4096, 0 };
    FixedVec3 target = { 0, 0, 0 };
    GX_LookAt(&camera, &up, &target, 1, nullptr);
    EXPECT_EQ(e->matrixMode, 2u);
    // The camera stands 4 units along z and looks at the origin, so the view moves the world by
    // -4. Mode 2 puts this in both matrices.
    EXPECT_EQ(e->position.m[3][2], -4 * 4096);
    EXPECT_EQ(e->vector.m[3][2], -4 * 4096);
}

TEST_F(Engine3d, PostersFillTheirRecordsAsTheRendererReadsThem)
{
    GX_TexImageParam(4, 1, 3, 2, 1, 1, 1, 0x2000);
    GX_TexPlttBase(0x40, 4);
    // The reference stays bound to this draw call, so the polygon attributes set further down must
    // reach the same record.
    const auto &dc = *e->currentDrawCall;
    EXPECT_EQ(dc.textureAddress, 0x2000u);
    // Size codes double from 8, so 3 gives 64 and 2 gives 32. Repeat and flip are bit masks in
    // which 1 means S alone.
    EXPECT_EQ(dc.width, 64u);
    EXPECT_EQ(dc.height, 32u);
    EXPECT_EQ(dc.format, 4);
    EXPECT_EQ(dc.repeatS, 1);
    EXPECT_EQ(dc.repeatT, 0);
    EXPECT_EQ(dc.flipS, 1);
    EXPECT_EQ(dc.colour0Transparent, 1);
    EXPECT_EQ(dc.texCoordTransform, 1);
    EXPECT_EQ(dc.paletteAddress, 0x40u);
    GX_PolygonAttr(5, 1, 3, 9, 12, 1u << 15);
    EXPECT_EQ(dc.lightMask, 5);
    EXPECT_EQ(dc.polygonMode, 1);
    EXPECT_EQ(dc.fog, 1);
    EXPECT_EQ(dc.alphaCode, 12);
    GX_MaterialDiffAmb(0x001F, 0x03E0, 1);
    // Materials expand a 5-bit 31 to 31 * 8 = 248, while GX_Color below gives 255. The last
    // argument also copies the diffuse colour to the vertex colour.
    EXPECT_EQ(e->diffuse.r, 248);
    EXPECT_EQ(e->ambient.g, 248);
    EXPECT_EQ(e->vertexColour.r, 248);
    GX_Color(0x7C00);
    EXPECT_EQ(e->vertexColour.b, 255);
    GX_SwapBuffers(0, 1);
    EXPECT_EQ(e->swapRequested, 1);
    EXPECT_EQ(e->wBuffering, 1);
    GX_Begin(1);
    GX_TexCoord(4 * 4096, 8 * 4096);
    GX_Vertex(-4096, 4096, 0);
    EXPECT_FLOAT_EQ(e->texCoordS, 4.0f);
    EXPECT_EQ(e->slots[0].x, -4096);
    EXPECT_EQ(e->slots[0].y, 4096);
}

TEST_F(Engine3d, CommandListSendsRunAtOnce)
{
    // Static because a lambda passed as a plain function pointer cannot capture. It is zeroed by
    // hand, since a repeated run of the test would otherwise start from the old count.
    static int sCalls;
    sCalls = 0;
    const u32 list[4] = { 0x1C, 4096, 0, 0 };
    GX_SetMatrixMode(1);
    GX_SendCommandList(3, list, sizeof list);
    EXPECT_EQ(e->position.m[3][0], 4096);
    GX_SendCommandListAsync(3, list, sizeof list, [](void *) { sCalls++; }, nullptr);
    EXPECT_EQ(e->position.m[3][0], 2 * 4096);
    // An empty list moves nothing, but its callback still runs, so a caller waiting for it is not
    // left hanging.
    GX_SendCommandListAsync(3, list, 0, [](void *) { sCalls++; }, nullptr);
    GX_SendCommandList(3, list, 0);
    EXPECT_EQ(e->position.m[3][0], 2 * 4096);
    EXPECT_EQ(sCalls, 2);
}

} // namespace
