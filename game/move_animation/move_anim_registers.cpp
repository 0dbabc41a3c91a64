/*
 * Sets the main screen's blend, window and mosaic registers for the animations, and ends with two
 * small sprite helpers. The blend presets build their plane masks from layer numbers asked of the
 * system and go through MoveAnim_SetMainBlendAlpha. The window-plane and mosaic setters replace
 * only their own bits of a shared register, so one can be called without disturbing what another
 * has set.
 */
#include "game/graphics/creature/creature_sprite.h"
#include "game/move_animation/move_anim_support.h"
#include "gx/gx_window_regs.h"
#include "reg/reg_display.h"

namespace {

constexpr u32 kBg0 = 0x01;
constexpr u32 kSprites = 0x10;
constexpr u32 kEffectBit = 0x20;

u32 LayerBit(const MoveAnimSystem *system, u32 role)
{
    return 1u << MoveAnim_GetBgLayerAlt(system, role);
}

// Only -1 asks for the default; a weight of 0 is passed on as 0.
s32 Weight(s32 value, s32 fallback)
{
    return value == -1 ? fallback : value;
}

// Bits 0 to 3 are the backgrounds, bit 4 the sprites and bit 5 the blend switch: planes 0x13 with
// effect 1 give 0x33.
u16 Planes(u32 planes, u32 effect)
{
    return static_cast<u16>((planes & 0x3F) | (effect != 0 ? kEffectBit : 0));
}

} // namespace

void MoveAnim_SetSpriteBlend(const MoveAnimSystem *system, s32 eva, s32 evb)
{
    MoveAnim_SetMainBlendAlpha(0, LayerBit(system, 2) | kBg0, Weight(eva, 26), Weight(evb, 5));
}

void MoveAnim_SetSpriteBlendOver(const MoveAnimSystem *, u32 secondPlanes, s32 eva, s32 evb)
{
    MoveAnim_SetMainBlendAlpha(0, secondPlanes, Weight(eva, 26), Weight(evb, 5));
}

void MoveAnim_SetEffectBgBlend(const MoveAnimSystem *system, s32 eva, s32 evb)
{
    MoveAnim_SetMainBlendAlpha(LayerBit(system, 1), LayerBit(system, 2) | kBg0 | kSprites, Weight(eva, 26),
        Weight(evb, 5));
}

void MoveAnim_SetEffectWindowPlanes(const MoveAnimSystem *system, u32 window, u32 effect)
{
    u32 inside = LayerBit(system, 2) | LayerBit(system, 0) | LayerBit(system, 1) | kBg0 | kSprites;
    if (window == 0) {
        MoveAnim_SetWindowInside0(inside, effect);
    } else {
        MoveAnim_SetWindowInside1(inside, effect);
    }
    // Role 2's layer is left out here, so the area outside the windows does not show it, while
    // blending stays on there.
    MoveAnim_SetWindowOutside(LayerBit(system, 0) | LayerBit(system, 1) | kBg0 | kSprites, 1);
}

void MoveAnim_SetWindowInside0(u32 planes, u32 effect)
{
    u16 &winin = DisplayRegisters.main.winin;
    winin = static_cast<u16>((winin & 0xFFC0) | Planes(planes, effect));
}

void MoveAnim_SetWindowInside1(u32 planes, u32 effect)
{
    u16 &winin = DisplayRegisters.main.winin;
    winin = static_cast<u16>((winin & 0xC0FF) | (Planes(planes, effect) << 8));
}

void MoveAnim_SetWindowOutside(u32 planes, u32 effect)
{
    u16 &winout = DisplayRegisters.main.winout;
    winout = static_cast<u16>((winout & 0xFFC0) | Planes(planes, effect));
}

void MoveAnim_SetObjWindowPlanes(u32 planes, u32 effect)
{
    u16 &winout = DisplayRegisters.main.winout;
    // Planes are cut to five bits, so the blend switch of the object window comes from effect
    // alone.
    winout = static_cast<u16>((winout & 0xC0FF) | ((planes & 0x1F) << 8) | (effect != 0 ? 0x2000 : 0));
}

void MoveAnim_SetWindow0Rect(u32 x1, u32 y1, u32 x2, u32 y2)
{
    // The left edge goes in the high byte and the right edge in the low one: 16 and 240 give
    // 0x10F0. An x2 of 256 is stored as 0.
    DisplayRegisters.main.win0h = static_cast<u16>(x1 * 256 + (x2 & 0xFF));
    DisplayRegisters.main.win0v = static_cast<u16>(y1 * 256 + (y2 & 0xFF));
}

void MoveAnim_SetObjMosaicSize(u32 h, u32 v)
{
    u16 &mosaic = DisplayRegisters.main.mosaic;
    mosaic = static_cast<u16>((mosaic & 0x00FF) | ((h & 0xF) << 8) | ((v & 0xF) << 12));
}

void MoveAnim_SetBlendWeights(s32 eva, s32 evb)
{
    // Only the weights change; the planes chosen for blending stay as they were.
    DisplayRegisters.main.blend.bldalpha = static_cast<u16>((eva & 0xFF) + (evb & 0xFF) * 256);
}

void MoveAnim_SetMainBlendAlpha(u32 firstPlanes, u32 secondPlanes, u32 eva, u32 evb)
{
    GX_SetMainBlendAlpha(firstPlanes, secondPlanes, eva, evb);
}

void MoveAnim_SetWindowEnables(u32 enables)
{
    u32 &dispcnt = DisplayRegisters.main.dispcnt;
    dispcnt = (dispcnt & ~0xE000u) | ((enables & 7) << 13);
}

void MoveAnim_ResetCreatureSpriteScale(CreatureSprite *sprite)
{
    if (sprite != nullptr) {
        CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_SCALE_X, 256);
        CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_SCALE_Y, 256);
    }
}

void MoveAnim_TickVisibleSprite(SpriteHandle *handle)
{
    if (handle != nullptr && SpriteHandle_GetDrawFlag(handle) == 1) {
        SpriteHandle_TickAnimation(handle);
    }
}
