/*
 * Sets up the memory, layers, palettes and message window that the battle is drawn with, and gives
 * them back. BattleApp_InitBackground does the whole set-up once; BattleSystem_HideBackground and
 * BattleSystem_RestoreBackground drop and rebuild the main layers, sharing BuildLayers,
 * LoadBackground and FinishScreens with it. BattleSystem_SuspendBottomScreen and
 * BattleSystem_ResumeBottomScreen do the same for the menu. The state lives in the BattleSystem,
 * where a null pointer means that a piece is not there, and some changes are left to the V-blank
 * as bits in vblankFlags.
 */
#include "game/battle/battle_screens.h"

#include "game/battle/battle_system.h"
#include "game/battle/menu/battle_menu.h"
#include "game/data/trainers/trainer_sprite.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/display/display_trainer_commands.h"
#include "game/battle/presentation_log.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/bg/window.h"
#include "game/system/files/archive.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "gx/gx_vram.h"
#include "gx/gx_window_regs.h"
#include "reg/reg_memory.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kFramePaletteColour = 160;
constexpr u32 kFontPaletteColour = 176;
constexpr u32 kFontPaletteMember = 7;
constexpr u16 kFrameBaseTile = 1;
constexpr u8 kFramePalette = 10;
constexpr u8 kWindowPalette = 11;
// The window takes 27 x 4 = 108 tiles from here, 31 to 138; the frame's tiles start at 1 and must
// end before 31.
constexpr u16 kWindowBaseTile = 31;
constexpr u8 kWindowFill = 15;
constexpr u32 kLayers = 3;
// 272 pixels in fixed point with 12 fraction bits. CreateSprites in battle_app_graphics.cpp sets
// the same value, and the two must agree or the sub screen's sprites would move after a resume.
constexpr s32 kSubSurfaceY = 272 << 12;

// BG A; sub BG H; OBJ E; sub OBJ I; textures B and C; texture palettes F
// and G. The party and bag screens take bank C for the sub BG instead.
const VramBankTemplate kBattleBanks = { GX_VRAM_A, 0, GX_VRAM_H, 0, GX_VRAM_E, 0, GX_VRAM_I, 0,
    GX_VRAM_B | GX_VRAM_C, GX_VRAM_F | GX_VRAM_G };
const BgGraphicsModes kModes = { 1, 0, 0, 1 };

// One text layer's share of the main BG memory. Screen bases count in steps of 2 KB, character
// bases in steps of 16 KB, and a lower priority number is drawn in front.
struct LayerRow {
    u32 bufferSize;
    u8 screenSize;
    u8 colorMode;
    u8 screenBase;
    u8 charBase;
    u8 priority;
};
// Row i describes layer i + 1. A map entry takes 2 bytes, so 64 x 64 needs 8,192. The maps lie at
// 0 to 0x7FF, 0x1000 to 0x2FFF and 0x3000 to 0x3FFF, right below the first characters at 0x4000,
// so the last map cannot grow where it is.
const LayerRow kLayerRows[kLayers] = {
    { 2'048, BG_SCREEN_SIZE_32x32, 0, 0, 1, 0 },
    { 8'192, BG_SCREEN_SIZE_64x64, 0, 2, 3, 1 },
    { 4'096, BG_SCREEN_SIZE_64x32, 1, 6, 4, 3 },
};

// These registers keep what the previous screen wrote, so the set-up and the restore both begin by
// switching the effects off.
void ClearEffectRegisters()
{
    GX_BlendNone();
    GX_SetVisibleWindows(0);
    GX_SetBgMosaicSize(0, 0);
    GX_SetWindowOutsidePlanes(0, 0);
}

// What the screens before left in character and tilemap memory would show
// through the layers that start empty.
void ClearVramImages()
{
    std::memset(MainBgImage, 0, sizeof MainBgImage);
    std::memset(MainObjImage, 0, sizeof MainObjImage);
    std::memset(SubBgImage, 0, sizeof SubBgImage);
    std::memset(SubObjImage, 0, sizeof SubObjImage);
}

void InitLayers(BgConfig *config)
{
    for (u32 i = 0; i < kLayers; i++) {
        const LayerRow &row = kLayerRows[i];
        BgTemplate t {};
        t.bufferSize = row.bufferSize;
        t.screenSize = row.screenSize;
        t.colorMode = row.colorMode;
        t.screenBase = row.screenBase;
        t.charBase = row.charBase;
        t.priority = row.priority;
        Bg_InitLayer(config, i + 1, &t, BG_TYPE_TEXT);
        Bg_ClearTilemap(config, i + 1);
    }
    // Layer 0 has no row and no tilemap here. Its priority equals layer 2's, and on a tie the
    // lower layer number is in front, so it shows over layers 2 and 3 but behind layer 1.
    Bg_SetPriority(0, 1);
    Display_ToggleMainLayers(DISPLAY_LAYER_BG0, 1);
}

// Graphics files start with their magic; LZ-compressed members with 0x10.
int MemberCompression(ArchiveHandle *archive, u32 member)
{
    // Stays 0 if the read delivers nothing, which then counts as uncompressed.
    u8 first = 0;
    Archive_ReadMemberPart(archive, member, 0, 1, &first);
    return first == 0x10 ? 1 : 0;
}

// Tiles, palette and tilemap of the background from archive 7; the frame
// and font palettes beside it.
void LoadBackground(BattleSystem *system)
{
    BgConfig *config = system->bgConfig;
    const bool frames = Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES);
    if (frames) {
        WindowFrame_LoadRecolouredMessageBoxTiles(config, BATTLE_MESSAGE_LAYER, kFrameBaseTile, kWindowFill,
            static_cast<u8>(BattleSystem_GetFrameStyle(system)), BATTLE_HEAP);
    }
    PaletteData *palettes = system->paletteData;
    // An undrawn battle skips the picture only; the message frame and the palettes below are still
    // loaded if their archives exist.
    if (!system->undrawn) {
        ArchiveHandle *archive = Archive_Open(BATTLE_BG_ARCHIVE, BATTLE_HEAP);
        if (archive != nullptr) {
            const u32 tiles = BattleApp_GetBackgroundTilesMember(system);
            Graphics_LoadBgTilesFromOpenArchive(archive, tiles, config, BATTLE_BACKGROUND_LAYER, 0, 0,
                MemberCompression(archive, tiles), BATTLE_HEAP);
            if (palettes != nullptr) {
                PaletteData_LoadFromArchive(palettes, BATTLE_BG_ARCHIVE, BattleApp_GetBackgroundPaletteMember(system),
                    BATTLE_HEAP, PALETTE_KIND_MAIN_BG, 0, 0);
            }
            Graphics_LoadBgTilemapFromOpenArchive(archive, BATTLE_BG_TILEMAP_MEMBER, config, BATTLE_BACKGROUND_LAYER,
                0, 0, MemberCompression(archive, BATTLE_BG_TILEMAP_MEMBER), BATTLE_HEAP);
            Archive_Close(archive);
        }
    }
    // Loaded after the background's palette, which starts at colour 0, so that the frame and the
    // font have the last word on their lines: 0x20 bytes are 16 colours, giving 160 to 175 and 176
    // to 191.
    if (palettes != nullptr && frames) {
        PaletteData_LoadFromArchive(palettes, ARCHIVE_ID_WINDOW_FRAMES,
            WindowFrame_GetMessageBoxPaletteMember(BattleSystem_GetFrameStyle(system)), BATTLE_HEAP,
            PALETTE_KIND_MAIN_BG, 0x20, kFramePaletteColour);
    }
    if (palettes != nullptr && Archive_Exists(ARCHIVE_ID_FONTS)) {
        PaletteData_LoadFromArchive(palettes, ARCHIVE_ID_FONTS, kFontPaletteMember, BATTLE_HEAP, PALETTE_KIND_MAIN_BG,
            0x20, kFontPaletteColour);
    }
}

// The layers and background of both the set-up and the restore.
void BuildLayers(BattleSystem *system)
{
    system->vblankFlags |= BATTLE_VBLANK_RESET_EFFECTS;
    InitLayers(system->bgConfig);
}

// Comes after the layers and palettes are in place, because from here on the V-blank callback
// works on the system.
void FinishScreens(BattleSystem *system)
{
    GX_SetVisibleWindows(0);
    GX_BlendNone();
    Display_ToggleMainLayers(DISPLAY_LAYER_OBJ, 1);
    Display_ToggleSubLayers(DISPLAY_LAYER_OBJ, 1);
    VBlank_SetCallback(BattleApp_VBlank, system);
}

} // namespace

// Uses slot 0, which must be free: BattleApp_InitGraphics calls this first, and
// BattleSystem_RestoreBackground calls it again after the hide has removed the window.
void BattleApp_AddMessageWindow(BattleSystem *system)
{
    if (system->windows == nullptr) {
        return;
    }
    Window *window = &system->windows[0];
    Window_Add(system->bgConfig, window, BATTLE_MESSAGE_LAYER, 2, 19, 27, 4, kWindowPalette, kWindowBaseTile);
    if (Window_IsInUse(window)) {
        Window_FillColor(window, kWindowFill);
        // The frame and its arrow tiles come from the frames' archive.
        if (Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
            WindowFrame_DrawMessageBox(window, 0, kFrameBaseTile, kFramePalette);
        }
    }
}

namespace {

// Checks a container once for every member lying inside its file.
bool ArchiveIsWhole(ArchiveHandle *archive)
{
    const u32 count = Archive_GetMemberCount(archive);
    for (u32 member = 0; member < count; member++) {
        u32 offset = 0;
        u32 size = 0;
        if (!Archive_LocateMember(archive, member, &offset, &size)) {
            return false;
        }
    }
    // An archive without members passes the loop untouched, so the count decides: empty is not
    // whole.
    return count != 0;
}

// Opens the archive on the battle heap, which must therefore exist before the archives can be
// checked.
bool ArchiveHolds(u32 archiveId)
{
    ArchiveHandle *archive = Archive_Exists(archiveId) ? Archive_Open(archiveId, BATTLE_HEAP) : nullptr;
    if (archive == nullptr) {
        return false;
    }
    const bool whole = ArchiveIsWhole(archive);
    Archive_Close(archive);
    return whole;
}

// The background's three members must unpack into the blocks they hold.
bool BackgroundMembersUnpack(const BattleSystem *system)
{
    ArchiveHandle *archive = Archive_Open(BATTLE_BG_ARCHIVE, BATTLE_HEAP);
    if (archive == nullptr) {
        return false;
    }
    CharacterData *chars = nullptr;
    ScreenBlock *screen = nullptr;
    PaletteBlock *palette = nullptr;
    const u32 tiles = BattleApp_GetBackgroundTilesMember(system);
    // The blocks returned here are what has to be freed. The three pointers set alongside them are
    // only tested for null after that, and must not be followed.
    void *files[3] = {
        Graphics_GetCharDataFromOpenArchive(archive, tiles, MemberCompression(archive, tiles), &chars, BATTLE_HEAP),
        Graphics_GetScreenDataFromOpenArchive(archive, BATTLE_BG_TILEMAP_MEMBER,
            MemberCompression(archive, BATTLE_BG_TILEMAP_MEMBER), &screen, BATTLE_HEAP),
        Graphics_GetPaletteDataFromOpenArchive(archive, BattleApp_GetBackgroundPaletteMember(system), &palette,
            BATTLE_HEAP),
    };
    Archive_Close(archive);
    bool whole = true;
    // Goes through all three even after a failure, because a block that did load still has to be
    // freed.
    for (void *file : files) {
        whole = whole && file != nullptr;
        if (file != nullptr) {
            Heap_Free(file);
        }
    }
    return whole && chars != nullptr && screen != nullptr && palette != nullptr;
}

} // namespace

u32 BattleApp_GetBackgroundTilesMember(const BattleSystem *system)
{
    return BATTLE_BG_TILES_FIRST + system->background;
}

// Three palettes per background, one for each time-of-day class: background 4 in class 2 gives
// BATTLE_BG_PALETTE_FIRST + 14. Backgrounds above 5 keep their own tiles member but borrow the
// palettes of background 0.
u32 BattleApp_GetBackgroundPaletteMember(const BattleSystem *system)
{
    const u32 background = system->background > 5 ? 0 : system->background;
    return BATTLE_BG_PALETTE_FIRST + 3 * background + BattleSystem_GetTimeOfDayClass(system);
}

// The unpacking test comes last, since it reads members of an archive that ArchiveHolds must first
// have found complete. A false here makes BattleApp_InitGraphics run the battle undrawn.
bool BattleApp_HaveScreenArchives(const BattleSystem *system)
{
    if (!ArchiveHolds(BATTLE_BG_ARCHIVE) || !ArchiveHolds(BATTLE_OBJ_ARCHIVE) || !ArchiveHolds(BATTLE_ANIM_ARCHIVE)) {
        return false;
    }
    return BackgroundMembersUnpack(system);
}

// The banks come first, because the images can only be cleared once they are mapped, and the
// clearing comes before anything is loaded into them. Without a bgConfig this stops with banks and
// modes set, but with no layers and no V-blank callback.
void BattleApp_InitBackground(BattleSystem *system)
{
    ClearEffectRegisters();
    ScreenWipe_ResetBrightness(0);
    ScreenWipe_ResetBrightness(1);
    Display_SetVramBanks(&kBattleBanks);
    ClearVramImages();
    Bg_SetGraphicsModes(&kModes);
    if (system->bgConfig == nullptr) {
        return;
    }
    BuildLayers(system);
    BattleMenu_InitBgLayers(system->bgConfig);
    LoadBackground(system);
    Display_EnableBothScreens();
    FinishScreens(system);
}

void BattleApp_FreeBackgroundLayers(BattleSystem *system)
{
    if (system->bgConfig == nullptr) {
        return;
    }
    // Switched off first, so that no layer is on show while its map is being freed.
    Display_ShowMainLayers(DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3, 0);
    for (u32 layer = 1; layer <= kLayers; layer++) {
        Bg_FreeTilemapBuffer(system->bgConfig, layer);
    }
}

// The V-blank callback goes first, since it would otherwise run on a half-freed system. After
// that, users go before what they use: the menu before its layers, the window before its tilemap,
// platforms and trainer pictures before the sprite manager, and the manager before the sprite
// system.
void BattleSystem_FreeGraphics(BattleSystem *system)
{
    VBlank_SetCallback(nullptr, nullptr);
    BattleMenu_DeleteEndButtonTask(system->playbackEndTask);
    system->playbackEndTask = nullptr;
    BattleMenu_Delete(system->bottomScreen);
    system->bottomScreen = nullptr;
    if (system->bgConfig != nullptr) {
        BattleMenu_FreeBgLayers(system->bgConfig);
    }
    BattleSystem_SetWaitIcon(system, nullptr);
    if (system->windows != nullptr) {
        Window_Remove(&system->windows[0]);
    }
    BattleApp_FreeBackgroundLayers(system);
    if (system->spriteSystem != nullptr) {
        if (system->spriteManager != nullptr) {
            for (BattlePlatform &platform : system->platforms) {
                BattlePlatform_Free(&platform);
            }
            // Trainer pictures go with the manager they were made from.
            for (BattlerDisplay *display : system->battlers) {
                if (display != nullptr) {
                    BattleDisplay_FreeTrainerSprite(system, display);
                }
            }
            SpriteSystem_FreeManager(system->spriteSystem, system->spriteManager);
            system->spriteManager = nullptr;
        }
        SpriteSystem_Free(system->spriteSystem);
        system->spriteSystem = nullptr;
    }
    // The queue has no pointer in the system to test, so this flag tells whether there is one to
    // free.
    if (system->vramQueueMade) {
        VramTransfer_Free();
        system->vramQueueMade = false;
    }
    Font_Unload(BATTLE_NUMBER_FONT_SLOT);
}

// Gives up the menu, its layers and the number font, and leaves the main layers alone. Clearing
// bottomScreen matters: BattleSystem_ResumeBottomScreen makes a new menu only when it finds null
// there.
void BattleSystem_SuspendBottomScreen(BattleSystem *system)
{
    BattleMenu_Delete(system->bottomScreen);
    if (system->bgConfig != nullptr) {
        BattleMenu_FreeBgLayers(system->bgConfig);
    }
    system->bottomScreen = nullptr;
    system->vblankFlags |= BATTLE_VBLANK_MENU_LAYOUT;
    Font_Unload(BATTLE_NUMBER_FONT_SLOT);
    BattleSystem_SetDisplayState(system, 3);
}

void BattleSystem_ResumeBottomScreen(BattleSystem *system)
{
    BattleSystem_SetDisplayState(system, 0);
    // The size is in bytes and a colour takes 2, hence the half.
    for (u32 i = 0; i < PaletteRam_GetSubBgSize() / 2; i++) {
        PaletteRam_GetSubBg()[i] = 0;
    }
    // Both handles stay null in an undrawn battle. Otherwise they are kept open until the ball
    // rows, their last user, are made.
    ArchiveHandle *backgrounds = system->undrawn ? nullptr : Archive_Open(BATTLE_BG_ARCHIVE, BATTLE_HEAP);
    ArchiveHandle *objects = system->undrawn ? nullptr : Archive_Open(BATTLE_OBJ_ARCHIVE, BATTLE_HEAP);
    if (system->bottomScreen == nullptr) {
        system->bottomScreen = BattleMenu_New(backgrounds, objects, system,
            BattleSystem_GetTrainerGender(system, system->ownNetId), system->bottomScreenData);
    }
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        Font_Load(BATTLE_NUMBER_FONT_SLOT, BATTLE_HEAP);
    }
    system->vblankFlags |= BATTLE_VBLANK_BATTLE_LAYOUT;
    if (system->bgConfig != nullptr) {
        BattleMenu_InitBgLayers(system->bgConfig);
    }
    Display_ToggleSubLayers(DISPLAY_LAYER_OBJ, 1);
    BattleMenu_LoadGraphics(system->bottomScreen);
    BattleMenu_ShowScreen(backgrounds, objects, system->bottomScreen, BATTLE_MENU_BLANK, 1, nullptr);
    BattleMenu_CreateBallRows(objects, system->bottomScreen);
    for (ArchiveHandle *archive : { backgrounds, objects }) {
        if (archive != nullptr) {
            Archive_Close(archive);
        }
    }
    // These settings belong to the text printer, so whatever another screen left there is
    // replaced.
    TextRender_SetArrowBaseTile(kFrameBaseTile);
    BattleSystem_SetTextOptions(system);
    if (system->spriteSystem != nullptr) {
        SpriteRenderer_SetSubSurfacePosition(SpriteSystem_GetRenderer(system->spriteSystem), 0, kSubSurfaceY);
    }
}

// The window goes first, while its layer still has a tilemap buffer. The bottom screen is not
// touched; it has its own suspend.
void BattleSystem_HideBackground(BattleSystem *system)
{
    if (system->windows != nullptr) {
        Window_Remove(&system->windows[0]);
    }
    Display_ShowMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1, 0);
    if (system->bgConfig != nullptr) {
        for (u32 layer = 1; layer <= kLayers; layer++) {
            Bg_FreeTilemapBuffer(system->bgConfig, layer);
        }
    }
    BattleSystem_HideAllGauges(system);
}

// Expects BattleSystem_HideBackground to have run, since the layers and the window are made anew.
// Unlike BattleApp_InitBackground it neither maps banks nor clears video memory, but raises the
// battle-layout bit for the V-blank. The gauges that were hidden are not shown again here.
void BattleSystem_RestoreBackground(BattleSystem *system)
{
    if (system->bgConfig == nullptr) {
        return;
    }
    ClearEffectRegisters();
    ScreenWipe_ResetBrightness(0);
    ScreenWipe_ResetBrightness(1);
    BuildLayers(system);
    LoadBackground(system);
    FinishScreens(system);
    system->vblankFlags |= BATTLE_VBLANK_BATTLE_LAYOUT;
    BattleApp_AddMessageWindow(system);
    BattleSystem_SetTextOptions(system);
}
