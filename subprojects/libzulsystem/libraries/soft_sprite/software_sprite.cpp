/*
 * Draws a sprite record as one quad: matrix commands place, rotate and size it, then texture,
 * polygon attributes and colour are sent, then the vertices. The two shorter record forms are laid
 * over a copy of the stored defaults and handed to SoftwareSprite_DrawEx, so one path draws them
 * all. The parameter mask chooses which optional fields count, and the mask, polygon id and
 * defaults hold until they are set again.
 */
#include "soft_sprite/soft_sprite.h"

#include "fx/fx_mtx.h"
#include "fx/fx_trig.h"
#include "g3/g3_commands.h"

#include <utility>

namespace {

u32 sParamMask;
u32 sPolygonId;
SoftwareSpriteEx sDefaults;

enum class Axis { X, Y, Z };

// Rotations go as 4x3 multiplies without translation.
void Rotate(Axis axis, u16 angle)
{
    s32 sine = FX_SinAngle(angle);
    s32 cosine = FX_CosAngle(angle);
    FixedMtx43 m;
    FX_Mtx43Identity(&m);
    if (axis == Axis::X) {
        FX_Mtx43RotX(&m, sine, cosine);
    } else if (axis == Axis::Y) {
        FX_Mtx43RotY(&m, sine, cosine);
    } else {
        FX_Mtx43RotZ(&m, sine, cosine);
    }
    GX_MultMatrix43(&m);
}

bool Has(u32 bit)
{
    return (sParamMask & bit) != 0;
}

// A palette number steps by 32 bytes, which is 16 colours: number 3 adds 96 to the palette
// address. Outside formats 2 to 4 no palette base is sent, so the one already in effect remains.
void SendTexture(const SoftwareSpriteTextured &t)
{
    const ImageAttributes *a = t.attributes;
    GX_TexImageParam(a->pixelFormat, 1, a->sizeS, a->sizeT, 0, 0, a->color0Mode, t.textureAddress & 0x7FFFF);
    if (a->pixelFormat >= 2 && a->pixelFormat <= 4) {
        GX_TexPlttBase(t.paletteAddress + t.paletteNumber * 32u, a->pixelFormat);
    }
}

} // namespace

void SoftwareSprite_SetParamMask(u32 mask)
{
    sParamMask = mask;
}

void SoftwareSprite_SetPolygonId(u32 id)
{
    sPolygonId = id & 63;
}

void SoftwareSprite_SetDefaults(const SoftwareSpriteEx *record)
{
    sDefaults = *record;
}

const SoftwareSpriteEx *SoftwareSprite_GetDefaults()
{
    return &sDefaults;
}

void SoftwareSprite_Draw(const SoftwareSprite *sprite)
{
    SoftwareSpriteEx full = sDefaults;
    full.textured.base = *sprite;
    SoftwareSprite_DrawEx(&full);
}

void SoftwareSprite_DrawTextured(const SoftwareSpriteTextured *sprite)
{
    SoftwareSpriteEx full = sDefaults;
    full.textured = *sprite;
    SoftwareSprite_DrawEx(&full);
}

void SoftwareSprite_DrawEx(const SoftwareSpriteEx *sprite)
{
    const SoftwareSpriteTextured &textured = sprite->textured;
    const SoftwareSprite &s = textured.base;
    // Without explicit coordinates the texture maps one texel to a pixel from its top left corner.
    // The flips below swap whichever pair was chosen.
    s32 s0 = 0;
    s32 t0 = 0;
    s32 s1 = s.width * FX_ONE;
    s32 t1 = s.height * FX_ONE;
    if (Has(SOFTWARE_SPRITE_TEXCOORDS)) {
        s0 = sprite->s0;
        t0 = sprite->t0;
        s1 = sprite->s1;
        t1 = sprite->t1;
    }
    if (Has(SOFTWARE_SPRITE_FLIPS)) {
        if (sprite->flipH != 0) {
            std::swap(s0, s1);
        }
        if (sprite->flipV != 0) {
            std::swap(t0, t1);
        }
    }

    // The matrix sent last acts on the vertices first: scale, shift by the negated centre, rotate
    // about Z, then Y and X, shift back, then move to the screen. The halves are whole pixels, so
    // x 10 with width 15 gives 17.
    GX_Translate((s.x + s.width / 2) * FX_ONE, (s.y + s.height / 2) * FX_ONE, s.depth * FX_ONE);
    if (Has(SOFTWARE_SPRITE_ROTATION_CENTER)) {
        GX_Translate(sprite->centerX * FX_ONE, sprite->centerY * FX_ONE, 0);
    }
    if (Has(SOFTWARE_SPRITE_ROTATION_XY)) {
        Rotate(Axis::X, sprite->rotationX);
        Rotate(Axis::Y, sprite->rotationY);
    }
    Rotate(Axis::Z, s.rotationZ);
    if (Has(SOFTWARE_SPRITE_ROTATION_CENTER)) {
        GX_Translate(-sprite->centerX * FX_ONE, -sprite->centerY * FX_ONE, 0);
    }
    GX_Scale(s.width * FX_ONE, s.height * FX_ONE, FX_ONE);

    if (Has(SOFTWARE_SPRITE_TEXTURE) && textured.attributes != nullptr) {
        SendTexture(textured);
    }
    if (Has(SOFTWARE_SPRITE_ALPHA)) {
        // The hardware draws polygons of alpha 0 as wireframe, so an invisible sprite posts no
        // vertices. Its matrix and texture commands have already gone out by then.
        if (s.alpha == 0) {
            return;
        }
        GX_PolygonAttr(0, 0, 3, sPolygonId, s.alpha & 31u, 0);
    }
    if (Has(SOFTWARE_SPRITE_COLOR)) {
        GX_Color(textured.color);
    }
    Sprite2D_PostCentredQuad(s0, t0, s1, t1);
}
