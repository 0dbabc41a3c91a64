/*
 * Draws creature pictures and their shadows as textured quads through the 3D engine, and copies
 * their canvas and palettes to VRAM. CreatureSprite_DrawAll first has the character and palette
 * buffers rebuilt, then walks the slots in order, running callback, frame step, rotation,
 * material, picture and shadow for one that is to be drawn. The slots share one texture, and each
 * picks its colours by palette base. CreatureSprite_UploadToVram is a separate step that acts on
 * the manager's two pending flags.
 */
#include "game/graphics/creature/creature_sprite.h"

#include "fx/fx_trig.h"
#include "g3/g3_commands.h"
#include "game/graphics/creature/creature_sprite_internal.h"
#include "geom_buffer/geom_buffer.h"
#include "soft_sprite/soft_sprite.h"

using namespace creature_sprite_detail;

namespace {

// 16 in each of the three five-bit channels: 16 + 512 + 16384 = 0x4210, a middle grey.
constexpr u16 kSpecular = 16 | 16 << 5 | 16 << 10;
constexpr s32 kShadowDepth = -1000;

// The table interleaves sine and cosine, and dropping the low four angle bits leaves 4,096 steps a
// turn. A quarter turn, 0x4000, becomes step 1024 and reads entry 2048 here and 2049 in Cosine.
s32 Sine(u16 angle)
{
    return FX_SinCosTable[(angle >> 4) * 2];
}

s32 Cosine(u16 angle)
{
    return FX_SinCosTable[(angle >> 4) * 2 + 1];
}

// Turns about the pivot (x + centerX, y + centerY, z), not the origin. The last matrix command
// acts on the vertices first, so they move by minus the pivot, turn about Z, Y and X, and move
// back.
void Rotate(const CreatureSpriteTransform &t)
{
    const s32 px = (t.x + t.centerX) * FX_ONE;
    const s32 py = (t.y + t.centerY) * FX_ONE;
    const s32 pz = t.z * FX_ONE;
    GX_Translate(px, py, pz);
    GX_RotateX(Sine(t.rotationX), Cosine(t.rotationX));
    GX_RotateY(Sine(t.rotationY), Cosine(t.rotationY));
    GX_RotateZ(Sine(t.rotationZ), Cosine(t.rotationZ));
    GX_Translate(-px, -py, -pz);
}

void SetMaterial(const CreatureSprite &sprite)
{
    GX_MaterialDiffAmb(static_cast<u16>(sprite.colors & 0x7FFF), static_cast<u16>((sprite.colors >> 15) & 0x7FFF), 1);
    GX_MaterialSpecEmi(kSpecular, 0, 0);
    // The polygon ID comes from flags but the alpha from flagWord. The hardware draws alpha 0 as a
    // wireframe, not as nothing.
    u32 polygonId = (sprite.flags >> CREATURE_SPRITE_POLYGON_ID_SHIFT) & 0x3F;
    u32 alpha = (sprite.flagWord >> CREATURE_SPRITE_FLAG_ALPHA_SHIFT) & 31;
    GX_PolygonAttr(0, 0, 3, polygonId, alpha, 0);
}

// Frames other than 0 and 1 would reach another slot's or the shadows'
// rows, so they draw frame 0.
const TexelRect &FrameRect(u32 slot, u32 frame)
{
    return kCanvasRects[2 * slot + (frame <= 1 ? frame : 0)];
}

void DrawPicture(const CreatureSprite &sprite, u32 slot)
{
    const CreatureSpriteTransform &t = sprite.transform;
    const TexelRect &rect = FrameRect(slot, sprite.frames.currentFrame);
    const s32 elevation = sprite.shadow.elevation;
    if ((sprite.flagWord & CREATURE_SPRITE_FLAG_PARTIAL) != 0) {
        // A partial picture ignores the scale. The same offset moves the texels and the quad, so
        // the piece stays where it sits in the whole: partialX 10 starts 10 texels in and draws at
        // x - 30.
        const s32 s0 = rect.left + sprite.partialX;
        const s32 t0 = rect.top + sprite.partialY;
        Sprite2D_DrawQuad(t.x + sprite.partialX + t.xOffset - 40, t.y + t.yOffset + sprite.partialY - elevation - 40,
            t.z + t.zOffset, sprite.partialWidth, sprite.partialHeight, s0, t0, s0 + sprite.partialWidth,
            t0 + sprite.partialHeight);
        return;
    }
    // Scales have eight fraction bits: 256 gives 80 pixels and 384 gives 120. Half the size is
    // taken off to keep the picture centred.
    const s32 w = (t.scaleX * 80) >> 8;
    const s32 h = (t.scaleY * 80) >> 8;
    Sprite2D_DrawQuad(t.x - w / 2 + t.xOffset, t.y + t.yOffset - h / 2 - elevation, t.z + t.zOffset, w, h, rect.left,
        rect.top, rect.right, rect.bottom);
}

void DrawShadow(const CreatureSpriteManager *manager, CreatureSprite &sprite)
{
    const u32 kind = ShadowKind(&sprite);
    const u32 size = ShadowSize(&sprite);
    if (!HasShadowSlot(kind) || size == 0 || (sprite.flagWord & CREATURE_SPRITE_FLAG_PARTIAL) != 0
        || (manager->flags & CREATURE_SPRITE_MANAGER_HIDE_SHADOWS) != 0) {
        return;
    }
    // Drops the rotation set for the picture, so the shadow stays flat. With keepMatrix at 1 the
    // shadow turns with the sprite.
    if (manager->keepMatrix != 1) {
        GX_Identity();
    }
    // A palette is 32 bytes, and kind 1 lands on slot 4, 128 bytes in.
    GX_TexPlttBase(manager->paletteVramAddress + 32 * (kind + 3), manager->imageProxy.attributes.pixelFormat);
    const CreatureSpriteTransform &t = sprite.transform;
    CreatureSpriteShadow &shadow = sprite.shadow;
    s32 w = 64;
    s32 h = 16;
    if ((shadow.flags & CREATURE_SHADOW_SIZE_FOLLOWS) != 0) {
        w = (t.scaleX * 64) >> 8;
        h = (t.scaleY * 16) >> 8;
    }
    // The followed position is stored in the sprite; without the flag the last stored value is
    // used again.
    if ((shadow.flags & CREATURE_SHADOW_X_FOLLOWS) != 0) {
        shadow.x = static_cast<s16>(t.x + t.xOffset + shadow.xOffset);
    }
    if ((shadow.flags & CREATURE_SHADOW_Y_FOLLOWS) != 0) {
        shadow.y = static_cast<s16>(t.y + t.yOffset + shadow.yOffset);
    }
    const TexelRect &rect = kCanvasRects[kShadowRectRow + size];
    Sprite2D_DrawQuad(shadow.x - w / 2, shadow.y - h / 2, kShadowDepth, w, h, rect.left, rect.top, rect.right,
        rect.bottom);
}

void DrawSlot(CreatureSpriteManager *manager, u32 slot)
{
    CreatureSprite &sprite = manager->sprites[slot];
    // The callback runs before anything reads the transform, so its changes show in this same
    // draw.
    if (sprite.callback != nullptr) {
        sprite.callback(&sprite, &sprite.transform);
    }
    GeomBuffer_Flush();
    if (manager->keepMatrix != 1) {
        GX_Identity();
    }
    if (sprite.frames.running != 0) {
        StepFrames(&sprite.frames, sprite.frameScript, &sprite.transform.xOffset);
    }
    GX_TexPlttBase(manager->paletteVramAddress + 32 * slot, manager->imageProxy.attributes.pixelFormat);
    Rotate(sprite.transform);
    SetMaterial(sprite);
    DrawPicture(sprite, slot);
    DrawShadow(manager, sprite);
}

bool IsDrawn(const CreatureSprite &sprite)
{
    return (sprite.flags & CREATURE_SPRITE_ACTIVE) != 0
        && (sprite.flagWord & (CREATURE_SPRITE_FLAG_HIDDEN | CREATURE_SPRITE_FLAG_SUPPRESSED)) == 0;
}

} // namespace

void CreatureSprite_DrawAll(CreatureSpriteManager *manager)
{
    RebuildCharacters(manager);
    RebuildPalettes(manager);
    GeomBuffer_Flush();
    GX_PushMatrix();
    const ImageAttributes &attributes = manager->imageProxy.attributes;
    GX_TexImageParam(attributes.pixelFormat, 1, attributes.sizeS, attributes.sizeT, 0, 0, attributes.color0Mode,
        manager->textureVramAddress);
    for (u32 slot = 0; slot < CREATURE_SPRITE_SLOT_COUNT; ++slot) {
        if (IsDrawn(manager->sprites[slot])) {
            DrawSlot(manager, slot);
        }
    }
    GX_PopMatrix(1);
}

void CreatureSprite_UploadToVram(CreatureSpriteManager *manager)
{
    if (manager->texturePending != 0) {
        manager->texturePending = 0;
        ImageProxy_Init(&manager->imageProxy);
        manager->canvasRecord.size = manager->textureVramSize;
        ImageProxy_LoadCharacters2D(&manager->canvasRecord, manager->textureVramAddress, VRAM_KIND_TEXTURE,
            &manager->imageProxy);
    }
    if (manager->palettePending != 0) {
        manager->palettePending = 0;
        PaletteProxy_Init(&manager->paletteProxy);
        manager->paletteRecord.size = manager->paletteVramSize;
        PaletteProxy_LoadPalette(&manager->paletteRecord, manager->paletteVramAddress, VRAM_KIND_TEXTURE,
            &manager->paletteProxy);
    }
}
