#pragma once
// Software sprites: 2D images drawn by the 3D engine as textured quads, in
// a view where one unit is one screen pixel (y = 0 at the top). Every
// command goes to the renderer as a geometry command record at once; the
// end of a vertex list is only written to the end register image. Quads
// change the current matrix: callers push and pop around them.
//
// The parameter mask, polygon id, defaults, UV callback and automatic
// depth are shared by every caller on the main thread.
//
// Sources: sprite2d_quad.cpp (view, material and quads),
// software_sprite.cpp (general sprites) and sprite2d_obj.cpp (OBJ entries
// as quads, the UV callback and automatic depth).
#include "fx/fx_types.h"
#include "image_proxy/image_proxy.h"
#include "reg/reg_oam.h"
#include "zul/types.h"

// Parameter mask bits of the general sprites.
inline constexpr u32 SOFTWARE_SPRITE_ALPHA = 1;
inline constexpr u32 SOFTWARE_SPRITE_TEXTURE = 2;
inline constexpr u32 SOFTWARE_SPRITE_COLOR = 4;
inline constexpr u32 SOFTWARE_SPRITE_TEXCOORDS = 8;
inline constexpr u32 SOFTWARE_SPRITE_FLIPS = 16;
inline constexpr u32 SOFTWARE_SPRITE_ROTATION_CENTER = 32;
inline constexpr u32 SOFTWARE_SPRITE_ROTATION_XY = 64;

struct SoftwareSprite {
    s16 x;  // pixels
    s16 y;
    s16 width;
    s16 height;
    u16 rotationZ;  // 65,536 steps per turn
    u8 depth;
    u8 alpha;  // 0-31
};

struct SoftwareSpriteTextured {
    SoftwareSprite base;
    const ImageAttributes *attributes;
    u32 textureAddress;
    u32 paletteAddress;
    u16 paletteNumber;
    u16 color;  // 15-bit
};

struct SoftwareSpriteEx {
    SoftwareSpriteTextured textured;
    s32 s0, t0, s1, t1;  // 20.12 texels
    u32 flipH;
    u32 flipV;
    s16 centerX;  // of the rotation, from the sprite's centre
    s16 centerY;
    u16 rotationX;
    u16 rotationY;
};

// Called for every OBJ quad after its flips, before it is drawn; may
// change the texture coordinates (20.12).
using Sprite2DUvCallback = void (*)(s32 *s0, s32 *t0, s32 *s1, s32 *t1, bool flipH, bool flipV);

void Sprite2D_SetupView();
void SoftwareSprite_SetupMaterial();

// x, y, width and height in pixels; z and texture coordinates in pixels
// (DrawQuad) or 20.12 (the others).
void Sprite2D_DrawQuad(s32 x, s32 y, s32 z, s32 width, s32 height, s32 s0, s32 t0, s32 s1, s32 t1);
void Sprite2D_DrawQuadFx(s32 x, s32 y, s32 z, s32 width, s32 height, s32 s0, s32 t0, s32 s1, s32 t1);
void Sprite2D_DrawAffineQuad(s32 x, s32 y, s32 z, s32 width, s32 height, const FixedMtx22 *matrix, s32 s0, s32 t0,
    s32 s1, s32 t1);
void Sprite2D_DrawAffineQuadDouble(s32 x, s32 y, s32 z, s32 width, s32 height, const FixedMtx22 *matrix, s32 s0,
    s32 t0, s32 s1, s32 t1);

void SoftwareSprite_SetParamMask(u32 mask);
void SoftwareSprite_SetPolygonId(u32 id);
void SoftwareSprite_SetDefaults(const SoftwareSpriteEx *record);
const SoftwareSpriteEx *SoftwareSprite_GetDefaults();
void SoftwareSprite_Draw(const SoftwareSprite *sprite);
void SoftwareSprite_DrawTextured(const SoftwareSpriteTextured *sprite);
void SoftwareSprite_DrawEx(const SoftwareSpriteEx *sprite);

// OBJ entries as quads. Flip bits are read only from entries that are not
// affine (in affine entries those bits belong to the parameter index).
void Sprite2D_DrawObj(s32 x, s32 y, s32 depth, const OamEntry *entry, const ImageAttributes *attributes,
    u32 textureBase, u32 paletteBase);
void Sprite2D_DrawAffineObj(s32 x, s32 y, s32 depth, const OamEntry *entry, const ImageAttributes *attributes,
    u32 textureBase, u32 paletteBase, const FixedMtx22 *matrix);
// Position from the entry (y 192-255 negative), depth -1.
void Sprite2D_DrawObjAtEntry(const OamEntry *entry, const ImageAttributes *attributes, u32 textureBase,
    u32 paletteBase);
void Sprite2D_PrepareFastObj(const OamEntry *entry, const ImageAttributes *attributes, u32 textureBase,
    u32 paletteBase);
void Sprite2D_DrawFastObj(s32 x, s32 y, s32 depth, const OamEntry *entry);
void Sprite2D_SetUvCallback(Sprite2DUvCallback callback);
void Sprite2D_ClearUvCallback();

// While on, each OBJ quad is pushed back by the accumulated offset, which
// then grows by the step (20.12).
void Sprite2D_SetAutoDepth(bool on);
void Sprite2D_SetDepthStep(s32 step);
s32 Sprite2D_GetDepthStep();
s32 Sprite2D_GetDepthOffset();
void Sprite2D_ClearDepthOffset();

// Shared by the quad files: the unit quads.
void Sprite2D_PostCornerQuad(s32 s0, s32 t0, s32 s1, s32 t1);
void Sprite2D_PostCentredQuad(s32 s0, s32 t0, s32 s1, s32 t1);
