/*
 * Converts between world positions and screen pixels, and reads the current matrices back from the
 * geometry engine. One conversion asks the hardware to transform the origin, while the other two
 * work from the camera and projection stored in the global state, so they need no flush first.
 * Both directions pass through a 0-4096 range across the viewport.
 */
#include "global3d/global3d.h"

#include "fx/fx.h"
#include "fx/fx_mtx.h"
#include "g3/g3_engine.h"
#include "geom_buffer/geom_buffer.h"

namespace {

// Viewport y counts up from this line and screen y down from the top, so conversions subtract from
// it. In a viewport from (0, 0) to (255, 191), the middle (2048, 2048) lands on pixel (128, 95).
constexpr s32 kBottomLine = 191;

struct Viewport {
    s32 x1, y1, x2, y2;
};

Viewport GetViewport()
{
    Viewport v;
    Global3D_GetViewport(&v.x1, &v.y1, &v.x2, &v.y2);
    return v;
}

// X and Y in 0-4096 across the viewport, to screen pixels.
void ToScreen(s32 sx, s32 sy, s32 *x, s32 *y)
{
    Viewport v = GetViewport();
    if (x != nullptr) {
        *x = static_cast<s32>((static_cast<s64>(sx) * (v.x2 - v.x1) + 2048) >> 12) + v.x1;
    }
    if (y != nullptr) {
        *y = kBottomLine - v.y1 - static_cast<s32>((static_cast<s64>(sy) * (v.y2 - v.y1) + 2048) >> 12);
    }
}

// A clip coordinate over w, mapped from -1..1 to 0..4096.
s32 Normalise(s32 c, s64 reciprocal)
{
    // A ratio of 0.5 (2048) gives (2048 + 4096) / 2 = 3072, three quarters of the way across.
    return (FX_Mul32x64(c, reciprocal) + FX_ONE) / 2;
}

// Flat index, four to a row: 11 is row 2, column 3.
s32 Element(const FixedMtx44 &m, int k)
{
    return m.m[k / 4][k % 4];
}

s32 Combine(s64 a, s64 b, s64 c)
{
    return static_cast<s32>((a + b + c) >> 12);
}

} // namespace

void Global3D_ReadCurrentMatrix(FixedMtx43 *position, FixedMtx33 *vector)
{
    GeomBuffer_Flush();
    GeomBuffer_SetMatrixMode(0);
    GeomBuffer_AppendCommand(0x11, nullptr, 0);
    // With the identity as projection, the clip matrix read below equals the current position
    // matrix.
    GeomBuffer_Identity();
    if (position != nullptr) {
        FixedMtx44 clip;
        GX_GetClipMatrix(&clip);
        FX_Mtx44ToMtx43(&clip, position);
    }
    if (vector != nullptr) {
        GX_GetVectorMatrix(vector);
    }
    u32 one = 1;
    GeomBuffer_AppendCommand(0x12, &one, 1);
    // Mode 2 is selected on return, whichever mode was current on entry.
    GeomBuffer_SetMatrixMode(2);
}

s32 Global3D_GetOriginScreenPos(s32 *x, s32 *y)
{
    GeomBuffer_PositionTest(0, 0, 0);
    // The test may still be sitting in the buffer; it has to go out before its result is read.
    GeomBuffer_Flush();
    FixedVec3 v {};
    s32 w = 0;
    GX_GetPositionTestResult(&v, &w);
    if (w == 0) {
        ToScreen(0, 0, x, y);
        return -1;
    }
    s64 reciprocal = FX_Inv64(w);
    s32 sx = Normalise(v.x, reciprocal);
    s32 sy = Normalise(v.y, reciprocal);
    ToScreen(sx, sy, x, y);
    return sx >= 0 && sx <= FX_ONE && sy >= 0 && sy <= FX_ONE ? 0 : -1;
}

s32 Global3D_WorldToScreen(const FixedVec3 *position, s32 *x, s32 *y)
{
    if (position == nullptr) {
        ToScreen(0, 0, x, y);
        return -1;
    }
    FixedVec3 v;
    FX_Mtx43MulVec(position, Global3D_GetCameraMatrix(), &v);
    const FixedMtx44 &p = *Global3D_GetProjectionMatrix();
    // Component k of the row vector (x, y, z, 1) times the projection; entry k + 12 is the
    // translation and needs no multiply.
    auto row = [&](int k) {
        return Combine(static_cast<s64>(v.x) * Element(p, k), static_cast<s64>(v.y) * Element(p, k + 4),
                   static_cast<s64>(v.z) * Element(p, k + 8))
            + Element(p, k + 12);
    };
    s32 w = row(3);
    if (w == 0) {
        ToScreen(0, 0, x, y);
        return -1;
    }
    s64 reciprocal = FX_Inv64(w);
    s32 sx = Normalise(row(0), reciprocal);
    s32 sy = Normalise(row(1), reciprocal);
    ToScreen(sx, sy, x, y);
    // Halving in Normalise keeps the values within 31 bits, so bit 30 equals the sign and a set
    // bit means negative.
    bool outside = (sx & 0x40000000) != 0 || sx > FX_ONE || (sy & 0x40000000) != 0 || sy > FX_ONE;
    return outside ? -1 : 0;
}

s32 Global3D_ScreenToWorldLine(s32 x, s32 y, FixedVec3 *nearPoint, FixedVec3 *farPoint)
{
    Viewport v = GetViewport();
    FixedVec3 zero {};
    // An empty width or height would make the divisions below divide by zero.
    if (v.x2 == v.x1 || v.y1 == v.y2) {
        if (nearPoint != nullptr) {
            *nearPoint = zero;
        }
        if (farPoint != nullptr) {
            *farPoint = zero;
        }
        return -1;
    }
    s32 sx = FX_Div(x - v.x1, v.x2 - v.x1);
    s32 sy = FX_Div(y + v.y1 - kBottomLine, v.y1 - v.y2);
    s32 result = sx < 0 || sx > FX_ONE || sy < 0 || sy > FX_ONE ? -1 : 0;

    const FixedMtx44 &q = *Global3D_GetInvViewProjection();
    s64 nx = 2 * static_cast<s64>(sx) - FX_ONE;
    s64 ny = 2 * static_cast<s64>(sy) - FX_ONE;
    // The part of the unprojected point that both ends share: x, y and the constant row. point
    // adds the depth row, subtracted for near and added for far.
    auto column = [&](int c) { return Element(q, 12 + c) + static_cast<s32>((nx * Element(q, c) + ny * Element(q, 4 + c)) >> 12); };
    s32 m = column(0);
    s32 o = column(1);
    s32 r = column(2);
    s32 l = column(3);
    auto point = [&](s32 sign, FixedVec3 *out) {
        s32 divisor = l + sign * Element(q, 11);
        if (divisor == 0) {
            *out = zero;
            result = -1;
            return;
        }
        s64 reciprocal = FX_Inv64(divisor);
        out->x = FX_Mul32x64(m + sign * Element(q, 8), reciprocal);
        out->y = FX_Mul32x64(o + sign * Element(q, 9), reciprocal);
        out->z = FX_Mul32x64(r + sign * Element(q, 10), reciprocal);
    };
    if (nearPoint != nullptr) {
        point(-1, nearPoint);
    }
    if (farPoint != nullptr) {
        point(1, farPoint);
    }
    return result;
}
