/*
 * Prepares the display state that the film's scenes share: the 3D engine's settings, texture
 * memory for creature pictures, the message and backdrop layers, the message window and the
 * blacked-out light colours. TradeAnim_Init3DForPictures creates the 3D state with the message
 * setup as its callback and gives the picture manager its video memory;
 * TradeAnim_DrawPicturesAndModels then draws a frame with it, and TradeAnim_Free3D releases it.
 * TradeAnim_InitMessageLayers has to run before TradeAnim_AddMessageWindow, which places its
 * window on the layer made there.
 */
#include "game/scenes/trade_film/trade_anim_internal.h"
#include "game/scenes/trade_film/trade_anim_kit.h"
#include "game/scenes/trade_film/trade_anim_models.h"
#include "game/scenes/trade_film/trade_anim_scenes.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/scene3d/render3d_display.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/bg/window.h"
#include "game/system/files/archive.h"
#include "game/system/window/window_frame.h"
#include "g3/g3_commands.h"
#include "g3/g3_engine.h"
#include "gx/gx_display.h"
#include "gx/gx_load.h"
#include "gx/gx_vram.h"
#include "soft_sprite/soft_sprite.h"
#include "tex_vram/tex_vram.h"

namespace {

constexpr u32 kHeap = TRADE_ANIM_SCENE_HEAP_ID;
constexpr u32 kMessageLayer = 1;
constexpr u32 kMainBg2 = 2;
constexpr u32 kSubBg2 = 6;
constexpr u32 kFontArchive = 14;
constexpr u32 kFontPaletteMember = 7;
constexpr u16 kFrameTile = 109;
constexpr u8 kFramePalette = 2;
constexpr u8 kTextPalette = 1;
constexpr u8 kWindowFill = 15;
constexpr u16 kEdgeColour = 0x1084;
constexpr u16 kSkyColour = 0x43FF;
constexpr u32 kTextureBytes = 0x4000;
constexpr u32 kTexturePaletteBytes = 128;

void Setup3D(u32 edged)
{
    GX_SetShading(0);
    GX_SetAntiAlias(1);
    GX_SetAlphaTest(0, 0);
    GX_SetAlphaBlend(1);
    GX_SetEdgeMarking(edged);
    // The hardware picks one of eight edge colours by groups of polygon IDs; with all eight alike,
    // the outline does not depend on a model's ID.
    if (edged != 0) {
        const u16 edges[8] = { kEdgeColour, kEdgeColour, kEdgeColour, kEdgeColour, kEdgeColour, kEdgeColour,
            kEdgeColour, kEdgeColour };
        GX_SetEdgeColorTable(edges);
    }
    GX_SetFog(0, 0, 0, 0);
    // Clear alpha 0 lets the layers behind BG0 show wherever no polygon is drawn, and 0x7FFF is
    // the farthest depth, so geometry in view passes the depth test against it.
    GX_SetClearColor(edged != 0 ? kSkyColour : 0, 0, 0x7FFF, 63, 0);
    Render3D_SetViewport(0, 0, 255, 191);
    // The message scenes keep their 3D behind the message box.
    Render3D_SetBg0Priority(edged != 0 ? 0 : 1);
    Display_ToggleMainLayers(DISPLAY_LAYER_BG0, 1);
}

} // namespace

const VramBankTemplate TRADE_ANIM_VRAM_BANKS = { GX_VRAM_B, GX_VRAM_G, GX_VRAM_C, GX_VRAM_H, GX_VRAM_F, 0,
    GX_VRAM_I, 0, GX_VRAM_A, GX_VRAM_E };

void TradeAnim_Setup3DForMessages()
{
    Setup3D(0);
}

void TradeAnim_Setup3DForFlight()
{
    Setup3D(1);
}

// The two keys are written only once the 3D state exists. The caller must zero them beforehand, or
// TradeAnim_Free3D would release keys that were never allocated.
void TradeAnim_Init3DForPictures(Render3DState **render3d, u32 *textureKey, u32 *paletteKey,
    CreatureSpriteManager *pictures)
{
    *render3d = Render3D_New(kHeap, 1, 1, 1, 2, TradeAnim_Setup3DForMessages);
    if (*render3d == nullptr) {
        return;
    }
    *textureKey = Gfd_AllocTexVram(kTextureBytes, 0, 0);
    *paletteKey = Gfd_AllocPlttVram(kTexturePaletteBytes, 0, 0);
    // A key of 0 means the allocation failed. The manager is given its memory only when both parts
    // are there, as a texture is of no use without its palette.
    if (pictures != nullptr && *textureKey != 0 && *paletteKey != 0) {
        CreatureSprite_SetTextureVram(pictures, TexVramKey_GetAddress(*textureKey), TexVramKey_GetSize(*textureKey));
        CreatureSprite_SetPaletteVram(pictures, PlttVramKey_GetAddress(*paletteKey),
            PlttVramKey_GetSize(*paletteKey));
    }
}

void TradeAnim_Free3D(Render3DState *render3d, u32 textureKey, u32 paletteKey)
{
    // Both keys go back before the hooks are reset, while the allocator that issued them is still
    // in place.
    if (textureKey != 0) {
        Gfd_FreeTexVram(textureKey);
    }
    if (paletteKey != 0) {
        Gfd_FreePlttVram(paletteKey);
    }
    if (render3d != nullptr) {
        Render3D_Free(render3d);
        Gfd_ResetVramHooks();
    }
}

void TradeAnim_DrawPicturesAndModels(Render3DState *render3d, CreatureSpriteManager *pictures,
    TradeModelSet *models)
{
    if (render3d == nullptr) {
        return;
    }
    Render3D_ResetGeometry();
    // The pictures are drawn with a 2D view. Saving the matrix around them keeps that view from
    // moving the models drawn afterwards.
    GX_PushMatrix();
    Sprite2D_SetupView();
    if (pictures != nullptr) {
        CreatureSprite_UploadToVram(pictures);
        CreatureSprite_DrawAll(pictures);
    }
    GX_PopMatrix(1);
    TradeModelSet_Draw(models);
    // The swap ends the frame's geometry, so it has to follow the last draw.
    Render3D_RequestSwapBuffers(0, 0);
}

void TradeAnim_InitMessageLayers(BgConfig *bg, u32 alsoSubBackdrop)
{
    BgTemplate message {};
    // 0x800 bytes hold a map of 32 x 32 entries of 2 bytes.
    message.bufferSize = 0x800;
    message.screenSize = BG_SCREEN_SIZE_32x32;
    message.screenBase = 31;
    message.charBase = 0;
    // Lower numbers lie in front: the message layer at 0, the 3D layer at 1 in message scenes, the
    // backdrop at 2.
    message.priority = 0;
    Bg_InitLayer(bg, kMessageLayer, &message, BG_TYPE_TEXT);
    BgTemplate back {};
    back.screenSize = BG_SCREEN_SIZE_32x32;
    back.screenBase = 30;
    back.charBase = 1;
    back.priority = 2;
    Bg_InitLayer(bg, kMainBg2, &back, BG_TYPE_TEXT);
    if (alsoSubBackdrop != 0) {
        Bg_InitLayer(bg, kSubBg2, &back, BG_TYPE_TEXT);
    }
    Display_ShowMainLayers(DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2, 1);
    if (alsoSubBackdrop != 0) {
        Display_ToggleSubLayers(DISPLAY_LAYER_BG2, 1);
    }
    // A zeroed map entry shows tile 0, so that tile's 32 bytes have to be blank.
    Bg_ClearTilesRange(kMessageLayer, 32, 0, kHeap);
    Bg_ClearTilemap(bg, kMessageLayer);
}

void TradeAnim_AddMessageWindow(TradeAnimApp *app, BgConfig *bg, Window *window)
{
    if (Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        WindowFrame_LoadMessageBoxGraphics(bg, kMessageLayer, kFrameTile, kFramePalette,
            static_cast<u8>(TradeAnim_GetFrameStyle(app)), kHeap);
    }
    // The window is 27 x 4 tiles and starts at tile 1, so it fills tiles 1 to 108. That keeps tile
    // 0 blank and puts the frame graphics at 109, directly behind; a larger window needs
    // kFrameTile moved as well.
    Window_Add(bg, window, kMessageLayer, 2, 19, 27, 4, kTextPalette, 1);
    if (Window_IsInUse(window)) {
        Window_FillColor(window, kWindowFill);
    }
    if (Archive_Exists(kFontArchive)) {
        Graphics_LoadPalette(kFontArchive, kFontPaletteMember, GRAPHICS_PALETTE_MAIN_BG, kTextPalette * 32, 32,
            kHeap);
    }
}

void TradeAnim_DarkenLights()
{
    static const u16 kDark[48] = {};
    // Extended palette memory cannot be written while the display uses it, so each load sits
    // between its begin and end calls.
    GX_BeginLoadMainBgExtPalette();
    GX_LoadMainBgExtPalette(kDark, TRADE_LIGHT_PALETTE_OFFSET, sizeof kDark);
    GX_EndLoadMainBgExtPalette();
    GX_BeginLoadSubBgExtPalette();
    GX_LoadSubBgExtPalette(kDark, TRADE_LIGHT_PALETTE_OFFSET, sizeof kDark);
    GX_EndLoadSubBgExtPalette();
}
