/*
 * Brings up the room's display in one call, feeds it frame by frame and takes it down again.
 * Create maps the video memory and sets the modes first, because the layers, the sprites and the
 * 3D state are all built on that mapping. A frame runs BeginDraw, the scene, EndDraw and then
 * VBlank, which carries out the layer updates and copies queued before it. Everything hangs off
 * one zeroed block, so a layer config or 3D state that could not be made stays null and the calls
 * that need it pass over it.
 */
#include "game/plaza_lobby/plaza/plaza_room_graphics.h"

#include "fs/fs_file.h"
#include "g2d_resource/g2d_records.h"
#include "g3/g3_engine.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/scene3d/render3d_display.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/cell_transfer.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/graphics/sprites/sprite_set.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/link/wireless_icon.h"
#include "game/system/files/archive.h"
#include "game/system/frame/top_screen.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "game/system/records/game_options.h"
#include "game/system/text/font.h"
#include "game/system/window/window_frame.h"
#include "global3d/global3d.h"
#include "gx/gx_vram.h"
#include "gx/gx_window_regs.h"
#include "oam_manager/oam_manager.h"

#include <cstring>

// The block owns its parts until PlazaGraphics_Delete. The sprite set lies inside it and has no
// null state, so spritesMade tells whether it may be used; the pointers are tested directly.
struct PlazaGraphics {
    BgConfig *bg;
    SpriteSet sprites;
    u32 spritesMade;
    CellTransferState *cells;
    Render3DState *render3d;
    u32 heapId;
};

namespace {

constexpr u32 kOtherArchive = 186;
constexpr u32 kWindowPaletteMember = 90;
// First tiles on the text layer: message frame from 1, sign from 31, standard frame from 85. That
// leaves 30 tiles for the message frame and 54 for the sign, and tile 0 stays blank. A new frame
// or window must keep clear of these ranges.
constexpr u16 kStandardFrameTile = 85;
constexpr u8 kStandardFramePalette = 3;
constexpr u16 kMessageFrameTile = 1;
constexpr u8 kMessageFramePalette = 1;
constexpr u16 kSignFrameTile = 31;
constexpr u8 kSignFramePalette = 3;
constexpr u8 kSignKind = 2;

const VramBankTemplate kBanks = { GX_VRAM_B, 0, GX_VRAM_H, 0, GX_VRAM_F | GX_VRAM_G, 0, GX_VRAM_I, 0,
    GX_VRAM_A | GX_VRAM_C, GX_VRAM_E };
const BgGraphicsModes kModes = { 1, 0, 0, 1 };
// A 32x32 tilemap of 2-byte entries takes 0x800 bytes. The sub layers use screen blocks 13 to 15,
// which is 0x6800 to 0x7FFF, the last 6K of bank H's 32K; tiles for the lower screen must end
// below 0x6800. Layer 4 and the text layer can both use block 15 because they are on different
// screens.
constexpr BgTextLayer kLayers[] = {
    { PLAZA_TEXT_LAYER, 0x800, BG_SCREEN_SIZE_32x32, 15, 0, 0 },
    { 4, 0x800, BG_SCREEN_SIZE_32x32, 15, 0, 2 },
    { 5, 0x800, BG_SCREEN_SIZE_32x32, 14, 0, 1 },
    { 6, 0x800, BG_SCREEN_SIZE_32x32, 13, 0, 0 },
};

// The plaza's look: toon shading with dark edges over a grey-blue clear.
const u16 kEdgeColours[8] = { 0x0000, 0x1084, 0x1084, 0x1084, 0x1084, 0x1084, 0x1084, 0x1084 };

// Handed to Render3D_New as its set-up callback. BG0 gets priority 1, so the text layer with
// priority 0 covers the scene.
void Setup3D()
{
    Display_ToggleMainLayers(DISPLAY_LAYER_BG0, 1);
    Render3D_SetBg0Priority(1);
    GX_SetShading(1);
    GX_SetAntiAlias(1);
    GX_SetAlphaTest(0, 0);
    GX_SetAlphaBlend(1);
    GX_SetEdgeMarking(1);
    // The hardware picks the edge colour by polygon ID divided by 8: IDs 0-7 take the black first
    // entry, the higher ones the dark grey.
    GX_SetEdgeColorTable(kEdgeColours);
    GX_SetFog(0, 0, 0, 0);
    // Clear alpha 0 leaves pixels without a polygon transparent. The clear's polygon ID is 63, so
    // polygons with another ID are outlined against the background too.
    GX_SetClearColor(0x6B5A, 0, 0x7FFF, 63, 0);
    Render3D_SetViewport(0, 0, 255, 191);
    // Light vectors are unit length with 4096 as 1.0: 2043, 3548 and 110 squared and summed give a
    // length of about 4095.
    Global3D_SetLightVector(0, -2043, -3548, 110);
    for (u32 light = 1; light < 4; light++) {
        Global3D_SetLightVector(light, 0, 0, 4095);
    }
    Global3D_SetLightColor(2, 0x7FFF);
    Global3D_SetLightColor(3, 0x7FFF);
}

void SetUpLayers(PlazaGraphics *g, SaveData *save)
{
    for (const BgTextLayer &row : kLayers) {
        Bg_InitTextLayer(g->bg, row);
        // 32 bytes are one 16-colour tile, so tile 0 is blank before the tilemap is cleared.
        Bg_ClearTilesRange(row.layer, 32, 0, g->heapId);
        Bg_ClearTilemap(g->bg, row.layer);
    }
    // A tree without one of these archives shows the windows without it.
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        // The palette offset is in bytes, 32 per 16-colour palette: 5 * 32 is palette 5, the one
        // the room's menu window draws with.
        Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, 5 * 32, g->heapId);
        Font_LoadPaletteB(GRAPHICS_PALETTE_MAIN_BG, 4 * 32, g->heapId);
    }
    if (Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        WindowFrame_LoadGraphics(g->bg, PLAZA_TEXT_LAYER, kStandardFrameTile, kStandardFramePalette, 0, g->heapId);
        const Options *options = save != nullptr ? SaveData_GetOptions(save) : nullptr;
        // Without a save or its options the message frame falls back to style 0.
        const u8 style = static_cast<u8>(options != nullptr ? Options_GetFrame(options) : 0);
        WindowFrame_LoadMessageBoxGraphics(g->bg, PLAZA_TEXT_LAYER, kMessageFrameTile, kMessageFramePalette, style,
            g->heapId);
    }
    if (Archive_Exists(ARCHIVE_ID_SIGN_BOARDS)) {
        WindowFrame_LoadSignGraphics(g->bg, PLAZA_TEXT_LAYER, kSignFrameTile, kSignFramePalette, kSignKind, 0,
            g->heapId);
    }
    if (Archive_Exists(kOtherArchive) && kWindowPaletteMember < Archive_GetMemberCountById(kOtherArchive)) {
        Graphics_LoadPalette(kOtherArchive, kWindowPaletteMember, GRAPHICS_PALETTE_MAIN_BG, 2 * 32, 32, g->heapId);
    }
}

void SetUpSprites(PlazaGraphics *g)
{
    OamManager_ResetAll();
    // OAM has 128 entries and the managers take 0-125 on both screens, which leaves 126 and 127
    // outside their range.
    GlobalOam_Init(0, 126, 0, 31, 0, 126, 0, 31, g->heapId);
    // The entries past the managers' range would otherwise show tile 0 at
    // the screen's corner once the touch screen loads sprites.
    GlobalOam_HideAllMain(g->heapId);
    GlobalOam_HideAllSub(g->heapId);
    const CharTransferTemplate chars { static_cast<s32>(PLAZA_SPRITE_COUNT), 0x8000, 0x4000, g->heapId };
    CharTransfer_Init(&chars, G2D_MAPPING_1D_32K, G2D_MAPPING_1D_32K);
    PlttTransfer_Init(static_cast<s32>(PLAZA_SPRITE_COUNT), g->heapId);
    CharTransfer_ResetAll();
    PlttTransfer_ResetAll();
    SpriteRenderer_ReserveObjCharTail(SPRITE_SCREEN_MAIN, G2D_MAPPING_1D_32K);
    SpriteRenderer_ReservePalettes14And15(SPRITE_SCREEN_MAIN);
    WirelessIcon_Show();
    // A sprite list needs the default animation file.
    if (FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH)) {
        // Four resource kinds get room for 24 entries and the last two none, so a sprite made from
        // this set must mark its last two resource ids as unused.
        const SpriteSetCounts counts { { PLAZA_SPRITE_COUNT, PLAZA_SPRITE_COUNT, PLAZA_SPRITE_COUNT,
            PLAZA_SPRITE_COUNT, 0, 0 } };
        if (SpriteSet_Init(&g->sprites, &counts, PLAZA_SPRITE_COUNT, g->heapId)) {
            g->spritesMade = 1;
            // Sprite y of 256 and more fall on the lower screen.
            SpriteRenderer_SetSubSurfacePosition(&g->sprites.renderer, 0, 256 * 4096);
        } else {
            // Clears up what a failed init left. spritesMade stays 0, so PlazaGraphics_Delete does
            // not free the set a second time.
            SpriteSet_Free(&g->sprites);
        }
    }
    g->cells = CellTransfer_New(static_cast<s32>(PLAZA_SPRITE_COUNT), g->heapId);
    Display_ToggleMainLayers(DISPLAY_LAYER_OBJ, 1);
    Display_ToggleSubLayers(DISPLAY_LAYER_OBJ, 1);
}

} // namespace

PlazaGraphics *PlazaGraphics_Create(SaveData *save, u32 heapId)
{
    auto *g = static_cast<PlazaGraphics *>(Heap_AllocFromHead(heapId, sizeof(PlazaGraphics)));
    if (g == nullptr) {
        return nullptr;
    }
    // Zeroing comes before any step that can fail, since the null tests in the other functions
    // rely on it.
    std::memset(static_cast<void *>(g), 0, sizeof *g);
    g->heapId = heapId;
    GX_BlendNone();
    VramTransfer_Init(32, heapId);
    Display_SetVramBanks(&kBanks);
    System_SetTopScreen(0);
    Display_SetMainOnTop(1);
    ScreenWipe_SetBackdropColor(0);
    Bg_SetGraphicsModes(&kModes);
    g->bg = Bg_NewConfig(heapId);
    if (g->bg != nullptr) {
        SetUpLayers(g, save);
    }
    SetUpSprites(g);
    g->render3d = Render3D_New(heapId, 0, 2, 0, 4, Setup3D);
    Display_ToggleMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1, 1);
    return g;
}

// Takes the parts down largely in reverse: tilemap buffers before the config that holds them, the
// sprite set before the character and palette transfers it was built on, the block itself last.
// Whoever still has sprites in the set must remove them before this call.
void PlazaGraphics_Delete(PlazaGraphics *g)
{
    if (g == nullptr) {
        return;
    }
    VramTransfer_Free();
    if (g->bg != nullptr) {
        for (const BgTextLayer &row : kLayers) {
            Bg_FreeTilemapBuffer(g->bg, row.layer);
        }
        Heap_Free(g->bg);
    }
    if (g->cells != nullptr) {
        CellTransfer_Free(g->cells);
    }
    if (g->spritesMade != 0) {
        SpriteSet_Free(&g->sprites);
    }
    CharTransfer_Free();
    PlttTransfer_Free();
    GlobalOam_Free();
    if (g->render3d != nullptr) {
        Render3D_Free(g->render3d);
    }
    Display_ToggleMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_OBJ, 0);
    Display_ToggleSubLayers(DISPLAY_LAYER_OBJ, 0);
    Heap_Free(g);
}

BgConfig *PlazaGraphics_GetBgConfig(PlazaGraphics *g)
{
    return g != nullptr ? g->bg : nullptr;
}

SpriteSet *PlazaGraphics_GetSprites(PlazaGraphics *g)
{
    // The address of a member is not null even when the set was not made, hence the test of the
    // flag.
    return g != nullptr && g->spritesMade != 0 ? &g->sprites : nullptr;
}

void PlazaGraphics_BeginDraw(PlazaGraphics *g)
{
    if (g != nullptr && g->render3d != nullptr) {
        Render3D_ResetGeometry();
    }
}

// The swap is requested only with a 3D state, matching BeginDraw's test, so reset and swap stay
// paired.
void PlazaGraphics_EndDraw(PlazaGraphics *g)
{
    if (g == nullptr) {
        return;
    }
    if (g->render3d != nullptr) {
        Render3D_RequestSwapBuffers(0, 0);
    }
    if (g->spritesMade != 0) {
        SpriteList_Update(g->sprites.spriteList);
    }
    CellTransfer_Update();
}

void PlazaGraphics_VBlank(PlazaGraphics *g)
{
    if (g == nullptr) {
        return;
    }
    if (g->bg != nullptr) {
        Bg_RunScheduledUpdates(g->bg);
    }
    GlobalOam_ApplyAll();
    VramTransfer_RunAll();
}
