#pragma once
// A lit, textured cube drawn through single geometry commands, as a screen
// would draw a model: an 8 x 8 checker texture of 16 colours in texture
// bank A, a perspective view, and one light. Header-only so that a test
// program links it with the graphics library it uses.
#include "fx/fx_mtx.h"
#include "g3/g3_commands.h"
#include "g3/g3_engine.h"
#include "g3/g3_params.h"
#include "gx/gx_load.h"
#include "gx/gx_vram.h"
#include "zul/types.h"

namespace test {

// Palette entries: 0 black, 1 white, 2 orange (31, 16, 0).
inline constexpr u16 kCheckerColours[3] = { 0x0000, 0x7FFF, 0x001F | 16 << 5 };

// Texel (x, y) has palette entry 1 when x + y is even, else 2.
inline u32 CheckerIndex(u32 x, u32 y)
{
    return ((x + y) & 1) == 0 ? 1 : 2;
}

// Maps banks A and E and loads the texture at 0 and its palette at 0.
inline void LoadCheckerTexture()
{
    GX_SetBankForTex(GX_VRAM_A);
    GX_SetBankForTexPltt(GX_VRAM_E);
    u8 texels[32] = {};
    for (u32 y = 0; y < 8; ++y) {
        for (u32 x = 0; x < 8; ++x) {
            texels[(y * 8 + x) / 2] |= static_cast<u8>(CheckerIndex(x, y) << (4 * (x & 1)));
        }
    }
    GX_BeginLoadTex();
    GX_LoadTex(texels, 0, sizeof texels);
    GX_EndLoadTex();
    GX_BeginLoadTexPltt();
    GX_LoadTexPltt(kCheckerColours, 0, sizeof kCheckerColours);
    GX_EndLoadTexPltt();
}

// Corners in units, each face counter-clockwise seen from outside, with
// its outward normal: +Z, -Z, +X, -X, +Y, -Y.
struct CubeFace {
    s8 corners[4][3];
    s8 normal[3];
};

inline constexpr CubeFace kCubeFaces[6] = {
    { { { -1, -1, 1 }, { 1, -1, 1 }, { 1, 1, 1 }, { -1, 1, 1 } }, { 0, 0, 1 } },
    { { { 1, -1, -1 }, { -1, -1, -1 }, { -1, 1, -1 }, { 1, 1, -1 } }, { 0, 0, -1 } },
    { { { 1, -1, 1 }, { 1, -1, -1 }, { 1, 1, -1 }, { 1, 1, 1 } }, { 1, 0, 0 } },
    { { { -1, -1, -1 }, { -1, -1, 1 }, { -1, 1, 1 }, { -1, 1, -1 } }, { -1, 0, 0 } },
    { { { -1, 1, 1 }, { 1, 1, 1 }, { 1, 1, -1 }, { -1, 1, -1 } }, { 0, 1, 0 } },
    { { { -1, -1, -1 }, { 1, -1, -1 }, { 1, -1, 1 }, { -1, -1, 1 } }, { 0, -1, 0 } },
};

// Texture coordinates of a face's corners, in texels.
inline constexpr s32 kCubeTexCoords[4][2] = { { 0, 0 }, { 8, 0 }, { 8, 8 }, { 0, 8 } };

// The view: 60 degrees high, 4:3, near 1, far 32; the cube 4 units ahead,
// turned 30 degrees about y and 25 about x so that +Z, -X and +Y face the
// eye.
inline void SetUpCubeView()
{
    FixedMtx44 projection;
    FX_Mtx44Perspective(2048, 3547, 5461, 4096, 32 * 4096, 4096, &projection);
    GX_SetMatrixMode(0);
    GX_LoadMatrix44(&projection);
    GX_SetMatrixMode(2);
    GX_Identity();
    GX_Translate(0, 0, -4 * 4096);
    GX_RotateY(2048, 3547);
    GX_RotateX(1731, 3712);
}

// Light 0 white along (0.3, -0.5, -0.8); white diffuse, ambient 4 of 31.
inline void SetUpCubeLight()
{
    GX_PostRawCommand(0x32, GX_PackLightVector(0, 1229, -2048, -3277));
    GX_PostRawCommand(0x33, GX_PackLightColor(0, 0x7FFF));
    GX_MaterialDiffAmb(0x7FFF, 4 | 4 << 5 | 4 << 10, 0);
    GX_MaterialSpecEmi(0, 0, 0);
}

// The cube's six quadrilaterals with normals and texture coordinates.
inline void DrawCubeFaces()
{
    GX_PolygonAttr(1, 0, 2, 0, 31, 0);
    GX_TexImageParam(3, 0, 0, 0, 0, 0, 0, 0);
    GX_TexPlttBase(0, 3);
    GX_Begin(1);
    for (const CubeFace &face : kCubeFaces) {
        GX_PostRawCommand(0x21, GX_PackNormal(face.normal[0] * 4088, face.normal[1] * 4088, face.normal[2] * 4088));
        for (int i = 0; i < 4; ++i) {
            GX_TexCoord(kCubeTexCoords[i][0] * 4096, kCubeTexCoords[i][1] * 4096);
            GX_Vertex(static_cast<s16>(face.corners[i][0] * 4096), static_cast<s16>(face.corners[i][1] * 4096),
                static_cast<s16>(face.corners[i][2] * 4096));
        }
    }
}

inline void DrawTexturedCube()
{
    LoadCheckerTexture();
    SetUpCubeView();
    SetUpCubeLight();
    DrawCubeFaces();
}

} // namespace test
