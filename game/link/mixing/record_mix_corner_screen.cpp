// What the record mixing corner shows: archive 86's backgrounds and
// archive 12's sub-screen ground, the title, player list and message box
// with bank 533's texts, the yes/no question, the centre sprite with a
// figure per player, and the V-blank task's palette cycle and pulse.
#include "fs/fs_file.h"
#include "g2d_resource/g2d_records.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_info.h"
#include "game/link/mixing/record_mix_corner.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/frame/system.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/numbers/math_util.h"
#include "game/system/records/game_options.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "gx/gx_load.h"
#include "gx/gx_vram.h"

#include <algorithm>
#include <cstring>

namespace {

// Draws the corner from the state in the shared work. RecordMixScreen_Setup makes the texts,
// layers, windows and sprites, the calls in between change them as the link moves on, and
// RecordMixScreen_Teardown frees them. A null pointer or a zero flag in the work means that part
// was not loaded; the plain fields are still updated then and the drawing is skipped. For players
// the order is RecordMix_RedrawPlayerList, which finds who came or left, then
// RecordMix_UpdatePlayerSprites, which acts on it and marks it done.
constexpr u32 kHeap = RECORD_MIX_HEAP_ID;
constexpr u32 kArchive = RECORD_MIX_ARCHIVE;
constexpr u32 kSubArchive = RECORD_MIX_SUB_ARCHIVE;
constexpr u32 kWindowLayer = 0;
constexpr u32 kBackLayer = 1;
constexpr u32 kSubLayer0 = 4;
constexpr u32 kSubLayer1 = 5;
constexpr u32 kSubBackLayer = 6;
constexpr u16 kMessageFrameTile = 1;
constexpr u8 kMessageFramePalette = 10;
constexpr u16 kStandardFrameTile = 31;
constexpr u8 kStandardFramePalette = 11;
constexpr u8 kFontPalette = 13;
constexpr u32 kMessageLength = 180;
constexpr u32 kTitleLength = 40;
// The low byte matches the fill of the window printed to, 15 for the message box and 0 for title
// and list, so the ground behind the letters blends in. The own row differs from the others in the
// top byte alone, 2 against 1.
constexpr u32 kMessageColours = 1u << 16 | 2u << 8 | 15u;
constexpr u32 kTitleColours = 1u << 16 | 4u << 8 | 0u;
constexpr u32 kRowColours = 1u << 16 | 3u << 8 | 0u;
constexpr u32 kOwnRowColours = 2u << 16 | 3u << 8 | 0u;
constexpr u32 kMessageSpeed = 1;
constexpr u32 kChars = 12;
constexpr u32 kCells = 13;
constexpr u32 kAnims = 14;
constexpr u32 kObjPalettes = 1;
constexpr u32 kFigurePalettesMember = 7;
constexpr u32 kFigureCharsMember = 9;
constexpr s32 kSet = 2;
constexpr u32 kFigureCharOffset = 416;
constexpr u32 kFigurePaletteBase = 7;
constexpr u32 kPulseColour = 5;
constexpr u16 kPulseStep = 10;
constexpr u16 kPulseRed = 29;

const VramBankTemplate kBanks = { GX_VRAM_A, 0, GX_VRAM_C, 0, GX_VRAM_B, 0, GX_VRAM_I, 0, 0, 0 };
const BgGraphicsModes kModes = { 1, 0, 0, 0 };
const SpriteRenderingTemplate kRendering { { 0, 126, 0, 32, 0, 126, 0, 32 } };
const SpriteCharTemplate kCharTemplate { 20, 0x20000, 0x4000, G2D_MAPPING_1D_32K, G2D_MAPPING_1D_32K };
// Room for the four kinds of resource that MakeSprites loads; the other two get none, and
// AddSprite leaves the multi-cell ids at -1.
constexpr u32 kCapacities[SPRITE_RESOURCE_TYPE_COUNT] = { 3, 3, 3, 3, 0, 0 };

struct LayerPlace {
    u8 layer;
    u8 screenBase;
    u8 charBase;
    u8 priority;
    u8 cleared;
};
// Layers 0 and 1 belong to the main screen, 4 to 6 to the sub screen. The two entries that are not
// cleared at setup get a whole tilemap from an archive in LoadGraphics.
constexpr LayerPlace kLayers[] = {
    { kWindowLayer, 31, 0, 0, 1 },
    { kBackLayer, 30, 2, 1, 0 },
    { kSubLayer0, 30, 4, 0, 1 },
    { kSubLayer1, 31, 0, 1, 1 },
    { kSubBackLayer, 27, 2, 2, 0 },
};

struct Place {
    s16 x, y;
};
constexpr Place kCentre { 204, 84 };
// Indexed by net id, clockwise around kCentre from the top: player 0 stands 31 pixels above the
// centre, player 1 to its upper right.
constexpr Place kFigures[RECORD_MIX_PLAYERS] = { { 204, 53 }, { 233, 72 }, { 223, 103 }, { 184, 103 }, { 174, 72 } };

// {frames, palette}, then the end mark.
struct CycleStep {
    u32 frames;
    u32 palette;
};
constexpr CycleStep kCycle[] = { { 8, 2 }, { 8, 3 }, { 8, 4 }, { 24, 0 }, { 0, 255 } };
constexpr u32 kCycleSteps = 4;

// The tests run from archive to member to size, so the count is asked only of an archive that
// exists and the size only of a member in range. A member under 8 bytes counts as absent.
bool Readable(u32 archive, u32 member)
{
    return Archive_Exists(archive) && member < Archive_GetMemberCountById(archive)
        && Archive_GetMemberSizeById(archive, member) >= 8;
}

// An LZ77 file for the console's own decompressor begins with the byte 0x10, so one byte tells
// whether to unpack. The byte starts at 0, so a read that fills nothing counts as not compressed.
int Compression(u32 archive, u32 member)
{
    u8 first = 0;
    Archive_ReadMemberPartById(&first, archive, member, 0, 1);
    return first == 0x10 ? 1 : 0;
}

// Tiles and tilemap are tested apart, so one that is absent does not keep the other from loading.
void LoadLayer(BgConfig *config, u32 archive, u32 layer, u32 tiles, u32 tilemap)
{
    if (Readable(archive, tiles)) {
        Graphics_LoadBgTiles(archive, tiles, config, layer, 0, 0, Compression(archive, tiles), kHeap);
    }
    if (Readable(archive, tilemap)) {
        Graphics_LoadBgTilemap(archive, tilemap, config, layer, 0, 0, Compression(archive, tilemap), kHeap);
    }
}

void LoadObjPalettes(RecordMixWork *work)
{
    if (!Readable(kArchive, kObjPalettes)) {
        return;
    }
    PaletteBlock *block = nullptr;
    void *file = Graphics_GetPaletteData(kArchive, kObjPalettes, &block, kHeap);
    if (file != nullptr && block != nullptr && block->colors != nullptr) {
        // The copy is cut to the room in the work, and it has to be made before the file is freed
        // because the block comes out of that file.
        const u32 bytes = std::min<u32>(block->size, sizeof(work->objPalettes));
        std::memcpy(work->objPalettes, block->colors, bytes);
        work->objPalettesLoaded = 1;
    }
    if (file != nullptr) {
        Heap_Free(file);
    }
}

void LoadFigures(RecordMixWork *work)
{
    if (!Readable(kArchive, kFigureCharsMember) || !Readable(kArchive, kFigurePalettesMember)) {
        return;
    }
    CharacterData *chars = nullptr;
    PaletteBlock *palettes = nullptr;
    void *charFile = Graphics_GetCharData(kArchive, kFigureCharsMember, Compression(kArchive, kFigureCharsMember),
        &chars, kHeap);
    void *paletteFile = Graphics_GetPaletteData(kArchive, kFigurePalettesMember, &palettes, kHeap);
    if (charFile != nullptr && chars != nullptr && chars->data != nullptr && paletteFile != nullptr
        && palettes != nullptr && palettes->colors != nullptr) {
        constexpr u32 kCharBytes = RECORD_MIX_FIGURES * RECORD_MIX_FIGURE_CHARS;
        constexpr u32 kPaletteBytes = RECORD_MIX_FIGURES * 32;
        // Both buffers are needed to show a figure, so the code that uses them tests both
        // pointers. If only one allocation succeeds, it stays in the work and Teardown frees it.
        work->figureChars = static_cast<u8 *>(Heap_AllocFromHead(kHeap, kCharBytes));
        work->figurePalettes = static_cast<u8 *>(Heap_AllocFromHead(kHeap, kPaletteBytes));
        if (work->figureChars != nullptr && work->figurePalettes != nullptr) {
            // Cleared first because the members may be shorter than the buffers: whatever the copy
            // does not reach stays zero, and std::min stops a longer member at the buffer's end.
            std::memset(work->figureChars, 0, kCharBytes);
            std::memset(work->figurePalettes, 0, kPaletteBytes);
            std::memcpy(work->figureChars, chars->data, std::min(chars->size, kCharBytes));
            std::memcpy(work->figurePalettes, palettes->colors, std::min(palettes->size, kPaletteBytes));
        }
    }
    if (charFile != nullptr) {
        Heap_Free(charFile);
    }
    if (paletteFile != nullptr) {
        Heap_Free(paletteFile);
    }
}

void LoadGraphics(RecordMixWork *work)
{
    BgConfig *config = work->bgConfig;
    // This fills all 512 bytes, 16 palettes of 32, so it must come before the font and frame
    // palettes. Loaded later it would overwrite 10, 11 and 13; the font's begins at byte 13 * 32 =
    // 416.
    if (Readable(kArchive, 0)) {
        Graphics_LoadPalette(kArchive, 0, GRAPHICS_PALETTE_MAIN_BG, 0, 512, kHeap);
    }
    LoadLayer(config, kArchive, kBackLayer, 2, 3);
    LoadLayer(config, kSubArchive, kSubBackLayer, 10, 11);
    if (Readable(kSubArchive, 12)) {
        Graphics_LoadPalette(kSubArchive, 12, GRAPHICS_PALETTE_SUB_BG, 0, 32, kHeap);
    }
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, kFontPalette * 32, kHeap);
        Font_LoadPaletteA(GRAPHICS_PALETTE_SUB_BG, kFontPalette * 32, kHeap);
        // Text drawing is tied to this flag: without the font's palette, the title, the list and
        // the message box are drawn empty.
        work->fontPalette = 1;
    }
    if (Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        const Options *options
            = work->args != nullptr ? static_cast<const Options *>(work->args->options) : nullptr;
        // Only the message box follows the player's chosen frame, with style 0 when there are no
        // options; the standard frame is loaded with 0 in any case.
        const u8 style = options != nullptr ? static_cast<u8>(Options_GetFrame(options)) : 0;
        WindowFrame_LoadMessageBoxGraphics(config, kWindowLayer, kMessageFrameTile, kMessageFramePalette, style, kHeap);
        WindowFrame_LoadGraphics(config, kWindowLayer, kStandardFrameTile, kStandardFramePalette, 0, kHeap);
    }
}

// Asked before anything is allocated, so that with a member absent the sprite handles simply stay
// null, which the functions that set animation and visibility test for.
bool SpritesReadable()
{
    if (!FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH)) {
        return false;
    }
    for (u32 member : { kChars, kObjPalettes, kCells, kAnims }) {
        if (!Readable(kArchive, member)) {
            return false;
        }
    }
    return true;
}

// Frees from the inside out: sprites, then their manager, then the system that both calls need.
// Each pointer is cleared, so Teardown may call this again after MakeSprites has given up.
void FreeSprites(RecordMixWork *work)
{
    if (work->spriteSystem == nullptr) {
        return;
    }
    for (SpriteHandle *&handle : work->sprites) {
        if (handle != nullptr) {
            SpriteHandle_Delete(handle);
            handle = nullptr;
        }
    }
    if (work->spriteManager != nullptr) {
        SpriteSystem_FreeManager(work->spriteSystem, work->spriteManager);
        work->spriteManager = nullptr;
    }
    SpriteSystem_Free(work->spriteSystem);
    work->spriteSystem = nullptr;
}

SpriteHandle *AddSprite(RecordMixWork *work, Place place, u32 animation)
{
    SpriteHandleTemplate t {};
    t.x = place.x;
    t.y = place.y;
    t.sequence = static_cast<u16>(animation);
    t.screen = SPRITE_SCREEN_MAIN;
    // Every resource was loaded under the one id kSet, so all slots get it first and the two
    // multi-cell slots, which have nothing loaded, are then set to -1.
    for (s32 &id : t.resourceIds) {
        id = kSet;
    }
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_BANK] = -1;
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_ANIM_BANK] = -1;
    SpriteHandle *handle = SpriteSystem_AddSprite(work->spriteSystem, work->spriteManager, &t);
    // A handle can come back without a sprite inside. It is deleted here so that callers have a
    // single test, for null.
    if (handle != nullptr && handle->sprite == nullptr) {
        SpriteHandle_Delete(handle);
        return nullptr;
    }
    if (handle != nullptr) {
        SpriteHandle_SetAutoAnimate(handle, 1);
        // The animation is set only if the loaded bank has it; otherwise the sprite keeps what the
        // template gave it.
        if (animation < SpriteHandle_GetAnimationCount(handle)) {
            SpriteHandle_SetAnimation(handle, animation);
        }
    }
    return handle;
}

void MakeSprites(RecordMixWork *work)
{
    if (!SpritesReadable()) {
        return;
    }
    work->spriteSystem = SpriteSystem_New(kHeap);
    if (work->spriteSystem == nullptr) {
        return;
    }
    SpriteSystem_InitRendering(work->spriteSystem, &kRendering, &kCharTemplate, 32);
    work->spriteManager = SpriteSystem_NewManager(work->spriteSystem);
    SpriteSystem *system = work->spriteSystem;
    SpriteManager *manager = work->spriteManager;
    // The steps run in this order and stop at the first failure, whereupon FreeSprites undoes
    // whatever was made. The palette load reports failure as a negative number, unlike its
    // neighbours, hence the separate comparison.
    if (manager == nullptr || SpriteSystem_InitSpriteList(system, manager, 30) == 0
        || !SpriteSystem_InitResources(system, manager, kCapacities)
        || !SpriteSystem_LoadChars(system, manager, kArchive, kChars, Compression(kArchive, kChars),
            SPRITE_SCREEN_MAIN, kSet)
        || SpriteSystem_LoadPalette(system, manager, kArchive, kObjPalettes, 0, RECORD_MIX_OBJ_PALETTES,
               SPRITE_SCREEN_MAIN, kSet)
            < 0
        || !SpriteSystem_LoadCellBank(system, manager, kArchive, kCells, Compression(kArchive, kCells), kSet)
        || !SpriteSystem_LoadCellAnimBank(system, manager, kArchive, kAnims, Compression(kArchive, kAnims), kSet)) {
        FreeSprites(work);
        return;
    }
    // Positions are in fixed point with 4096 to the pixel, so the sub screen's surface starts 256
    // pixels down, clear of the main screen's 192 lines.
    SpriteRenderer_SetSubSurfacePosition(SpriteSystem_GetRenderer(system), 0, 256 * 4096);
    work->sprites[0] = AddSprite(work, kCentre, 0);
    for (u32 n = 0; n < RECORD_MIX_PLAYERS; n++) {
        // Sprite 0 is the centre, so player n is always sprite n + 1. The figures start hidden and
        // are shown by RecordMix_UpdatePlayerSprites once a player has appeared.
        work->sprites[n + 1] = AddSprite(work, kFigures[n], 2 * n + 25);
        if (work->sprites[n + 1] != nullptr) {
            SpriteHandle_SetDrawFlag(work->sprites[n + 1], 0);
        }
    }
}

// The string is a new one that the caller must free; null means that the bank was not loaded.
String *Text(const RecordMixWork *work, u32 entry)
{
    return work->texts != nullptr ? MessageLoader_GetNewString(work->texts, entry) : nullptr;
}

void AddWindows(RecordMixWork *work)
{
    BgConfig *config = work->bgConfig;
    // The last argument is the window's first tile, and the ranges must not overlap. The message
    // box takes 27 * 4 = 108 tiles, 40 to 147; the title 52, 148 to 199; the list 176, 200 to 375;
    // the yes/no question then begins at 376. Below 40 lie the frames, from tiles 1 and 31. A
    // window that grows pushes the later ones along.
    Window_Add(config, &work->titleWindow, kWindowLayer, 3, 1, 26, 2, 15, 148);
    Window_Add(config, &work->listWindow, kWindowLayer, 2, 6, 16, 11, 15, 200);
    Window_Add(config, &work->messageWindow, kWindowLayer, 2, 19, 27, 4, kFontPalette, 40);
    Window_FillColor(&work->messageWindow, 15);
    Window_FillColor(&work->listWindow, 0);
    Window_PutAndCopy(&work->listWindow);
}

void PrintTitle(RecordMixWork *work)
{
    if (work->bgConfig == nullptr || work->title == nullptr) {
        return;
    }
    Window *window = &work->titleWindow;
    Window_FillColor(window, 0);
    if (work->fontPalette != 0) {
        // Centred in the window's 26 * 8 = 208 pixels: a text 100 wide starts at (208 - 100) / 2 =
        // 54. A text wider than the window starts at 0 instead of at a negative place.
        const s32 width = Font_GetStringWidth(1, work->title, 0);
        const u32 x = static_cast<u32>(std::max<s32>(0, (208 - width) / 2));
        TextPrinter_AddWithColors(window, 1, work->title, x, 1, TEXT_PRINTER_INSTANT_NO_COPY, kTitleColours, nullptr);
    }
    Window_PutAndCopy(window);
}

// Keeps a copy that outlives the profile, for RecordMix_SetSlotName to use after the player has
// gone. The end mark may land at index RECORD_MIX_NAME_CHARS, so each row needs one place more
// than that.
void KeepName(RecordMixWork *work, u32 n, const TrainerInfo *profile)
{
    const u16 *chars = TrainerInfo_GetNameChars(profile);
    u32 i = 0;
    for (; i < RECORD_MIX_NAME_CHARS && chars[i] != CHAR_END; i++) {
        work->knownNames[n][i] = chars[i];
    }
    work->knownNames[n][i] = CHAR_END;
}

void DrawList(RecordMixWork *work)
{
    Window *window = &work->listWindow;
    Window_FillColor(window, 0);
    const u32 own = Comm_GetCurrentNetId();
    String *row = Text(work, RECORD_MIX_MSG_ROW);
    String *formatted = String_New(kMessageLength + 1, kHeap);
    // Rows are tied to net ids, so an absent player leaves a gap and the others do not move up.
    for (u32 n = 0; n < RECORD_MIX_PLAYERS && work->fontPalette != 0; n++) {
        const TrainerInfo *profile = work->profiles[n][0];
        if (profile == nullptr) {
            continue;
        }
        const u32 colours = n == own ? kOwnRowColours : kRowColours;
        // Rows are 18 pixels apart: player 4 is at 18 * 4 + 1 = 73, inside the window's 11 * 8 =
        // 88.
        const u32 y = 18 * n + 1;
        if (work->names[n] != nullptr) {
            TrainerInfo_CopyNameToString(profile, work->names[n]);
            TextPrinter_AddWithColors(window, 0, work->names[n], 5, y, TEXT_PRINTER_INSTANT_NO_COPY, colours, nullptr);
        }
        if (row != nullptr && formatted != nullptr && work->stringTemplate != nullptr) {
            // Only the low 16 bits are shown, padded to five digits: 0x00051234 gives 0x1234,
            // printed as 04660. This writes slot 0 of the shared template, the same slot
            // RecordMix_SetSlotName uses, so a name has to be set after the list is drawn and
            // before its message is shown.
            StringTemplate_SetNumber(work->stringTemplate, 0, static_cast<s32>(TrainerInfo_GetPublicId(profile) & 0xFFFF),
                5, NUMBER_FILL_ZEROS, 1);
            StringTemplate_Format(work->stringTemplate, formatted, row);
            TextPrinter_AddWithColors(window, 0, formatted, 70, y, TEXT_PRINTER_INSTANT_NO_COPY, colours, nullptr);
        }
    }
    if (row != nullptr) {
        String_Free(row);
    }
    if (formatted != nullptr) {
        String_Free(formatted);
    }
    // The prints above do not copy to VRAM themselves; this one call uploads the whole list.
    Window_PutAndCopy(window);
}

} // namespace

// Expects a cleared work, since the early returns leave bgConfig and the sprite pointers as they
// were and the other functions read null as absent. Texts, names and figures come before the first
// return, so they exist even when the backgrounds do not.
void RecordMixScreen_Setup(RecordMixWork *work)
{
    work->printer = RECORD_MIX_NO_PRINTER;
    work->lastMessage = 0xFF;
    work->titleMessage = RECORD_MIX_MSG_TITLE;
    work->stringTemplate = StringTemplate_New(kHeap);
    if (Archive_Exists(ARCHIVE_ID_MESSAGES)) {
        work->texts = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, RECORD_MIX_TEXT_BANK, kHeap);
    }
    for (String *&name : work->names) {
        name = String_New(RECORD_MIX_NAME_CHARS + 1, kHeap);
    }
    work->message = String_New(kMessageLength + 1, kHeap);
    work->title = Text(work, RECORD_MIX_MSG_TITLE);
    LoadObjPalettes(work);
    LoadFigures(work);
    for (u32 n = 0; n < RECORD_MIX_PLAYERS; n++) {
        // The same numbers MakeSprites uses, written here so that the work holds them even when no
        // sprites could be made.
        work->animations[n + 1] = 2 * n + 25;
    }
    if (!Archive_Exists(kArchive)) {
        return;
    }
    Display_ResetMainLayers();
    Display_ResetSubLayers();
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    work->bgConfig = Bg_NewConfig(kHeap);
    if (work->bgConfig == nullptr) {
        return;
    }
    for (const LayerPlace &place : kLayers) {
        BgTemplate t {};
        // 32 by 32 tilemap entries of 2 bytes each make 0x800.
        t.bufferSize = 0x800;
        t.screenSize = BG_SCREEN_SIZE_32x32;
        t.screenBase = place.screenBase;
        t.charBase = place.charBase;
        t.priority = place.priority;
        Bg_InitLayer(work->bgConfig, place.layer, &t, BG_TYPE_TEXT);
        if (place.cleared != 0) {
            Bg_ClearTilemap(work->bgConfig, place.layer);
        }
    }
    // Blanks the first 32 bytes of tiles, one tile of 16 colours, so that the cleared tilemaps of
    // these layers point at an empty tile.
    for (u32 layer : { kWindowLayer, kSubLayer0 }) {
        Bg_ClearTilesRange(layer, 32, 0, kHeap);
    }
    LoadGraphics(work);
    // The transfer queue may already be running for somebody else. Only a queue started here is
    // marked as owned, and Teardown frees no other.
    if (!VramTransfer_Exists()) {
        VramTransfer_Init(20, kHeap);
        work->ownsTransfers = 1;
    }
    MakeSprites(work);
    AddWindows(work);
    PrintTitle(work);
    for (const LayerPlace &place : kLayers) {
        Bg_CopyTilemapToVram(work->bgConfig, place.layer);
    }
    Display_SetMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_OBJ);
    // Of the sub screen's three layers only kSubBackLayer is switched on; the two cleared ones
    // stay hidden.
    Display_SetSubLayers(DISPLAY_LAYER_BG2 | DISPLAY_LAYER_OBJ);
    // Installed last, when the transfer queue and the layers it works on are ready. The copies
    // wait for V-blank because VRAM and OAM should not change while the picture is being drawn.
    VBlank_SetCallback(
        [](void *data) {
            auto *w = static_cast<RecordMixWork *>(data);
            VramTransfer_RunAll();
            SpriteSystem_TransferOam();
            if (w->bgConfig != nullptr) {
                Bg_RunScheduledUpdates(w->bgConfig);
            }
        },
        work);
}

// The id is cleared even if the printer had already finished, because a finished printer's id may
// be given to another text and must not be removed by mistake later.
void RecordMix_StopPrinter(RecordMixWork *work)
{
    if (work->printer != RECORD_MIX_NO_PRINTER && TextPrinter_IsActive(static_cast<u8>(work->printer)) != 0) {
        TextPrinter_Remove(static_cast<u8>(work->printer));
    }
    work->printer = RECORD_MIX_NO_PRINTER;
}

void RecordMix_ShowMessage(RecordMixWork *work, u32 entry, bool instant)
{
    // Noted before the test for graphics, so the work tells which message is current even when
    // nothing can be drawn.
    work->lastMessage = static_cast<u8>(entry);
    if (work->bgConfig == nullptr || work->message == nullptr) {
        return;
    }
    // The old printer must go before the box is refilled, or it would go on writing the previous
    // text over the new one.
    RecordMix_StopPrinter(work);
    Window *box = &work->messageWindow;
    Window_FillColor(box, 15);
    WindowFrame_DrawMessageBox(box, 0, kMessageFrameTile, kMessageFramePalette);
    if (String *raw = Text(work, entry); raw != nullptr) {
        // Slots are filled in at this point, so names and numbers must be set in the template
        // before the call; a later change does not reach a message already shown.
        StringTemplate_Format(work->stringTemplate, work->message, raw);
        String_Free(raw);
        if (work->fontPalette != 0) {
            const u8 printer = TextPrinter_AddWithColors(box, 1, work->message, 0, 0,
                instant ? TEXT_PRINTER_INSTANT : kMessageSpeed, kMessageColours, nullptr);
            // An instant text is complete on return and leaves no printer to wait for, so
            // RecordMix_IsPrinted is true at once.
            work->printer = instant ? RECORD_MIX_NO_PRINTER : printer;
        }
    }
    Window_ScheduleCopyToVram(box);
}

// Also true when no message was ever printed, so a caller waiting on it cannot hang for want of
// graphics.
bool RecordMix_IsPrinted(const RecordMixWork *work)
{
    return work->printer == RECORD_MIX_NO_PRINTER || TextPrinter_IsActive(static_cast<u8>(work->printer)) == 0;
}

void RecordMix_ClearMessage(RecordMixWork *work)
{
    RecordMix_StopPrinter(work);
    work->lastMessage = 0xFF;
    if (work->bgConfig == nullptr) {
        return;
    }
    Window *box = &work->messageWindow;
    WindowFrame_ClearMessageBox(box, 1);
    Window_ClearTilemap(box);
    Bg_ScheduleTilemapCopy(work->bgConfig, kWindowLayer);
}

// The old title is freed only once the new text is in hand. If the entry cannot be loaded, the old
// words stay on screen, although titleMessage already holds the new number.
void RecordMix_SetTitle(RecordMixWork *work, u32 entry)
{
    work->titleMessage = static_cast<u8>(entry);
    if (String *text = Text(work, entry); text != nullptr) {
        if (work->title != nullptr) {
            String_Free(work->title);
        }
        work->title = text;
    }
    PrintTitle(work);
}

void RecordMix_OpenYesNo(RecordMixWork *work)
{
    // Closing first frees a question that is still open, so its pointer is not lost when the new
    // one is stored.
    RecordMix_CloseYesNo(work);
    work->yesNoOpen = 1;
    work->yesNoCursor = 0;
    if (work->bgConfig != nullptr && Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        // Columns 23 to 29 and rows 13 to 16, which leaves room for a frame above the message box
        // at row 19.
        const WindowTemplate place { static_cast<u8>(kWindowLayer), 23, 13, 7, 4, kFontPalette, 376 };
        work->yesNo = ChoiceMenu_NewYesNo(work->bgConfig, &place, kStandardFrameTile, kStandardFramePalette, kHeap);
    }
}

// Call once a frame while the question is open. It returns 0 for no answer yet, 1 for yes and 2
// for no or cancel. The answer is given once: the question is closed with it, and the next call
// returns 0.
u32 RecordMix_StepYesNo(RecordMixWork *work)
{
    if (work->yesNoOpen == 0) {
        return 0;
    }
    if (work->yesNo != nullptr) {
        const intptr_t result = ChoiceMenu_ProcessYesNo(work->yesNo, kHeap);
        if (result == MENU_NOTHING_CHOSEN) {
            return 0;
        }
        // The question freed itself.
        work->yesNo = nullptr;
        work->yesNoOpen = 0;
        return result == 0 ? 1 : 2;
    }
    // Without its window the question still answers by its keys.
    const u32 keys = Input_GetState()->newKeys;
    // With two choices, up and down do the same: the cursor flips between 0 and 1. Both keys in
    // one frame flip it once, and an A in that same frame answers for the new place.
    if ((keys & INPUT_KEY_UP) != 0 || (keys & INPUT_KEY_DOWN) != 0) {
        work->yesNoCursor ^= 1;
        Sound_PlayEffect(CHOICE_MENU_SOUND_EFFECT);
    }
    u32 answer = 0;
    if ((keys & INPUT_KEY_A) != 0) {
        answer = work->yesNoCursor == 0 ? 1 : 2;
    } else if ((keys & INPUT_KEY_B) != 0) {
        answer = 2;
    }
    if (answer != 0) {
        Sound_PlayEffect(CHOICE_MENU_SOUND_EFFECT);
        work->yesNoOpen = 0;
    }
    return answer;
}

void RecordMix_CloseYesNo(RecordMixWork *work)
{
    if (work->yesNo != nullptr) {
        ChoiceMenu_FreeYesNo(work->yesNo, kHeap);
        work->yesNo = nullptr;
    }
    work->yesNoOpen = 0;
}

void RecordMix_RedrawPlayerList(RecordMixWork *work)
{
    bool changed = false;
    for (u32 n = 0; n < RECORD_MIX_PLAYERS; n++) {
        // Current values move to index 1 before index 0 is refreshed, so each call compares with
        // the one before it. Calling twice in a frame would make the second comparison find no
        // change.
        work->profiles[n][1] = work->profiles[n][0];
        work->marks[n][1] = work->marks[n][0];
        const TrainerInfo *profile = CommInfo_GetPlayerProfile(n);
        work->profiles[n][0] = profile;
        // An empty slot gets the mark { 0, 0 }, so present tells it apart from a trainer whose id
        // happens to be 0.
        work->marks[n][0] = profile != nullptr ? RecordMixTrainerMark { TrainerInfo_GetId(profile), 1 }
                                               : RecordMixTrainerMark { 0, 0 };
        if (profile != nullptr) {
            KeepName(work, n, profile);
        }
        if (work->profiles[n][0] != work->profiles[n][1]) {
            work->display[n] = profile != nullptr ? RECORD_MIX_DISPLAY_APPEARED : RECORD_MIX_DISPLAY_LEFT;
            // The pointer is compared first. The marks then catch a slot whose pointer is the same
            // while its trainer id is not, and that player counts as newly appeared. Without any
            // change, display keeps its state and the list is not redrawn.
            changed = true;
        } else if (work->marks[n][0].trainerId != work->marks[n][1].trainerId
            || work->marks[n][0].present != work->marks[n][1].present) {
            work->display[n] = work->marks[n][0].present != 0 ? RECORD_MIX_DISPLAY_APPEARED : RECORD_MIX_DISPLAY_LEFT;
            changed = true;
        }
    }
    if (changed && work->bgConfig != nullptr) {
        DrawList(work);
    }
}

// The number is kept in the work even if there is no sprite, or if the bank lacks that animation;
// in the latter case the sprite goes on with its old one.
void RecordMix_SetSpriteAnimation(RecordMixWork *work, u32 sprite, u32 animation)
{
    if (sprite >= RECORD_MIX_SPRITES) {
        return;
    }
    work->animations[sprite] = animation;
    SpriteHandle *handle = work->sprites[sprite];
    if (handle != nullptr && animation < SpriteHandle_GetAnimationCount(handle)) {
        SpriteHandle_SetAnimation(handle, animation);
    }
}

void RecordMix_SetSpriteShown(RecordMixWork *work, u32 sprite, bool shown)
{
    if (sprite < RECORD_MIX_SPRITES && work->sprites[sprite] != nullptr) {
        SpriteHandle_SetDrawFlag(work->sprites[sprite], shown ? 1 : 0);
    }
}

// Takes up the states that RecordMix_RedrawPlayerList left: APPEARED becomes SHOWN and LEFT
// becomes NONE, so each change is handled once. However many players appear in one call, the sound
// plays a single time.
void RecordMix_UpdatePlayerSprites(RecordMixWork *work)
{
    const u32 own = Comm_GetCurrentNetId();
    bool appeared = false;
    for (u32 n = 0; n < RECORD_MIX_PLAYERS; n++) {
        const TrainerInfo *profile = work->profiles[n][0];
        const u32 gender = profile != nullptr ? (TrainerInfo_GetGender(profile) != 0 ? 1 : 0) : 0;
        if (work->display[n] == RECORD_MIX_DISPLAY_APPEARED) {
            if (n == own) {
                // The own figure has animations by gender, 38 or 40. The others go by net id, 2 *
                // n + 27 on arrival and one more on leaving: player 2 gets 31, then 32.
                RecordMix_SetSpriteAnimation(work, n + 1, 2 * gender + 38);
            } else {
                if (profile != nullptr && work->figureChars != nullptr && work->figurePalettes != nullptr) {
                    // The buffers hold RECORD_MIX_FIGURES figures one after another, so the index
                    // has to stay below that number.
                    const u32 index = RecordMix_FigureIndex(gender, TrainerInfo_GetAppearance(profile));
                    // Each net id has its own place in VRAM, so two players with the same figure
                    // do not disturb each other. Player 2's palette goes to 7 + 2 = 9, byte 288,
                    // and the explicit palette set below must name that same number.
                    GX_LoadMainObjChar(work->figureChars + index * RECORD_MIX_FIGURE_CHARS,
                        kFigureCharOffset + RECORD_MIX_FIGURE_CHARS * n, RECORD_MIX_FIGURE_CHARS);
                    GX_LoadMainObjPalette(work->figurePalettes + index * 32, (kFigurePaletteBase + n) * 32, 32);
                }
                RecordMix_SetSpriteAnimation(work, n + 1, 2 * n + 27);
                if (work->sprites[n + 1] != nullptr) {
                    SpriteHandle_SetExplicitPalette(work->sprites[n + 1], kFigurePaletteBase + n);
                }
            }
            RecordMix_SetSpriteShown(work, n + 1, true);
            work->display[n] = RECORD_MIX_DISPLAY_SHOWN;
            appeared = true;
        } else if (work->display[n] == RECORD_MIX_DISPLAY_LEFT) {
            RecordMix_SetSpriteAnimation(work, n + 1, n == own ? 2 * gender + 39 : 2 * n + 28);
            work->display[n] = RECORD_MIX_DISPLAY_NONE;
        }
    }
    if (appeared) {
        Sound_PlayEffect(RECORD_MIX_SE_APPEARED);
    }
}

// Fills slot 0 for the next RecordMix_ShowMessage. The live profile is preferred, and its name is
// stored on the way for the case where it is gone next time.
void RecordMix_SetSlotName(RecordMixWork *work, u32 netId)
{
    if (work->stringTemplate == nullptr || netId >= RECORD_MIX_PLAYERS) {
        return;
    }
    if (const TrainerInfo *profile = CommInfo_GetPlayerProfile(netId); profile != nullptr) {
        KeepName(work, netId, profile);
        StringTemplate_SetPlayerName(work->stringTemplate, 0, profile);
        return;
    }
    // A player already gone: the name it had.
    String *name = String_New(RECORD_MIX_NAME_CHARS + 1, kHeap);
    if (name != nullptr) {
        String_CopyCharsN(name, work->knownNames[netId], RECORD_MIX_NAME_CHARS + 1);
        StringTemplate_SetSlot(work->stringTemplate, 0, name, nullptr);
        String_Free(name);
    }
}

void RecordMixScreen_Update(RecordMixWork *work)
{
    if (work->spriteManager != nullptr) {
        SpriteSystem_UpdateSprites(work->spriteManager);
    }
}

void RecordMix_PaletteTask(SysTask *, void *data)
{
    auto *work = static_cast<RecordMixWork *>(data);
    if (work == nullptr || work->cycle.active == 0) {
        return;
    }
    RecordMixPaletteCycle &cycle = work->cycle;
    // Keeps the index off the end mark and within the table, whatever value the step starts with.
    if (cycle.step >= kCycleSteps) {
        cycle.step = 0;
    }
    // The test comes before the count and is a strict one, so a step of 8 lasts 10 calls: nine
    // raise frames to 9, and the tenth moves on. The step of 24 lasts 26, and the full round 10 +
    // 10 + 10 + 26 = 56 calls.
    if (cycle.frames > kCycle[cycle.step].frames) {
        cycle.frames = 0;
        cycle.step++;
        // 255 marks the end and is no palette; going back to step 0 before the palette is read
        // keeps it from being used as an index.
        if (kCycle[cycle.step].palette == 255) {
            cycle.step = 0;
        }
        const u32 palette = kCycle[cycle.step].palette;
        work->lastCycledPalette = static_cast<s32>(palette);
        if (work->objPalettesLoaded != 0) {
            GX_LoadMainObjPalette(work->objPalettes[palette], 0, 32);
        }
    } else {
        cycle.frames++;
    }
    work->pulseAngle = static_cast<u16>(work->pulseAngle + kPulseStep);
    // 360 itself is still used and 370 becomes 0, so a pulse takes 37 calls.
    if (work->pulseAngle > 360) {
        work->pulseAngle = 0;
    }
    // The sine is scaled so that 4096 is one, which makes green swing between 5 and 25 around 15
    // and fit its 5 bits. At 90 degrees it is 25, and the colour 25 << 5 | 29 = 829; at 270 it is
    // 5, and the colour 189.
    const s32 green = Math_SinDegrees(work->pulseAngle) * 10 / 4096 + 15;
    const u16 colour = static_cast<u16>(green << 5 | kPulseRed);
    // Must follow the cycle's load, which rewrites all of palette 0 and with it this colour.
    // Offsets are in bytes, 2 to a colour: 10 is colour 5 of palette 0, and 42 is colour 5 of
    // palette 1.
    GX_LoadMainObjPalette(&colour, kPulseColour * 2, 2);
    GX_LoadMainObjPalette(&colour, (16 + kPulseColour) * 2, 2);
}

void RecordMixScreen_Teardown(RecordMixWork *work)
{
    // The printer goes first because it writes into the message window, which is removed further
    // down.
    RecordMix_StopPrinter(work);
    FreeSprites(work);
    if (work->ownsTransfers != 0) {
        VramTransfer_Free();
        work->ownsTransfers = 0;
    }
    // Takes the pointer by reference so that it can clear it; a string that was never made is
    // passed over, and a second Teardown frees nothing twice.
    auto drop = [](String *&string) {
        if (string != nullptr) {
            String_Free(string);
            string = nullptr;
        }
    };
    for (String *&name : work->names) {
        drop(name);
    }
    drop(work->message);
    drop(work->title);
    if (work->texts != nullptr) {
        MessageLoader_Free(work->texts);
        work->texts = nullptr;
    }
    if (work->stringTemplate != nullptr) {
        StringTemplate_Free(work->stringTemplate);
        work->stringTemplate = nullptr;
    }
    if (work->figureChars != nullptr) {
        Heap_Free(work->figureChars);
        work->figureChars = nullptr;
    }
    if (work->figurePalettes != nullptr) {
        Heap_Free(work->figurePalettes);
        work->figurePalettes = nullptr;
    }
    // Without a config, Setup made no layers or windows, so the display is left as it is.
    if (work->bgConfig == nullptr) {
        return;
    }
    // Windows and tilemap buffers hang on the config and must go before it is freed.
    for (Window *window : { &work->titleWindow, &work->listWindow, &work->messageWindow }) {
        if (Window_IsInUse(window)) {
            Window_Remove(window);
        }
    }
    // These must be the same layers as in kLayers; one added there needs its buffer freed here
    // too.
    for (u32 layer : { 6u, 5u, 4u, 1u, 0u }) {
        Bg_FreeTilemapBuffer(work->bgConfig, layer);
    }
    Heap_Free(work->bgConfig);
    work->bgConfig = nullptr;
    Display_ResetMainLayers();
    Display_WriteSubLayerBits(0);
}
