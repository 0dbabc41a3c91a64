// The visual round's drawn screens: main BG1 the message window, BG2 the
// curtain, BG3 the stage, BG0 the 3D figures; sub BG0 the judges' screen.
// Everything here is skipped when the round runs undrawn.
#include "game/contests/visual_round.h"

#include "game/dress_up/dress_up_display.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/frame/vram_transfer.h"
#include "g2d_resource/g2d_records.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "gx/gx_vram.h"
#include "gx/gx_window_regs.h"
#include "reg/reg_display.h"
#include "soft_sprite/soft_sprite.h"

#include <cstring>

namespace {

// Builds, redraws and frees what the visual round shows: the text layers and their palettes, the
// one dressed-up figure on show, the curtain rising over it, and the heart and stage sprites.
// Set-up that fails leaves its pointers null, and later calls test those pointers, so the round
// can go on with a part missing. Within a turn the order is ContestVisualRound_ShowFigure,
// ContestVisualRound_SetSilhouette on frames 2 and 4, ContestVisualRound_DrawCurtain for each step
// of the rise, then ContestVisualRound_RevealFigure. ContestVisualRound_DrawFrame prepares the
// figure and sprites, and ContestVisualRound_VBlankUploads sends the results to video memory.
const VramBankTemplate kBanks = { GX_VRAM_C, 0, GX_VRAM_H, 0, GX_VRAM_E, 0, GX_VRAM_I, 0, GX_VRAM_A | GX_VRAM_B,
    GX_VRAM_F | GX_VRAM_G };
const BgGraphicsModes kModes = { 1, 0, 0, 1 };

constexpr u32 kMessageLayer = 1;
constexpr u32 kCurtainLayer = 2;
constexpr u32 kStageLayer = 3;
constexpr u32 kSubLayer = 4;
constexpr s32 kFigureX = 128;
constexpr s32 kFigureY = 104;
// First tile of each of the 12 drawings of the curtain's edge. A drawing is 8 tiles wide and 4
// rows high on a sheet 32 tiles wide, so four stand side by side (32, 40, 48, 56) and the next
// four begin 4 * 32 = 128 tiles later, at 160.
constexpr u16 kCurtainFrames[12] = { 32, 40, 48, 56, 160, 168, 176, 184, 288, 296, 304, 312 };
// Top map row of each group of four rows, the lowest group first. The last group covers rows -3 to
// 0, so just its fourth row is on the map. CurtainStep in visual_round.cpp derives the window's
// lower edge from an equal table; the two must change together.
constexpr s8 kCurtainRows[5] = { 13, 9, 5, 1, -3 };

enum ArchiveMember : u32 {
    SUB_TILES = 19,
    SUB_MAP = 20,
    CURTAIN_MAP = 21,
    STAGE_MAP = 22,
    STAGE_TILES = 23,
    CURTAIN_TILES = 24,
    SUB_PALETTE = 34,
    MAIN_PALETTE = 35,
    WINDOW_PALETTE = 36,
    EXTRA_PALETTE = 37,
};

struct LayerRow {
    u32 layer;
    u32 bufferSize;
    u8 screenSize;
    u8 screenBase;
    u8 charBase;
    u8 priority;
};

// The curtain's map is read as 32 x 32 here: rows past 31 are never drawn.
constexpr LayerRow kLayers[] = {
    { kMessageLayer, 0x800, BG_SCREEN_SIZE_32x32, 0, 3, 0 },
    { kCurtainLayer, 0x800, BG_SCREEN_SIZE_32x32, 2, 5, 2 },
    { kStageLayer, 0x800, BG_SCREEN_SIZE_32x32, 6, 1, 3 },
    { kSubLayer, 0x800, BG_SCREEN_SIZE_32x32, 15, 0, 3 },
};

// In a window mask, bits 0-3 let BG0-BG3 through, bit 4 the sprites, and bit 5 the colour effect.
constexpr u16 kWindowAllWithEffect = 0x3F;
constexpr u16 kWindowAllButBg0WithEffect = 0x3E;
constexpr u16 kWindowAllNoEffect = 0x1F;
// Bit 0 makes BG0 the first blend target and mode 3 in bits 6-7 darkens it, 0xC1 in all. The
// strength is set separately in bldy.
constexpr u16 kDarkenBg0 = 0x01 | 3 << 6;
constexpr u16 kFullColour = 0x7FFF;

constexpr s32 kStageId = 33001;
constexpr u32 kStagePriority = 200;
constexpr u32 kStageBgPriority = 3;
constexpr u32 kStageTaskPriority = 50000;
constexpr s32 kHeartId = 33002;
constexpr u32 kHeartChars = 67;
constexpr u32 kHeartCells = 68;
constexpr u32 kHeartAnims = 69;
constexpr u32 kHeartPalette = 8;
constexpr s32 kSubSurfaceY = 256;
constexpr s32 kHandleSubOffset = 192;
const SpriteRenderingTemplate kRendering { { 0, 128, 0, 32, 0, 128, 0, 32 } };
const SpriteCharTemplate kChars { 96, 0x10000, 0x4000, G2D_MAPPING_1D_32K, G2D_MAPPING_1D_32K };
constexpr u32 kCapacities[SPRITE_RESOURCE_TYPE_COUNT] = { 96, 32, 64, 64, 8, 8 };

bool HasObjMember(u32 member)
{
    // The count is tested first so that a size is asked only of a member that exists. A member of
    // 4 bytes or less counts as absent.
    return member < Archive_GetMemberCountById(CONTEST_OBJ_ARCHIVE)
        && Archive_GetMemberSizeById(CONTEST_OBJ_ARCHIVE, member) > 4;
}

} // namespace

// Returns false, with spriteSystem and spriteManager null, when the hearts cannot be shown. The
// stage sprites are optional: if they fail, that is logged and the result is still true.
bool ContestVisualRound_SetUpSprites(ContestVisualRoundWork *round)
{
    if (!Archive_Exists(CONTEST_OBJ_ARCHIVE) || !HasObjMember(kHeartChars) || !HasObjMember(kHeartCells)
        || !HasObjMember(kHeartAnims) || !HasObjMember(kHeartPalette)) {
        return false;
    }
    round->spriteSystem = SpriteSystem_New(CONTEST_VISUAL_HEAP);
    round->spriteManager = round->spriteSystem != nullptr ? SpriteSystem_NewManager(round->spriteSystem) : nullptr;
    if (round->spriteManager == nullptr) {
        // Freed by hand here, because ContestVisualRound_FreeSprites would also end the VRAM
        // transfers, which are started only further down.
        if (round->spriteSystem != nullptr) {
            SpriteSystem_Free(round->spriteSystem);
            round->spriteSystem = nullptr;
        }
        return false;
    }
    VramTransfer_Init(64, CONTEST_VISUAL_HEAP);
    SpriteSystem_InitRendering(round->spriteSystem, &kRendering, &kChars, 32);
    SpriteSystem_InitSpriteList(round->spriteSystem, round->spriteManager, 128);
    SpriteSystem_InitResources(round->spriteSystem, round->spriteManager, kCapacities);
    // The position is fixed point with 12 fraction bits, hence the factor 4096. It must agree with
    // the offset that the heart sprites' y positions use.
    SpriteRenderer_SetSubSurfacePosition(SpriteSystem_GetRenderer(round->spriteSystem), 0, kSubSurfaceY * 4096);
    DisplayRegisters.sub.dispcnt = (DisplayRegisters.sub.dispcnt & ~G2D_MAPPING_BITS) | G2D_MAPPING_1D_32K;
    SpriteSystem *system = round->spriteSystem;
    SpriteManager *manager = round->spriteManager;
    const bool loaded
        = SpriteSystem_LoadChars(system, manager, CONTEST_OBJ_ARCHIVE, kHeartChars, 1, SPRITE_SCREEN_SUB, kHeartId)
        && SpriteSystem_LoadCellBank(system, manager, CONTEST_OBJ_ARCHIVE, kHeartCells, 0, kHeartId)
        && SpriteSystem_LoadCellAnimBank(system, manager, CONTEST_OBJ_ARCHIVE, kHeartAnims, 0, kHeartId)
        && SpriteSystem_LoadPalette(system, manager, CONTEST_OBJ_ARCHIVE, kHeartPalette, 0, 2, SPRITE_SCREEN_SUB,
               kHeartId) >= 0;
    // The clean-up also deletes round->stage, in which nothing has been created yet, so the work
    // record has to be zeroed before set-up; Init does that.
    if (!loaded) {
        ContestVisualRound_FreeSprites(round);
        return false;
    }
    // The stage's six rotating sprites; without them the hearts still fly.
    const bool stage = SpriteSystem_LoadPalette(system, manager, CONTEST_OBJ_ARCHIVE, CONTEST_STAGE_PALETTE, 0, 3,
                           SPRITE_SCREEN_MAIN, kStageId)
            >= 0
        && ContestStageSprites_LoadResources(system, manager, nullptr, kStageId, -1, kStageId, kStageId)
        && ContestStageSprites_Create(&round->stage, system, manager, kStageId, kStageId, kStageId, kStageId, 0,
            kStagePriority, kStageBgPriority, kStageTaskPriority);
    if (!stage) {
        Contest_Log("visual round: the stage sprites cannot be shown");
    }
    return true;
}

void ContestVisualRound_FreeSprites(ContestVisualRoundWork *round)
{
    // A set spriteSystem stands for the whole set, the transfer queue included. A second call, or
    // one after a failed set-up, therefore does nothing.
    if (round->spriteSystem == nullptr) {
        return;
    }
    ContestStageSprites_Delete(&round->stage);
    SpriteSystem_FreeManager(round->spriteSystem, round->spriteManager);
    SpriteSystem_Free(round->spriteSystem);
    VramTransfer_Free();
    round->spriteSystem = nullptr;
    round->spriteManager = nullptr;
}

// Returns null when there are no sprites or none could be added. The move and delete functions
// accept that null, so a heart's task runs the same way unseen.
SpriteHandle *ContestVisualRound_NewHeartSprite(ContestVisualRoundWork *round, s32 x, s32 y, u32 kind)
{
    if (round->spriteManager == nullptr) {
        return nullptr;
    }
    SpriteHandleTemplate t {};
    t.x = static_cast<s16>(x);
    // The handle adds the common lower-screen offset (192) itself; the rest
    // brings it to this round's lower surface.
    t.y = static_cast<s16>(y + kSubSurfaceY - kHandleSubOffset);
    t.priority = 10;
    t.screen = SPRITE_SCREEN_SUB;
    t.resourceIds[SPRITE_RESOURCE_CHARS] = kHeartId;
    t.resourceIds[SPRITE_RESOURCE_PALETTE] = kHeartId;
    t.resourceIds[SPRITE_RESOURCE_CELL_BANK] = kHeartId;
    t.resourceIds[SPRITE_RESOURCE_CELL_ANIM_BANK] = kHeartId;
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_BANK] = -1;
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_ANIM_BANK] = -1;
    SpriteHandle *handle = SpriteSystem_AddSprite(round->spriteSystem, round->spriteManager, &t);
    // A handle can come back with no sprite in it. Deleting it here means callers get either null
    // or a handle they can move.
    if (handle != nullptr && handle->sprite == nullptr) {
        SpriteHandle_Delete(handle);
        return nullptr;
    }
    if (handle != nullptr) {
        SpriteHandle_SetAnimation(handle, kind == 1 ? 1 : 0);
        SpriteHandle_UpdateAnimation(handle, 1);
    }
    return handle;
}

void ContestVisualRound_MoveHeartSprite(SpriteHandle *sprite, s32 x, s32 y)
{
    if (sprite != nullptr) {
        SpriteHandle_SetPosition(sprite, static_cast<s16>(x), static_cast<s16>(y + kSubSurfaceY - kHandleSubOffset));
    }
}

void ContestVisualRound_DeleteHeartSprite(SpriteHandle *sprite)
{
    if (sprite != nullptr) {
        SpriteHandle_Delete(sprite);
    }
}

// On false no background config is left behind and the archive is closed again. The config must
// exist before the tiles and maps are loaded, since they are loaded through it.
bool ContestVisualRound_SetUpScreens(ContestVisualRoundWork *round)
{
    ArchiveHandle *archive = Archive_Open(CONTEST_BG_ARCHIVE, CONTEST_VISUAL_HEAP);
    if (archive == nullptr) {
        return false;
    }
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    round->bg = Bg_NewConfig(CONTEST_VISUAL_HEAP);
    if (round->bg == nullptr) {
        Archive_Close(archive);
        return false;
    }
    for (const LayerRow &row : kLayers) {
        BgTemplate t {};
        t.bufferSize = row.bufferSize;
        t.screenSize = row.screenSize;
        t.screenBase = row.screenBase;
        t.charBase = row.charBase;
        t.priority = row.priority;
        Bg_InitLayer(round->bg, row.layer, &t, BG_TYPE_TEXT);
        Bg_ClearTilemap(round->bg, row.layer);
    }
    Bg_SetPriority(0, 1);
    Display_ToggleMainLayers(DISPLAY_LAYER_BG0, 1);
    BgConfig *bg = round->bg;
    Graphics_LoadBgTilesFromOpenArchive(archive, STAGE_TILES, bg, kStageLayer, 0, 0, 1, CONTEST_VISUAL_HEAP);
    Graphics_LoadBgTilemapFromOpenArchive(archive, STAGE_MAP, bg, kStageLayer, 0, 0, 1, CONTEST_VISUAL_HEAP);
    Graphics_LoadBgTilesFromOpenArchive(archive, CURTAIN_TILES, bg, kCurtainLayer, 0, 0, 1, CONTEST_VISUAL_HEAP);
    Graphics_LoadBgTilemapFromOpenArchive(archive, CURTAIN_MAP, bg, kCurtainLayer, 0, 0, 1, CONTEST_VISUAL_HEAP);
    // Keeps the lowered curtain as it was loaded. ContestVisualRound_DrawCurtain overwrites the
    // layer's own buffer, and ContestVisualRound_ShowFigure copies this map back for the next
    // turn.
    if (const void *map = Bg_GetTilemapBuffer(bg, kCurtainLayer)) {
        std::memcpy(round->curtainMap, map, sizeof round->curtainMap);
    }
    Graphics_LoadBgTilesFromOpenArchive(archive, SUB_TILES, bg, kSubLayer, 0, 0, 1, CONTEST_VISUAL_HEAP);
    Graphics_LoadBgTilemapFromOpenArchive(archive, SUB_MAP, bg, kSubLayer, 0, 0, 1, CONTEST_VISUAL_HEAP);
    Graphics_LoadPaletteFromOpenArchive(archive, MAIN_PALETTE, GRAPHICS_PALETTE_MAIN_BG, 0, 0, CONTEST_VISUAL_HEAP);
    // Colour 208 is the first of palette 13 (13 * 16), at 2 bytes a colour, and 32 bytes fill
    // exactly that palette. The extra palette below fills palette 12 in the same way. Both follow
    // the main palette so that they win where it overlaps them.
    Graphics_LoadPaletteFromOpenArchive(archive, WINDOW_PALETTE, GRAPHICS_PALETTE_MAIN_BG, 208 * 2, 32,
        CONTEST_VISUAL_HEAP);
    Graphics_LoadPaletteFromOpenArchive(archive, EXTRA_PALETTE, GRAPHICS_PALETTE_MAIN_BG, 192 * 2, 32,
        CONTEST_VISUAL_HEAP);
    Graphics_LoadPaletteFromOpenArchive(archive, SUB_PALETTE, GRAPHICS_PALETTE_SUB_BG, 0, 0, CONTEST_VISUAL_HEAP);
    Archive_Close(archive);
    for (const LayerRow &row : kLayers) {
        Bg_CopyTilemapToVram(bg, row.layer);
    }
    return true;
}

void ContestVisualRound_FreeScreens(ContestVisualRoundWork *round)
{
    for (DressUpDisplay *&display : round->displays) {
        if (display != nullptr) {
            DressUpDisplay_Delete(display);
            display = nullptr;
        }
    }
    if (round->bg != nullptr) {
        // The tilemap buffers are reached through the config, so they are freed before it.
        for (const LayerRow &row : kLayers) {
            Bg_FreeTilemapBuffer(round->bg, row.layer);
        }
        Heap_Free(round->bg);
        round->bg = nullptr;
    }
}

// Deletes the earlier figure first, so at most one display exists at a time. The slot indexes
// displays and photos and must be 0-3; ContestVisualRound_Receive masks it.
void ContestVisualRound_ShowFigure(ContestVisualRoundWork *round, u32 slot)
{
    for (DressUpDisplay *&display : round->displays) {
        if (display != nullptr) {
            DressUpDisplay_Delete(display);
            display = nullptr;
        }
    }
    const DressUpDisplayTemplate t { nullptr, kFigureX, kFigureY, CONTEST_VISUAL_HEAP };
    round->displays[slot] = DressUpDisplay_NewFigureFromContestPhoto(&t, round->manager->photos[slot]);
    round->displayX[slot] = kFigureX;
    round->displayY[slot] = kFigureY;
    if (round->displays[slot] != nullptr) {
        // Stays hidden until ContestVisualRound_SetSilhouette shows it on frame 2.
        DressUpDisplay_SetVisible(round->displays[slot], 0);
    }
    // The darkening of the turn's start gives way to BG0's alone. The host's
    // compositor windows text layers only, so the whole figure stays black
    // until the curtain is up (the window still bounds the text layers).
    DisplayRegisters.main.winin = kWindowAllWithEffect;
    DisplayRegisters.main.winout = kWindowAllNoEffect;
    DisplayRegisters.main.blend.bldcnt = kDarkenBg0;
    // 16 is the full strength of the darkening, so BG0 turns black.
    DisplayRegisters.main.blend.bldy = 16;
    GX_SetVisibleWindows(1);
    if (round->bg != nullptr) {
        // Lowers the curtain again after the last turn raised it.
        Bg_LoadTilemapBuffer(round->bg, kCurtainLayer, round->curtainMap, sizeof round->curtainMap);
        Bg_ScheduleTilemapCopy(round->bg, kCurtainLayer);
    }
}

// Frame 2 takes BG0 out of window 0 while the figure is placed and made visible; frame 4 lets BG0
// back in with the darkening on it, which gives the black shape. Other frames change nothing.
void ContestVisualRound_SetSilhouette(ContestVisualRoundWork *round, u32 frame)
{
    DressUpDisplay *display = nullptr;
    // Finds the figure without knowing its slot; ContestVisualRound_ShowFigure leaves no more than
    // one.
    for (DressUpDisplay *d : round->displays) {
        display = d != nullptr ? d : display;
    }
    if (frame == 2) {
        DisplayRegisters.main.winin = kWindowAllButBg0WithEffect;
        if (display != nullptr) {
            DressUpDisplay_SetPosition(display, kFigureX, kFigureY);
            DressUpDisplay_SetVisible(display, 1);
        }
    } else if (frame == 4) {
        DisplayRegisters.main.winin = kWindowAllWithEffect;
    }
}

void ContestVisualRound_RevealFigure(ContestVisualRoundWork *round)
{
    for (DressUpDisplay *display : round->displays) {
        if (display != nullptr) {
            DressUpDisplay_SetColor(display, kFullColour);
        }
    }
    DisplayRegisters.main.blend = {};
}

// Writes one drawing of the rising edge into the group's four map rows. Steps are expected in
// order, group by group and frames 0 to 11 in each, because every step builds on the map the last
// one left.
void ContestVisualRound_DrawCurtain(ContestVisualRoundWork *round, u32 group, u32 frame)
{
    if (round->bg == nullptr || group >= 5 || frame >= 12) {
        return;
    }
    auto *map = static_cast<u16 *>(Bg_GetTilemapBuffer(round->bg, kCurtainLayer));
    if (map == nullptr) {
        return;
    }
    const s32 top = kCurtainRows[group];
    for (s32 i = 0; i < 4; ++i) {
        const s32 row = top + i;
        // Part of the topmost group lies above the map; without this test its rows would write in
        // front of the buffer.
        if (row < 0 || row >= 32) {
            continue;
        }
        for (s32 column = 0; column < 32; ++column) {
            u16 &cell = map[row * 32 + column];
            // The 8-tile drawing repeats four times across the row. Frame 5, second row down (i =
            // 2), column 11 gives 168 + 64 + 3 = tile 235.
            const u16 tile = static_cast<u16>(kCurtainFrames[frame] + 32 * i + column % 8);
            // The top six bits hold the flips and the palette and stay as loaded; just the tile
            // number is replaced.
            cell = static_cast<u16>((cell & 0xFC00) | (tile & 0x3FF));
        }
    }
    if (group > 0 && frame == 0) {
        const s32 row = kCurtainRows[group - 1];
        for (s32 column = 0; row >= 0 && row < 32 && column < 32; ++column) {
            map[row * 32 + column] &= 0xFC00;
        }
    }
    Bg_ScheduleTilemapCopy(round->bg, kCurtainLayer);
}

void ContestVisualRound_DrawFrame(ContestVisualRoundWork *round)
{
    Render3D_ResetGeometry();
    Sprite2D_SetupView();
    for (DressUpDisplay *display : round->displays) {
        if (display != nullptr) {
            DressUpDisplay_Update(display);
        }
    }
    // The swap is requested after the figure has been updated, so that the frame shown contains
    // it.
    Render3D_RequestSwapBuffers(0, 0);
    if (round->spriteManager != nullptr) {
        SpriteSystem_UpdateSprites(round->spriteManager);
    }
}

// Called from the V-blank handler, when video memory and sprite memory can be written without
// disturbing the picture. Map changes scheduled by the curtain reach the screen here.
void ContestVisualRound_VBlankUploads(ContestVisualRoundWork *round)
{
    for (DressUpDisplay *display : round->displays) {
        if (display != nullptr) {
            DressUpDisplay_UploadToVram(display);
        }
    }
    if (round->spriteManager != nullptr) {
        VramTransfer_RunAll();
        SpriteSystem_TransferOam();
    }
    if (round->bg != nullptr) {
        Bg_RunScheduledUpdates(round->bg);
    }
}
