/*
 * Sets up the pixel-sized view and posts the quads that the other sprite code builds on. Each draw
 * call moves to the position, optionally multiplies by a 2x2 matrix, scales to the pixel size and
 * posts a unit quad. Plain quads use the unit quad with its corner at the origin, while affine
 * ones use the centred quad so that the matrix turns them about their middle.
 */
#include "soft_sprite/soft_sprite.h"

#include "g3/g3_commands.h"
#include "g3/g3_matrix.h"
#include "g3/g3_params.h"
#include "g3/g3_viewport_image.h"
#include "reg/reg_geometry.h"

namespace {

constexpr s16 kOne = 4096;
constexpr s16 kHalf = 2048;

void PostVertices(const s16 (*corners)[2], s32 s0, s32 t0, s32 s1, s32 t1)
{
    // Corners run bottom left, bottom right, top right, top left, and this table must keep the
    // same order. As y grows downwards, the bottom corners take t1.
    const s32 coords[4][2] = { { s0, t1 }, { s1, t1 }, { s1, t0 }, { s0, t0 } };
    GX_Begin(1);
    for (int i = 0; i < 4; ++i) {
        // A vertex picks up the texture coordinate current when it is sent, so the coordinate goes
        // first.
        GX_TexCoord(coords[i][0], coords[i][1]);
        GX_Vertex(corners[i][0], corners[i][1], 0);
    }
    GeometryRegisters.end_vtxs = 0;
}

// Rows (m00, m01, 0), (m10, m11, 0), (0, 0, 1), no translation.
void MultiplyAffine(const FixedMtx22 *matrix)
{
    // The empty braces zero the entries that are not set below, including the translation row.
    FixedMtx43 m {};
    m.m[0][0] = matrix->m[0][0];
    m.m[0][1] = matrix->m[0][1];
    m.m[1][0] = matrix->m[1][0];
    m.m[1][1] = matrix->m[1][1];
    m.m[2][2] = FX_ONE;
    GX_MultMatrix43(&m);
}

} // namespace

void Sprite2D_PostCornerQuad(s32 s0, s32 t0, s32 s1, s32 t1)
{
    static constexpr s16 corners[4][2] = { { 0, kOne }, { kOne, kOne }, { kOne, 0 }, { 0, 0 } };
    PostVertices(corners, s0, t0, s1, t1);
}

void Sprite2D_PostCentredQuad(s32 s0, s32 t0, s32 s1, s32 t1)
{
    static constexpr s16 corners[4][2] = { { -kHalf, kHalf }, { kHalf, kHalf }, { kHalf, -kHalf }, { -kHalf, -kHalf } };
    PostVertices(corners, s0, t0, s1, t1);
}

void Sprite2D_SetupView()
{
    GeometryViewportImage = GX_PackViewport(0, 0, 255, 191);
    GX_Ortho(0, 192 * FX_ONE, 0, 256 * FX_ONE, -1024 * FX_ONE, 1024 * FX_ONE, 1024 * FX_ONE, 1, nullptr);
    GX_StoreMatrix(0);
    // Looking from the origin along -Z with +Y up gives an identity view, so positions pass
    // through unchanged.
    const FixedVec3 eye { 0, 0, 0 };
    const FixedVec3 up { 0, FX_ONE, 0 };
    const FixedVec3 target { 0, 0, -FX_ONE };
    GX_LookAt(&eye, &up, &target, 1, nullptr);
    GX_SetMatrixMode(2);
}

void SoftwareSprite_SetupMaterial()
{
    GX_MaterialDiffAmb(0x7FFF, 0x4210, 1);
    GX_MaterialSpecEmi(0x4210, 0, 0);
    GX_PolygonAttr(0, 0, 3, 0, 31, 0);
}

void Sprite2D_DrawQuad(s32 x, s32 y, s32 z, s32 width, s32 height, s32 s0, s32 t0, s32 s1, s32 t1)
{
    Sprite2D_DrawQuadFx(x, y, z * FX_ONE, width, height, s0 * FX_ONE, t0 * FX_ONE, s1 * FX_ONE, t1 * FX_ONE);
}

void Sprite2D_DrawQuadFx(s32 x, s32 y, s32 z, s32 width, s32 height, s32 s0, s32 t0, s32 s1, s32 t1)
{
    // Positions are cut to signed 16 bits, so 65,526 lands at -10. z is already 20.12 and is
    // passed on as it is.
    GX_Translate(static_cast<s16>(x) * FX_ONE, static_cast<s16>(y) * FX_ONE, z);
    GX_Scale(width * FX_ONE, height * FX_ONE, FX_ONE);
    Sprite2D_PostCornerQuad(s0, t0, s1, t1);
}

void Sprite2D_DrawAffineQuad(s32 x, s32 y, s32 z, s32 width, s32 height, const FixedMtx22 *matrix, s32 s0, s32 t0,
    s32 s1, s32 t1)
{
    // Working in half pixels keeps the centre exact for odd sizes: x 10 with width 15 gives 35 *
    // 2048, which is 17.5 pixels.
    GX_Translate((2 * x + width) * 2048, (2 * y + height) * 2048, z);
    MultiplyAffine(matrix);
    GX_Scale(width * FX_ONE, height * FX_ONE, FX_ONE);
    Sprite2D_PostCentredQuad(s0, t0, s1, t1);
}

void Sprite2D_DrawAffineQuadDouble(s32 x, s32 y, s32 z, s32 width, s32 height, const FixedMtx22 *matrix, s32 s0,
    s32 t0, s32 s1, s32 t1)
{
    // The box is twice the image's size, so its centre lies a full width and height from the
    // corner: x 10 with width 32 gives 42.
    GX_Translate((x + width) * FX_ONE, (y + height) * FX_ONE, z);
    MultiplyAffine(matrix);
    GX_Scale(width * FX_ONE, height * FX_ONE, FX_ONE);
    Sprite2D_PostCentredQuad(s0, t0, s1, t1);
}
