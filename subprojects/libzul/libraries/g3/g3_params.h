#pragma once
// The parameter words of geometry commands, encoded from the library's
// arguments: what the single-command posters and the display-list writer
// put after an opcode. 4.12 components are vertex coordinates and unit
// vectors; 20.12 values are texture coordinates.
#include "zul/types.h"

constexpr u32 GX_PackTenBits(s32 x, s32 y, s32 z)
{
    return (static_cast<u32>(x) & 0x3FF) | ((static_cast<u32>(y) << 10) & 0xFFFFF)
        | ((static_cast<u32>(z) << 20) & 0x3FFFFFFF);
}

// Normal, light vector and vector test: 1.9 fractions of the 4.12 values.
constexpr u32 GX_PackNormal(s32 x, s32 y, s32 z)
{
    return GX_PackTenBits(x >> 3, y >> 3, z >> 3);
}

constexpr u32 GX_PackLightVector(u32 light, s32 x, s32 y, s32 z)
{
    return GX_PackNormal(x, y, z) | light << 30;
}

// s and t in 20.12 become 12.4.
constexpr u32 GX_PackTexCoord(s32 s, s32 t)
{
    return (static_cast<u32>(s >> 8) & 0xFFFF) | static_cast<u32>(t >> 8) << 16;
}

constexpr u32 GX_PackVertex10(s32 x, s32 y, s32 z)
{
    return GX_PackTenBits(x >> 6, y >> 6, z >> 6);
}

// Two 4.12 components, the first in the low half (x-y, x-z, y-z forms).
constexpr u32 GX_PackVertexPair(s32 first, s32 second)
{
    return (static_cast<u32>(first) & 0xFFFF) | static_cast<u32>(second) << 16;
}

// Differences in 4.12 units, unshifted.
constexpr u32 GX_PackVertexDiff(s32 dx, s32 dy, s32 dz)
{
    return GX_PackTenBits(dx, dy, dz);
}

// flags holds its bits in place (bit 14 depth equal, 15 fog, 11-13 others).
constexpr u32 GX_PackPolygonAttr(u32 lightMask, u32 polygonMode, u32 culling, u32 polygonId, u32 alpha, u32 flags)
{
    return lightMask | polygonMode << 4 | culling << 6 | flags | polygonId << 24 | alpha << 16;
}

// repeat and flip: bit 0 s, bit 1 t.
constexpr u32 GX_PackTexImageParam(u32 format, u32 transform, u32 widthCode, u32 heightCode, u32 repeat, u32 flip,
    u32 colour0Transparent, u32 address)
{
    return (address >> 3) | format << 26 | transform << 30 | widthCode << 20 | heightCode << 23 | repeat << 16
        | flip << 18 | colour0Transparent << 29;
}

// 8-byte units for the 4-colour format, 16-byte units for all others.
constexpr u32 GX_PackTexPlttBase(u32 address, u32 format)
{
    return format == 2 ? address >> 3 : address >> 4;
}

// Diffuse-ambient (flag: also the vertex colour) and specular-emission
// (flag: shininess table).
constexpr u32 GX_PackMaterial(u32 first, u32 second, u32 flag)
{
    return first | (flag != 0 ? 0x8000u : 0) | second << 16;
}

constexpr u32 GX_PackLightColor(u32 light, u32 colour)
{
    return light << 30 | colour;
}

constexpr u32 GX_PackSwapBuffers(u32 sortMode, u32 depthMode)
{
    return sortMode | depthMode << 1;
}

constexpr u32 GX_PackViewport(u32 x1, u32 y1, u32 x2, u32 y2)
{
    return x1 | y1 << 8 | x2 << 16 | y2 << 24;
}
