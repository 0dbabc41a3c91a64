/*
 * Draws OBJ attribute entries as textured quads. SendObjTexture turns an entry's character name,
 * shape, flips and palette number into texture commands and returns the coordinates, and a quad is
 * then placed with them, either plain or through a 2x2 matrix. The fast pair splits these two
 * steps so that one texture setup can serve many quads. The UV callback and the automatic depth
 * are file-wide state that affects each of these paths.
 */
#include "soft_sprite/soft_sprite.h"

#include "cell_anim/cell_oam.h"
#include "g3/g3_commands.h"

#include <utility>

namespace {

Sprite2DUvCallback sUvCallback;
bool sAutoDepth;
s32 sDepthStep;
s32 sDepthOffset;

// Texture size codes S and T of OBJ shapes and sizes, by shape x 4 + size.
constexpr u8 kObjSizeS[12] = { 0, 1, 2, 3, 1, 2, 2, 3, 0, 0, 1, 2 };
// A code stands for 8 << code texels. Shape 1 with size 2 is index 6, which gives S 2 and T 1, so
// 32 x 16.
constexpr u8 kObjSizeT[12] = { 0, 1, 2, 3, 0, 0, 1, 2, 1, 2, 2, 3 };

struct ObjTexture {
    s32 s0, t0, s1, t1;  // 20.12
};

// Coordinates kept from Sprite2D_PrepareFastObj for the fast draws that follow it.
ObjTexture sFastTexture;

bool IsAffine(const OamEntry *entry)
{
    return (entry->attr0 & OAM_ATTR0_AFFINE) != 0;
}

// Sends texture parameters and palette base of one OBJ; returns its
// texture coordinates after the flips and the UV callback.
ObjTexture SendObjTexture(const OamEntry *entry, const ImageAttributes *a, u32 textureBase, u32 paletteBase)
{
    s32 width = static_cast<s32>(Oam_GetWidth(entry));
    s32 height = static_cast<s32>(Oam_GetHeight(entry));
    u32 name = entry->attr2 & OAM_ATTR2_CHAR_MASK;
    u32 color0 = a->color0Mode != 0 ? 1 : 0;
    s32 s0 = 0;
    s32 t0 = 0;
    if (a->mapping != 0) {
        // With a mapping set, the name is an offset in steps of 32 << boundary bytes: name 3 with
        // boundary 2 starts 384 bytes in. The texture is then exactly the OBJ, so its coordinates
        // start at 0. Index 12 and above has no table entry and uses size code 0.
        u32 boundary = (a->mapping >> 20) & 7;
        u32 index = (entry->attr0 >> OAM_ATTR0_SHAPE_SHIFT) * 4u + (entry->attr1 >> OAM_ATTR1_SIZE_SHIFT);
        u32 sizeS = index < 12 ? kObjSizeS[index] : 0;
        u32 sizeT = index < 12 ? kObjSizeT[index] : 0;
        u32 address = textureBase + (name << (boundary + 5));
        GX_TexImageParam(a->pixelFormat, 1, sizeS, sizeT, 0, 0, color0, address & 0x7FFFF);
    } else {
        GX_TexImageParam(a->pixelFormat, 1, a->sizeS, a->sizeT, 0, 0, color0, textureBase & 0x7FFFF);
        // Here the whole sheet is the texture and the name picks an 8 x 8 cell in it. Names count
        // 32-byte units while a 256-colour cell takes 64 bytes, hence the halving.
        if (a->pixelFormat == 4) {
            name >>= 1;
        }
        u32 sizeS = a->sizeS & 7;
        // The low bits of the name are the column and the rest is the row. With size code 5 a row
        // has 32 cells, so name 70 is column 6, row 2, and starts at texel (48, 16).
        s0 = static_cast<s32>(name & ((1u << sizeS) - 1)) * 8 * FX_ONE;
        t0 = static_cast<s32>(name >> sizeS) * 8 * FX_ONE;
    }
    ObjTexture t { s0, t0, s0 + width * FX_ONE, t0 + height * FX_ONE };
    bool flipH = !IsAffine(entry) && (entry->attr1 & OAM_ATTR1_HFLIP) != 0;
    bool flipV = !IsAffine(entry) && (entry->attr1 & OAM_ATTR1_VFLIP) != 0;
    if (flipH) {
        std::swap(t.s0, t.s1);
    }
    if (flipV) {
        std::swap(t.t0, t.t1);
    }
    if (sUvCallback != nullptr) {
        sUvCallback(&t.s0, &t.t0, &t.s1, &t.t1, flipH, flipV);
    }

    // The palette step follows the entry's own colour mode, not the pixel format of the
    // attributes. Palette number 5 adds 2,560 bytes with extended palettes and 160 in 16-colour
    // mode; in 256-colour mode without extended palettes the number is ignored.
    u32 format = (entry->attr0 & OAM_ATTR0_COLOR_256) != 0 ? 4 : 3;
    u32 number = entry->attr2 >> OAM_ATTR2_PALETTE_SHIFT;
    u32 address = paletteBase;
    if (a->extendedPalette != 0) {
        address += number * 512;
    } else if (format == 3) {
        address += number * 32;
    }
    GX_TexPlttBase(address, format);
    return t;
}

s32 NextDepth(s32 depth)
{
    s32 z = depth * FX_ONE;
    if (sAutoDepth) {
        z += sDepthOffset;
    }
    return z;
}

// Must follow the draw that used NextDepth, which only reads the offset. With step -16 and a
// cleared offset, two quads at depth 2 get z 8192 and 8176.
void AdvanceDepth()
{
    if (sAutoDepth) {
        sDepthOffset += sDepthStep;
    }
}

void DrawPlainQuad(s32 x, s32 y, s32 depth, const OamEntry *entry, const ObjTexture &t)
{
    s32 width = static_cast<s32>(Oam_GetWidth(entry));
    s32 height = static_cast<s32>(Oam_GetHeight(entry));
    s32 px = x * FX_ONE;
    s32 py = y * FX_ONE;
    // A double-size entry covers a box twice the image's size with the image in its middle. A
    // 32-pixel wide image at x 10 therefore starts at 26. No matrix is applied on this path.
    if (Oam_GetEffect(entry) == OAM_EFFECT_AFFINE_DOUBLE) {
        px += width / 2 * FX_ONE;
        py += height / 2 * FX_ONE;
    }
    GX_Translate(px, py, NextDepth(depth));
    GX_Scale(width * FX_ONE, height * FX_ONE, FX_ONE);
    Sprite2D_PostCornerQuad(t.s0, t.t0, t.s1, t.t1);
    AdvanceDepth();
}

} // namespace

void Sprite2D_DrawObj(s32 x, s32 y, s32 depth, const OamEntry *entry, const ImageAttributes *attributes,
    u32 textureBase, u32 paletteBase)
{
    ObjTexture t = SendObjTexture(entry, attributes, textureBase, paletteBase);
    DrawPlainQuad(x, y, depth, entry, t);
}

void Sprite2D_DrawAffineObj(s32 x, s32 y, s32 depth, const OamEntry *entry, const ImageAttributes *attributes,
    u32 textureBase, u32 paletteBase, const FixedMtx22 *matrix)
{
    ObjTexture t = SendObjTexture(entry, attributes, textureBase, paletteBase);
    s32 width = static_cast<s32>(Oam_GetWidth(entry));
    s32 height = static_cast<s32>(Oam_GetHeight(entry));
    // Any effect other than plain affine takes the double-size placement. Both calls expect z in
    // 20.12, which NextDepth already returns.
    if (Oam_GetEffect(entry) == OAM_EFFECT_AFFINE) {
        Sprite2D_DrawAffineQuad(x, y, NextDepth(depth), width, height, matrix, t.s0, t.t0, t.s1, t.t1);
    } else {
        Sprite2D_DrawAffineQuadDouble(x, y, NextDepth(depth), width, height, matrix, t.s0, t.t0, t.s1, t.t1);
    }
    AdvanceDepth();
}

void Sprite2D_DrawObjAtEntry(const OamEntry *entry, const ImageAttributes *attributes, u32 textureBase,
    u32 paletteBase)
{
    // Both fields wrap to negative positions, so sprites can hang over the left and top edges: x
    // 500 becomes -12 and y 200 becomes -56.
    s32 x = entry->attr1 & OAM_ATTR1_X_MASK;
    s32 y = entry->attr0 & OAM_ATTR0_Y_MASK;
    Sprite2D_DrawObj(x >= 256 ? x - 512 : x, y >= 192 ? y - 256 : y, -1, entry, attributes, textureBase, paletteBase);
}

// The UV callback runs here, once, and not again for each fast draw.
void Sprite2D_PrepareFastObj(const OamEntry *entry, const ImageAttributes *attributes, u32 textureBase,
    u32 paletteBase)
{
    sFastTexture = SendObjTexture(entry, attributes, textureBase, paletteBase);
}

// Takes only the size and effect from the entry. Texture and palette are whatever the renderer
// last received, so another texture sent since the prepare call would show up on this quad.
void Sprite2D_DrawFastObj(s32 x, s32 y, s32 depth, const OamEntry *entry)
{
    DrawPlainQuad(x, y, depth, entry, sFastTexture);
}

void Sprite2D_SetUvCallback(Sprite2DUvCallback callback)
{
    sUvCallback = callback;
}

void Sprite2D_ClearUvCallback()
{
    sUvCallback = nullptr;
}

void Sprite2D_SetAutoDepth(bool on)
{
    sAutoDepth = on;
}

void Sprite2D_SetDepthStep(s32 step)
{
    sDepthStep = step;
}

s32 Sprite2D_GetDepthStep()
{
    return sDepthStep;
}

s32 Sprite2D_GetDepthOffset()
{
    return sDepthOffset;
}

// Switching automatic depth or changing the step leaves the offset alone, so it keeps accumulating
// across frames until this is called.
void Sprite2D_ClearDepthOffset()
{
    sDepthOffset = 0;
}
