#pragma once
// The OAM entry: four 16-bit attributes. Attribute 3 of entries 4n .. 4n+3
// holds PA, PB, PC, PD (signed 8.8) of affine parameter set n.
#include "zul/types.h"

struct OamEntry {
    u16 attr0;
    u16 attr1;
    u16 attr2;
    u16 attr3;
};
static_assert(sizeof(OamEntry) == 8);

constexpr u16 OAM_ATTR0_Y_MASK = 0x00FF;
constexpr u16 OAM_ATTR0_AFFINE = 1u << 8;
constexpr u16 OAM_ATTR0_DOUBLE_OR_HIDE = 1u << 9; // double-size when affine, hidden otherwise
constexpr u16 OAM_ATTR0_MODE_SHIFT = 10;          // 0 normal, 1 semi-transparent, 2 OBJ window, 3 bitmap
constexpr u16 OAM_ATTR0_MOSAIC = 1u << 12;
constexpr u16 OAM_ATTR0_COLOR_256 = 1u << 13;
constexpr u16 OAM_ATTR0_SHAPE_SHIFT = 14;         // 0 square, 1 wide, 2 tall

constexpr u16 OAM_ATTR1_X_MASK = 0x01FF;          // signed 9 bits
constexpr u16 OAM_ATTR1_AFFINE_SHIFT = 9;
constexpr u16 OAM_ATTR1_AFFINE_MASK = 0x1F << OAM_ATTR1_AFFINE_SHIFT;
constexpr u16 OAM_ATTR1_HFLIP = 1u << 12;
constexpr u16 OAM_ATTR1_VFLIP = 1u << 13;
constexpr u16 OAM_ATTR1_SIZE_SHIFT = 14;

constexpr u16 OAM_ATTR2_CHAR_MASK = 0x03FF;
constexpr u16 OAM_ATTR2_PRIORITY_SHIFT = 10;
constexpr u16 OAM_ATTR2_PALETTE_SHIFT = 12;       // palette, extended palette or bitmap alpha

// Width and height in pixels of an OBJ of this shape and size (shape 3 is
// treated as 8 x 8).
void Oam_GetObjSize(u32 shape, u32 size, u32 *width, u32 *height);

// Not affine with the double-size bit set: the OBJ is not drawn.
inline bool Oam_IsHidden(u16 attr0)
{
    return (attr0 & (OAM_ATTR0_AFFINE | OAM_ATTR0_DOUBLE_OR_HIDE)) == OAM_ATTR0_DOUBLE_OR_HIDE;
}

inline s32 Oam_GetX(u16 attr1)
{
    s32 x = attr1 & OAM_ATTR1_X_MASK;
    return x >= 256 ? x - 512 : x;
}
