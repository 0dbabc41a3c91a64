// The treat case's display: six layers over both screens from archive 83,
// 13 windows, the sprites of its resource lists (list cursor, arrows,
// flavour marks, six tabs) and the treat picture.
#include "game/treats/treat_case_internal.h"

#include "fs/fs_file.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/files/archive.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/frame/system.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "game/system/records/game_options.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "game/treats/treat_pictures.h"
#include "gx/gx_vram.h"
#include "os/os_irq.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kArchive = TREAT_CASE_ARCHIVE;
constexpr u32 kStringLength = 64;
constexpr u32 kMessageLength = 128;
constexpr u8 kFrameLayer = 1;
constexpr u16 kStandardFrameTile = 31;
constexpr u8 kStandardFramePalette = 15;
// Both frames load into the tile block that layers 1 and 2 share, from tiles 1 and 31. They have
// to end before tile 40, where the first window's tiles begin.
constexpr u16 kMessageFrameTile = 1;
constexpr u8 kMessageFramePalette = 14;
constexpr u32 kLabelFont = 2;
constexpr u32 kMessageFont = 1;
// Packed as text colour, shadow colour and background. The background must equal the fill colour
// of the window printed on, or each letter sits in a visible box: 0 for title, number and flavour,
// 15 for the message, 1 for the tab labels.
constexpr u32 kTextColours = 1u << 16 | 2u << 8 | 0u;
constexpr u32 kMessageColours = 1u << 16 | 2u << 8 | 15u;
constexpr u32 kLabelColours = 2u << 16 | 3u << 8 | 1u;
constexpr u32 kEntryTitle = 0;
constexpr u32 kEntryNumber = 4;
// The tab labels take entries 11 to 16 and the flavour names start right after at 17, both in
// index order, so a new tab label would push the flavours up.
constexpr u32 kEntryFirstLabel = 11;
constexpr u32 kEntryFirstFlavour = 17;
constexpr u32 kNumberMax = 99;
// One pixel in fixed point with 12 fractional bits.
constexpr s32 kPixel = 4096;
// One cursor, two arrows, five marks and six tabs. The treat picture comes from its own picture
// set and is not counted here.
constexpr u32 kSprites = 14;
constexpr s32 kListCursorPalette = 9;

const VramBankTemplate kBanks = { GX_VRAM_A, 0, GX_VRAM_C, 0, GX_VRAM_E, 0, GX_VRAM_I, 0, 0, 0 };
const BgGraphicsModes kModes = { 1, 0, 0, 0 };

// Layers 0 to 3 are on the main screen, 4 and 5 on the sub screen. Layers of one screen with the
// same charBase share their tiles: 0 and 3 do, and so do 1 and 2.
struct LayerPlace {
    u8 layer;
    u8 screenBase;
    u8 charBase;
    u8 priority;
};
constexpr LayerPlace kLayers[] = {
    { 0, 31, 0, 0 },
    { 1, 30, 4, 1 },
    { 2, 29, 4, 3 },
    { 3, 28, 0, 3 },
    { 4, 31, 4, 0 },
    { 5, 30, 0, 1 },
};

// Each row is layer, left, top, width, height (in tiles), palette and first tile. A window takes
// width times height tiles, and the ranges must not overlap within a tile block: the first uses 22
// * 12 = 264 tiles from 40 to 303, so the next can start at 305. Rows on layers 1 and 2 are
// numbered as one run because they share a block.
constexpr WindowTemplate kWindows[TREAT_CASE_WINDOWS] = {
    { 2, 2, 4, 22, 12, 13, 40 },
    { 2, 11, 20, 10, 2, 13, 305 },
    { 1, 2, 19, 27, 4, 12, 325 },
    { 1, 26, 17, 5, 6, 13, 433 },
    { 1, 26, 13, 5, 4, 13, 463 },
    { 1, 0, 0, 16, 2, 13, 483 },
    { 4, 6, 0, 20, 3, 13, 1 },
    { 4, 12, 5, 8, 3, 5, 65 },
    { 4, 20, 10, 8, 3, 6, 89 },
    { 4, 17, 19, 8, 3, 7, 113 },
    { 4, 7, 19, 8, 3, 8, 137 },
    { 4, 4, 10, 8, 3, 9, 161 },
    { 4, 12, 13, 8, 3, 10, 185 },
};
// Pixel row of each label inside its 24-pixel-high window, as drawn in the normal look.
// TreatCaseDraw_SetTabLook scrolls it from there.
constexpr u8 kLabelY[TREAT_CASE_TABS] = { 2, 10, 4, 6, 10, 6 };

struct SpritePlace {
    s16 x, y;
};
constexpr SpritePlace kCursorPlace { 105, 40 };
constexpr SpritePlace kUpArrow { 80, 18 };
constexpr SpritePlace kDownArrow { 80, 140 };
constexpr SpritePlace kMarks[TREAT_FLAVOURS] = { { 40, 156 }, { 54, 165 }, { 49, 180 }, { 31, 180 }, { 26, 165 } };
// Each x is the middle of the same tab's label window: tab 0's window starts at tile 12 and is 8
// wide, so 96 + 32 = 128. Move a tab here and in kWindows together.
constexpr SpritePlace kTabPlaces[TREAT_CASE_TABS] = { { 128, 48 }, { 192, 96 }, { 168, 162 }, { 88, 164 },
    { 64, 96 }, { 128, 116 } };
constexpr SpritePlace kPicture { 231, 76 };

// The order is tiles, palettes, cells, animations, and TreatCaseDraw_LoadSpriteSystem passes them
// on by index.
constexpr const char *kLists[] = { "data/porucase_chr.resdat", "data/porucase_pal.resdat",
    "data/porucase_cell.resdat", "data/porucase_canm.resdat" };
constexpr const char *kHeaderList = "data/porucase_celact.cldat";
const SpriteRenderingTemplate kRendering { { 0, 128, 0, 32, 0, 128, 0, 32 } };
const SpriteCharTemplate kChars { 3, 0x400, 0x400, G2D_MAPPING_1D_32K, G2D_MAPPING_1D_32K };

bool HasMember(u32 member)
{
    return Archive_HasMemberById(kArchive, member, 8);
}

// A file packed with LZ77 starts with the type byte 0x10. The byte is preset to 0, so a read that
// stores nothing counts as unpacked.
int IsCompressed(u32 member)
{
    u8 first = 0;
    Archive_ReadMemberPartById(&first, kArchive, member, 0, 1);
    return first == 0x10 ? 1 : 0;
}

Window *At(TreatCaseWork *work, u32 window)
{
    return &work->windows[window];
}

// The text is drawn at once into the window's own pixels, which is why callers free the string
// straight afterwards. It does not reach the screen until the caller copies the window.
void Print(Window *window, u32 font, const String *text, u32 x, u32 y, u32 colours)
{
    if (Window_IsInUse(window) && text != nullptr) {
        TextPrinter_AddWithColors(window, font, text, x, y, TEXT_PRINTER_INSTANT_NO_COPY, colours, nullptr);
    }
}

// An entry with the template's slots filled.
String *Formatted(TreatCaseWork *work, u32 entry)
{
    String *raw = TreatCaseDraw_NewText(work, entry);
    // Without a template the raw entry is handed out unfilled. Whichever string comes back, the
    // caller owns it and frees it.
    if (raw == nullptr || work->words == nullptr || work->scratch == nullptr) {
        return raw;
    }
    String *text = String_New(kMessageLength, work->heapId);
    if (text != nullptr) {
        StringTemplate_Format(work->words, text, raw);
    }
    // Freed even if the new string could not be made, so a null result leaves nothing behind.
    String_Free(raw);
    return text;
}

// Left margin that centres the text: 100 pixels of text in 160 give (160 - 100) / 2 = 30. Text as
// wide as the space or wider starts at 0, which also keeps the unsigned subtraction from wrapping.
u32 Centred(u32 font, const String *text, u32 width)
{
    const s32 textWidth = Font_GetStringWidth(font, text, 0);
    return textWidth > 0 && static_cast<u32>(textWidth) < width ? (width - static_cast<u32>(textWidth)) / 2 : 0;
}

void Show(Sprite *sprite, bool shown)
{
    if (sprite != nullptr) {
        Sprite_SetDrawFlag(sprite, shown ? 1 : 0);
    }
}

void MoveTo(Sprite *sprite, s16 x, s16 y)
{
    if (sprite != nullptr) {
        // Sprite positions are fixed point, so x = 105 becomes 430080. The header template in
        // AddSprite takes whole pixels instead.
        const FixedVec3 position { x * kPixel, y * kPixel, 0 };
        Sprite_SetPosition(sprite, &position);
    }
}

Sprite *AddSprite(TreatCaseWork *work, s32 header, SpritePlace place, u16 animation, s32 priority, s32 palette,
    s32 screen)
{
    const SpriteHeaderTemplate t { header, place.x, place.y, 0, animation, priority, palette, screen };
    Sprite *sprite = SpriteSystem_AddSpriteFromHeaderList(work->spriteSystem, work->spriteManager, &t);
    // How many animations a sprite has depends on the loaded resources, so the index is checked
    // against the sprite itself.
    if (sprite != nullptr && animation < Sprite_GetAnimationCount(sprite)) {
        Sprite_SetAnimation(sprite, animation);
    }
    return sprite;
}

// Ends the running message. The printer goes first because it may still be reading the string that
// is freed below. 0xFF stands for no printer, so calling this again does nothing.
void ForgetMessage(TreatCaseWork *work)
{
    if (work->printerId != 0xFF && TextPrinter_IsActive(work->printerId) != 0) {
        TextPrinter_Remove(work->printerId);
    }
    work->printerId = 0xFF;
    if (work->message != nullptr) {
        String_Free(work->message);
        work->message = nullptr;
    }
}

// Runs in the vertical blank, when video memory can be changed without a torn picture. The sprite
// system and the layers are each tested because either may have failed to load or already be
// freed.
void VBlank(void *data)
{
    auto *work = static_cast<TreatCaseWork *>(data);
    if (work->spriteSystem != nullptr) {
        SpriteSystem_TransferOam();
    }
    VramTransfer_RunAll();
    if (work->bg != nullptr) {
        Bg_RunScheduledUpdates(work->bg);
    }
    // Code that waits for the vertical blank interrupt is woken by this flag and would hang
    // without it.
    OS_SetIrqCheckFlag(OS_IRQ_VBLANK);
}

} // namespace

// The caller owns the string and frees it. The result is null if the message bank did not load.
String *TreatCaseDraw_NewText(TreatCaseWork *work, u32 entry)
{
    return work->loader != nullptr ? MessageLoader_GetNewString(work->loader, entry) : nullptr;
}

// A kind out of range gets name 0. The string still belongs to the work and lasts until
// TreatCaseDraw_FreeTexts.
const String *TreatCaseDraw_GetName(const TreatCaseWork *work, u32 kind)
{
    return work->names[kind < TREAT_NAME_COUNT ? kind : 0];
}

void TreatCaseDraw_SetUpDisplay(TreatCaseWork *work)
{
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    work->bg = Bg_NewConfig(work->heapId);
    // The null stays in work->bg, and the later steps test it before touching layers or windows.
    if (work->bg == nullptr) {
        return;
    }
    for (const LayerPlace &place : kLayers) {
        BgTemplate t {};
        // A map of 32 by 32 entries at 2 bytes each.
        t.bufferSize = 2048;
        t.screenSize = BG_SCREEN_SIZE_32x32;
        t.screenBase = place.screenBase;
        t.charBase = place.charBase;
        t.priority = place.priority;
        Bg_InitLayer(work->bg, place.layer, &t, BG_TYPE_TEXT);
        Bg_ClearTilemap(work->bg, place.layer);
        // 32 bytes are one 16-colour tile. The cleared map points at tile 0 everywhere, so
        // blanking that tile makes the layer empty until graphics are loaded.
        Bg_ClearTilesRange(place.layer, 32, 0, work->heapId);
    }
}

void TreatCaseDraw_LoadBackgrounds(TreatCaseWork *work)
{
    BgConfig *bg = work->bg;
    if (bg == nullptr) {
        return;
    }
    if (!Archive_Exists(kArchive)) {
        std::fprintf(stderr, "treat case: archive %u is missing\n", kArchive);
    }
    if (HasMember(2)) {
        // These tiles go in through layer 0, but the map that uses them is on layer 3 below. That
        // works because both layers have character base 0.
        Graphics_LoadBgTiles(kArchive, 2, bg, 0, 0, 0, IsCompressed(2), work->heapId);
    }
    if (HasMember(10)) {
        Graphics_LoadBgTilemap(kArchive, 10, bg, 3, 0, 0, IsCompressed(10), work->heapId);
    }
    if (HasMember(3)) {
        Graphics_LoadBgTiles(kArchive, 3, bg, 5, 0, 0, IsCompressed(3), work->heapId);
    }
    if (HasMember(11)) {
        Graphics_LoadBgTilemap(kArchive, 11, bg, 5, 0, 0, IsCompressed(11), work->heapId);
    }
    if (HasMember(0)) {
        // 384 bytes are 12 palettes of 32 bytes, numbers 0 to 11. Palettes 12 to 15 stay free for
        // the fonts and frames loaded further down. On the sub screen, palettes 5 to 10 colour the
        // tab labels.
        Graphics_LoadPalette(kArchive, 0, GRAPHICS_PALETTE_MAIN_BG, 0, 384, work->heapId);
        Graphics_LoadPalette(kArchive, 0, GRAPHICS_PALETTE_SUB_BG, 0, 384, work->heapId);
    }
    const u8 style = work->args->options != nullptr ? static_cast<u8>(Options_GetFrame(work->args->options)) : 0;
    if (Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        WindowFrame_LoadGraphics(bg, kFrameLayer, kStandardFrameTile, kStandardFramePalette, 0, work->heapId);
        WindowFrame_LoadMessageBoxGraphics(bg, kFrameLayer, kMessageFrameTile, kMessageFramePalette, style,
            work->heapId);
    }
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        // Palettes 13 and 12 are the ones named in kWindows, 12 for the message window alone.
        Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, 13 * 32, work->heapId);
        Font_LoadPaletteB(GRAPHICS_PALETTE_MAIN_BG, 12 * 32, work->heapId);
        Font_LoadPaletteA(GRAPHICS_PALETTE_SUB_BG, 13 * 32, work->heapId);
    }
    for (const LayerPlace &place : kLayers) {
        Bg_CopyTilemapToVram(bg, place.layer);
    }
}

void TreatCaseDraw_LoadTexts(TreatCaseWork *work)
{
    const u32 heap = work->heapId;
    // This bank stays open because labels and messages are fetched from it while the screen runs.
    // The name bank is closed as soon as its strings have been taken out.
    work->loader = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, TREAT_CASE_TEXT_BANK, heap);
    if (MessageLoader *names = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, TREAT_NAME_BANK, heap)) {
        for (u32 k = 0; k < TREAT_NAME_COUNT; ++k) {
            work->names[k] = MessageLoader_GetNewString(names, k);
        }
        MessageLoader_Free(names);
    }
    work->words = StringTemplate_New(heap);
    work->scratch = String_New(kStringLength, heap);
    work->textDelay = work->args->options != nullptr ? Options_GetTextFrameDelay(work->args->options) : 1;
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        Font_Load(kLabelFont, heap);
        // Remembered so that TreatCaseDraw_FreeTexts unloads the font only if it was loaded here.
        work->fontLoaded = true;
    }
    if (work->bg == nullptr) {
        return;
    }
    for (u32 i = 0; i < TREAT_CASE_WINDOWS; ++i) {
        Window_Init(At(work, i));
        Window_AddFromTemplate(work->bg, At(work, i), &kWindows[i]);
        // Tab windows get colour 1, the background of kLabelColours. The rest get 0, which is
        // transparent and lets the layers behind show.
        Window_FillColor(At(work, i), i >= TREAT_WINDOW_FIRST_TAB ? 1 : 0);
    }
    if (String *title = TreatCaseDraw_NewText(work, kEntryTitle)) {
        Print(At(work, TREAT_WINDOW_TITLE), 0, title, 4, 0, kTextColours);
        String_Free(title);
    }
    // Without the fonts archive there is no font 2: the labels stay out.
    for (u32 t = 0; t < TREAT_CASE_TABS && work->fontLoaded; ++t) {
        if (String *label = TreatCaseDraw_NewText(work, kEntryFirstLabel + t)) {
            Print(At(work, TREAT_WINDOW_FIRST_TAB + t), kLabelFont, label, Centred(kLabelFont, label, 64),
                kLabelY[t], kLabelColours);
            String_Free(label);
        }
    }
    // The flavour window goes on the map empty, so that TreatCaseDraw_ShowFlavourName need only
    // redraw its pixels. The number and message windows are put there once they have been drawn.
    for (u32 i : { TREAT_WINDOW_TITLE, TREAT_WINDOW_FLAVOUR }) {
        Window_PutAndCopy(At(work, i));
    }
    for (u32 t = 0; t < TREAT_CASE_TABS; ++t) {
        Window_PutAndCopy(At(work, TREAT_WINDOW_FIRST_TAB + t));
    }
}

void TreatCaseDraw_LoadSpriteSystem(TreatCaseWork *work)
{
    // Done before any early return, since TreatCaseDraw_FreeSprites ends the transfers even when
    // no sprite system was made.
    VramTransfer_Init(32, work->heapId);
    // One missing file leaves the sprite system null. The screen then runs without these sprites,
    // as their users check for null.
    for (const char *path : { kLists[0], kLists[1], kLists[2], kLists[3], kHeaderList }) {
        if (!FS_DataFileExists(path)) {
            std::fprintf(stderr, "treat case: %s is missing\n", path);
            return;
        }
    }
    work->spriteSystem = SpriteSystem_New(work->heapId);
    if (work->spriteSystem == nullptr) {
        return;
    }
    SpriteSystem_InitRendering(work->spriteSystem, &kRendering, &kChars, 32);
    work->spriteManager = SpriteSystem_NewManager(work->spriteSystem);
    if (work->spriteManager == nullptr) {
        // Undone here so that a sprite system kept in the work has a manager with it.
        SpriteSystem_Free(work->spriteSystem);
        work->spriteSystem = nullptr;
        return;
    }
    SpriteSystem_InitSpriteList(work->spriteSystem, work->spriteManager, kSprites);
    // The last two slots stay null because there are just four tables.
    const SpriteResourcePaths paths { { kLists[0], kLists[1], kLists[2], kLists[3], nullptr, nullptr }, kHeaderList };
    SpriteSystem_LoadResourcesFromTables(work->spriteSystem, work->spriteManager, &paths);
}

void TreatCaseDraw_AddSprites(TreatCaseWork *work)
{
    work->pictures = TreatPictures_New(work->heapId, 1, 1, 1, 0);
    work->picture = TreatPictures_AddPicture(work->pictures, 0, kPicture.x, kPicture.y, 0, 1, 0, 0);
    // Hidden until TreatCaseDraw_FollowCursor has given it a kind.
    Show(TreatPicture_GetSprite(work->picture), false);
    SpriteManager *manager = work->spriteManager;
    // Two headers are needed: 0 for the cursor, arrows and marks, 1 for the tabs.
    if (manager != nullptr && manager->headerList != nullptr && manager->headerList->count >= 2) {
        work->cursor = AddSprite(work, 0, kCursorPlace, 0, 1, 0, SPRITE_SCREEN_MAIN);
        work->upArrow = AddSprite(work, 0, kUpArrow, 1, 2, 0, SPRITE_SCREEN_MAIN);
        work->downArrow = AddSprite(work, 0, kDownArrow, 2, 2, 0, SPRITE_SCREEN_MAIN);
        for (u32 n = 0; n < TREAT_FLAVOURS; ++n) {
            // Header 0 holds the cursor as animation 0, the arrows as 1 and 2, and the marks from
            // 3 on, so mark 4 uses animation 7.
            work->marks[n] = AddSprite(work, 0, kMarks[n], static_cast<u16>(3 + n), 3, 1, SPRITE_SCREEN_MAIN);
            Show(work->marks[n], false);
        }
        for (u32 t = 0; t < TREAT_CASE_TABS; ++t) {
            // Each tab has three animations in a row, so tab 2 owns 6, 7 and 8. Its palette is the
            // tab number plus 2.
            work->tabs[t] = AddSprite(work, 1, kTabPlaces[t], static_cast<u16>(3 * t), 1, static_cast<s32>(t + 2),
                SPRITE_SCREEN_MAIN + 1);
            if (work->tabs[t] != nullptr) {
                Sprite_SetAnimSpeed(work->tabs[t], 2 * kPixel);
            }
        }
        for (Sprite *arrow : { work->upArrow, work->downArrow }) {
            if (arrow != nullptr) {
                Sprite_SetAutoAnimate(arrow, 1);
            }
        }
    }
    // One layer at a time: the layers' set-up already showed the BGs, and a
    // toggle does nothing while any layer of its mask is on.
    Display_ShowMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3
        | DISPLAY_LAYER_OBJ, 1);
    for (u32 layer : { DISPLAY_LAYER_BG0, DISPLAY_LAYER_BG1, DISPLAY_LAYER_OBJ }) {
        Display_ToggleSubLayers(layer, 1);
    }
}

void TreatCaseDraw_StartVBlank(TreatCaseWork *work)
{
    // From now on the callback reads the work every frame, so the callback must be replaced before
    // the work is freed.
    VBlank_SetCallback(VBlank, work);
}

void TreatCaseDraw_FreeSprites(TreatCaseWork *work)
{
    if (work->pictures != nullptr) {
        // The picture goes back to its set before the set itself is freed.
        TreatPictures_RemovePicture(work->pictures, work->picture);
        TreatPictures_Free(work->pictures);
        work->picture = nullptr;
        work->pictures = nullptr;
    }
    if (work->spriteSystem != nullptr) {
        // Walks over the addresses of the fields, so that the fields themselves are set to null
        // and not copies of them.
        for (Sprite **sprite : { &work->cursor, &work->upArrow, &work->downArrow }) {
            if (*sprite != nullptr) {
                SpriteSystem_RemoveSprite(*sprite);
                *sprite = nullptr;
            }
        }
        for (Sprite *&sprite : work->marks) {
            if (sprite != nullptr) {
                SpriteSystem_RemoveSprite(sprite);
                sprite = nullptr;
            }
        }
        for (Sprite *&sprite : work->tabs) {
            if (sprite != nullptr) {
                SpriteSystem_RemoveSprite(sprite);
                sprite = nullptr;
            }
        }
        // The order is sprites, then the manager with the resources they draw from, then the
        // system that holds both.
        if (work->spriteManager != nullptr) {
            SpriteSystem_FreeManagerFromTables(work->spriteSystem, work->spriteManager);
            work->spriteManager = nullptr;
        }
        SpriteSystem_Free(work->spriteSystem);
        work->spriteSystem = nullptr;
    }
    VramTransfer_Free();
}

// Must run before TreatCaseDraw_FreeLayers, because the windows are cleared through the layers
// they lie on. The message ends first, as its printer draws into one of these windows.
void TreatCaseDraw_FreeTexts(TreatCaseWork *work)
{
    ForgetMessage(work);
    for (Window &window : work->windows) {
        if (Window_IsInUse(&window)) {
            Window_ClearAndCopyToVram(&window);
            Window_Remove(&window);
        }
    }
    for (String *&name : work->names) {
        if (name != nullptr) {
            String_Free(name);
            name = nullptr;
        }
    }
    if (work->scratch != nullptr) {
        String_Free(work->scratch);
        work->scratch = nullptr;
    }
    if (work->words != nullptr) {
        StringTemplate_Free(work->words);
        work->words = nullptr;
    }
    if (work->loader != nullptr) {
        MessageLoader_Free(work->loader);
        work->loader = nullptr;
    }
    if (work->fontLoaded) {
        Font_Unload(kLabelFont);
        work->fontLoaded = false;
    }
}

void TreatCaseDraw_FreeLayers(TreatCaseWork *work)
{
    if (work->bg == nullptr) {
        return;
    }
    // The map buffers are reached through the configuration, so they are freed before it.
    for (const LayerPlace &place : kLayers) {
        Bg_FreeTilemapBuffer(work->bg, place.layer);
    }
    Heap_Free(work->bg);
    work->bg = nullptr;
}

void TreatCaseDraw_UpdateSprites(TreatCaseWork *work)
{
    if (work->spriteManager != nullptr) {
        SpriteSystem_UpdateSprites(work->spriteManager);
    }
    TreatPictures_Update(work->pictures);
}

// Changes a tab's animation and shifts its label to match. The shift is relative to where the
// label is now, so calls must follow a sequence that adds up: pressed moves it up 4, released down
// 2, normal down 2, which is back at the start. From the released position, pressed again moves it
// up 2 to the same height as pressed.
void TreatCaseDraw_SetTabLook(TreatCaseWork *work, u32 tab, u32 look)
{
    if (tab >= TREAT_CASE_TABS) {
        return;
    }
    Sprite *sprite = work->tabs[tab];
    Window *label = At(work, TREAT_WINDOW_FIRST_TAB + tab);
    const u32 first = 3 * tab;
    bool down = true;
    u8 distance = 2;
    switch (look) {
    case TREAT_TAB_NORMAL:
        if (sprite != nullptr) {
            Sprite_SetAnimation(sprite, first);
            // Holds the first frame of the animation.
            Sprite_SetAutoAnimate(sprite, 0);
        }
        break;
    case TREAT_TAB_PRESSED:
        if (sprite != nullptr) {
            // Replays whatever animation is already set, which after the normal look is the tab's
            // first.
            Sprite_RestartAnimation(sprite);
            Sprite_SetAutoAnimate(sprite, 1);
        }
        down = false;
        distance = 4;
        work->tabLook = 1;
        break;
    case TREAT_TAB_RELEASED:
        if (sprite != nullptr) {
            Sprite_SetAnimation(sprite, first + 1);
        }
        work->tabLook = 0;
        break;
    case TREAT_TAB_PRESSED_AGAIN:
        if (sprite != nullptr) {
            Sprite_SetAnimation(sprite, first + 2);
        }
        down = false;
        work->tabLook = 1;
        break;
    // Any other look is the raised one: second animation, running, with the label up 2, the same
    // height that a release leaves it at.
    default:
        if (sprite != nullptr) {
            Sprite_SetAnimation(sprite, first + 1);
            Sprite_SetAutoAnimate(sprite, 1);
        }
        down = false;
        work->tabLook = 0;
        break;
    }
    if (Window_IsInUse(label)) {
        // The rows laid bare by the scroll are filled with 0x11, two pixels of colour 1 per byte,
        // to match the label's background.
        Window_Scroll(label, down ? WINDOW_SCROLL_DOWN : WINDOW_SCROLL_UP, distance, 0x11);
        Window_ScheduleCopyToVram(label);
    }
}

void TreatCaseDraw_ShowFlavourName(TreatCaseWork *work)
{
    Window *window = At(work, TREAT_WINDOW_FLAVOUR);
    if (!Window_IsInUse(window)) {
        return;
    }
    Window_FillColor(window, 0);
    // A filter outside the flavours leaves the window blank, which also wipes the previous name.
    if (work->filter < TREAT_FLAVOURS) {
        if (String *name = TreatCaseDraw_NewText(work, kEntryFirstFlavour + work->filter)) {
            Print(window, 0, name, Centred(0, name, 160), 3, kTextColours);
            String_Free(name);
        }
    }
    Window_ScheduleCopyToVram(window);
}

// An inactive list shows its cursor in another palette and stops the arrows moving. Whether the
// arrows are visible is left to TreatCaseDraw_FollowCursor.
void TreatCaseDraw_SetListActive(TreatCaseWork *work, bool active)
{
    if (work->cursor != nullptr) {
        Sprite_SetExplicitPaletteFromBase(work->cursor, active ? 0 : kListCursorPalette);
    }
    for (Sprite *arrow : { work->upArrow, work->downArrow }) {
        if (arrow != nullptr) {
            Sprite_SetAutoAnimate(arrow, active ? 1 : 0);
        }
    }
}

void TreatCaseDraw_FollowCursor(TreatCaseWork *work, u16 scroll, u16 row, u32 value)
{
    // List rows are 16 pixels apart, so row 3 puts the cursor at 3 * 16 + 40 = 88.
    MoveTo(work->cursor, kCursorPlace.x, static_cast<s16>(16 * row + kCursorPlace.y));
    Show(work->upArrow, scroll > 0);
    // True while at least one line lies below the last visible row.
    Show(work->downArrow, scroll + TREAT_CASE_ROWS < work->listCount);
    Window *number = At(work, TREAT_WINDOW_NUMBER);
    if (Window_IsInUse(number)) {
        Window_FillColor(number, 0);
    }
    // The value is an index into the entries. One at or past the count means a line that is no
    // treat, and then number, marks and picture are all taken away.
    const bool treat = value < work->args->count;
    const TreatCaseEntry *entry = treat ? &work->args->entries[value] : nullptr;
    for (u32 n = 0; n < TREAT_FLAVOURS; ++n) {
        // Bit n of the flags belongs to mark n: flags of 5 show marks 0 and 2.
        work->marksShown[n] = entry != nullptr && (entry->flags & (1u << n)) != 0;
        Show(work->marks[n], work->marksShown[n]);
    }
    work->pictureShown = entry != nullptr;
    work->shownNumber = 0;
    if (entry != nullptr) {
        // Capped to fit the two digits of the template's number, so a quality of 120 reads 99.
        work->shownNumber = static_cast<u8>(entry->quality < kNumberMax ? entry->quality : kNumberMax);
        if (work->words != nullptr) {
            StringTemplate_SetNumber(work->words, 0, work->shownNumber, 2, NUMBER_FILL_LEFT_ALIGN, 1);
        }
        if (String *text = Formatted(work, kEntryNumber)) {
            Print(number, 0, text, 8, 0, kTextColours);
            String_Free(text);
        }
        work->shownKind = entry->kind;
        // The kind is set before the sprite is shown below, so the previous treat's picture does
        // not appear under the new cursor position.
        TreatPictures_SetPictureKind(work->pictures, work->picture, entry->kind);
    }
    Show(TreatPicture_GetSprite(work->picture), work->pictureShown);
    // Outside the treat branch, so that the emptied window is also sent when there is no number.
    if (Window_IsInUse(number)) {
        Window_PutAndCopy(number);
    }
}

void TreatCaseDraw_PrintMessage(TreatCaseWork *work, u32 entry, bool frame)
{
    Window *window = At(work, TREAT_WINDOW_MESSAGE);
    // The old printer has to stop before the window is refilled, or it would go on writing into
    // the new message.
    ForgetMessage(work);
    if (!Window_IsInUse(window)) {
        return;
    }
    if (frame) {
        WindowFrame_DrawMessageBox(window, 1, kMessageFrameTile, kMessageFramePalette);
    }
    Window_FillColor(window, 15);
    // Kept in the work, unlike the texts that are freed at once: this one is printed over several
    // frames and must live until ForgetMessage.
    work->message = Formatted(work, entry);
    if (work->message != nullptr) {
        TextRender_SetCanSpeedUp(1);
        work->printerId = TextPrinter_AddWithColors(window, kMessageFont, work->message, 0, 0, work->textDelay,
            kMessageColours, nullptr);
    }
    Window_PutAndCopy(window);
}

// Stops the printing first, so that no more letters are drawn into the window after it has been
// cleared.
void TreatCaseDraw_ClearMessage(TreatCaseWork *work)
{
    Window *window = At(work, TREAT_WINDOW_MESSAGE);
    ForgetMessage(work);
    if (Window_IsInUse(window)) {
        WindowFrame_ClearMessageBox(window, 1);
        Window_ClearAndScheduleCopy(window);
    }
}
