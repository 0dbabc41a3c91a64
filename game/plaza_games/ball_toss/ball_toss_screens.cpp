// The touch screen's four background layers and their cross-fade.
#include "game/plaza_games/ball_toss/ball_toss_screens.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/plaza_games/ball_toss/ball_toss_scene.h"
#include "game/system/files/archive.h"
#include "game/system/frame/game_log.h"
#include "gx/gx_display.h"
#include "reg/reg_display.h"

namespace {

// Loads the touch screen's four background layers in the own player's colours, then reorders and
// blends them during the match. Loading checks the members, brings in tiles, palettes and
// tilemaps, and paints a palette number over each layer; the flash repaints layers 0-2 by the same
// palette rule. The flash and the finish fade both write the sub screen's blend register, so the
// one that runs last in a frame decides the effect.
constexpr u32 LAYER_SUB_BG0 = 4;
constexpr u32 LAYER_SUB_BG1 = 5;
constexpr u32 LAYER_SUB_BG2 = 6;
constexpr u32 LAYER_SUB_BG3 = 7;
constexpr u32 kArchive = BALL_TOSS_SCENE_ARCHIVE;
constexpr u32 kTiles = 12;
constexpr u32 kPalette = 13;
// Twelve palettes of 16 two-byte colours: 12 * 32 = 384, enough for the highest number used here,
// 11 in kFloorPalette.
constexpr u32 kPaletteSize = 384;
constexpr u32 kTilemaps = 14;  // 14-17 for sub layers 3, 2, 1, 0
constexpr u32 kTilemapSize = 0x800;

const u16 kFloorPalette[4] = { 0, 9, 10, 11 };
constexpr u32 kFinishFadeFrames = 24;
constexpr s32 kFinishFadeLevel = -14;
constexpr u32 kAllPlanes = 63;
const u32 kSubLayer[4] = { LAYER_SUB_BG0, LAYER_SUB_BG1, LAYER_SUB_BG2, LAYER_SUB_BG3 };
const u32 kSubPlane[4] = { DISPLAY_LAYER_BG0, DISPLAY_LAYER_BG1, DISPLAY_LAYER_BG2, DISPLAY_LAYER_BG3 };

} // namespace

bool BallToss_HasMember(u32 member, u32 minSize)
{
    const u32 size = Archive_Exists(kArchive) ? Archive_GetMemberSizeById(kArchive, member) : 0;
    if (size < minSize) {
        GameLog_Print(GAME_LOG_GRAPHICS, "ball toss: archive %u member %u is missing or short (%u bytes); not drawn",
            kArchive, member, size);
        return false;
    }
    return true;
}

namespace {

void PaintLayer(BgConfig *bg, u32 layer, u32 palette)
{
    Bg_SetTilemapRectPalette(bg, layer, 0, 0, 32, 32, static_cast<u8>(palette & 15));
    Bg_ScheduleTilemapCopy(bg, layer);
}

} // namespace

const MinigameLayerRow BALL_TOSS_LAYERS[BALL_TOSS_LAYER_COUNT] = {
    { 1, 0x800, 1, 15, 0, 0 },
    { 2, 0x800, 1, 14, 1, 1 },
    { 4, 0x800, 1, 26, 0, 0 },
    { 5, 0x800, 1, 27, 0, 1 },
    { 6, 0x800, 1, 28, 0, 2 },
    { 7, 0x800, 1, 29, 0, 3 },
};

u16 BallToss_FloorPalette(u32 own)
{
    return own < 4 ? kFloorPalette[own] : 0;
}

u32 BallToss_LoadTouchBackground(BgConfig *bg, u32 own, u32 heapId)
{
    // All six members are checked before the first load, so a return of 0 leaves the layers as
    // they were.
    if (bg == nullptr || !BallToss_HasMember(kTiles, 32) || !BallToss_HasMember(kPalette, kPaletteSize)) {
        return 0;
    }
    for (u32 i = 0; i < 4; i++) {
        if (!BallToss_HasMember(kTilemaps + i, 16)) {
            return 0;
        }
    }
    Graphics_LoadBgTiles(kArchive, kTiles, bg, LAYER_SUB_BG0, 0, 0, 0, heapId);
    Graphics_LoadPalette(kArchive, kPalette, GRAPHICS_PALETTE_SUB_BG, 0, kPaletteSize, heapId);
    for (u32 i = 0; i < 4; i++) {
        Graphics_LoadBgTilemap(kArchive, kTilemaps + i, bg, kSubLayer[3 - i], 0, kTilemapSize, 0, heapId);
    }
    const u32 o = own & 3;
    // Painting follows the tilemap loads because the palette number is part of the entries they
    // bring in. Own index 2 gives palette 10 here, 6 on layer 2 and 5 on layers 1 and 0.
    PaintLayer(bg, LAYER_SUB_BG3, BallToss_FloorPalette(o));
    PaintLayer(bg, LAYER_SUB_BG2, 2 * o + 2);
    PaintLayer(bg, LAYER_SUB_BG1, 2 * o + 1);
    PaintLayer(bg, LAYER_SUB_BG0, 2 * o + 1);
    Display_ShowSubLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3, 1);
    return 1;
}

void BallToss_ApplyFlash(BgConfig *bg, BallTossFlash *flash)
{
    if (bg == nullptr || flash == nullptr || flash->state < 2) {
        return;
    }
    const u32 o = flash->own & 3;
    // The flag is consumed here; while the state is below 2 the early return leaves it set for a
    // later call.
    if (flash->orderChanged != 0) {
        flash->orderChanged = 0;
        for (u32 layer = 0; layer < 3; layer++) {
            const u8 p = flash->priority[layer];
            Bg_SetPriority(kSubLayer[layer], p);
            // Priority 2 takes the even palette and the others the odd one: 4 and 3 for own index
            // 1.
            PaintLayer(bg, kSubLayer[layer], p == 2 ? 2 * o + 2 : 2 * o + 1);
        }
    }
    const u32 first = flash->blendFirst < 3 ? flash->blendFirst : 0;
    u32 second = kSubPlane[3];
    if (flash->state == 2) {
        // In state 2 the other two layers join layer 3 as second blend targets; in higher states
        // layer 3 stands alone.
        for (u32 layer = 0; layer < 3; layer++) {
            second |= layer != first ? kSubPlane[layer] : 0;
        }
    }
    GX_SetBlendAlpha(&DisplayRegisters.sub.blend, kSubPlane[first], second, flash->blendWeights[0],
        flash->blendWeights[1]);
}

u32 BallToss_StepFinishFade(u32 *frames)
{
    if (frames == nullptr) {
        return 1;
    }
    if (*frames < kFinishFadeFrames) {
        ++*frames;
        // The division truncates towards zero: frame 1 gives 0, frame 12 gives -7, frame 24 gives
        // -14. The casts keep the product signed, as a u32 operand would wrap the negative level.
        GX_SetBlendBrightness(&DisplayRegisters.sub.blend, kAllPlanes,
            kFinishFadeLevel * static_cast<s32>(*frames) / static_cast<s32>(kFinishFadeFrames));
    }
    return *frames >= kFinishFadeFrames ? 1 : 0;
}
