// The box list strip of main BG1: seven box miniatures with the selected
// box in the middle, its name above and each box's creature count below.
// A miniature is a 32 x 32 canvas of 256 colours (archive 18 member 17)
// whose inner 14 x 12 pixels take the wallpaper's colour and a 2 x 2 dot
// per occupied slot in the creature's colour class; the miniatures fade in
// from white over seven frames.
#include "game/storage/box_display.h"

#include "game/data/creature/box_creature.h"
#include "game/data/kinds/base_stats.h"
#include "game/data/storage/box_storage.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/sprites/sprite.h"
#include "game/storage/storage_box_app.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "g2d_resource/g2d_records.h"
#include "gx/gx_load.h"
#include "image_proxy/vram_location.h"
#include "os/os_cache.h"
#include "reg/reg_display.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kArchive = 18;
constexpr u32 kStripScreen = 3;
constexpr u32 kBarScreen = 2;
constexpr u32 kBarRow = 24;
constexpr u32 kBarRows = 7;
constexpr u32 kItemTextBank = 391;
// Fixed point with 12 fraction bits: 0x38000 >> 12 is 56 pixels, the height of the bar's 7 tile
// rows.
constexpr s32 kBarHeight = 0x38000;
constexpr u32 kBarFrames = 6;
constexpr u32 kCanvas = 17;
constexpr u32 kCells = 18;
constexpr u32 kDotPalette = 20;
constexpr u32 kMiniPalette = 27;
constexpr u32 kLayer = 1;
constexpr u32 kStripRow = 5;
constexpr u32 kStripRows = 10;
constexpr u32 kMiniatureByte = 0xC600;
// A byte offset, two bytes a colour: 416 is colour 208, so fade entry 0 is the first background
// colour and entry 16 is colour 224, the base of the dots.
constexpr u32 kFadePaletteByte = 416;
constexpr u32 kEggKind = 490;
constexpr s32 kFx = 4096;
constexpr u8 kDots[10] = { 14, 15, 5, 4, 13, 12, 3, 11, 10, 9 };

struct PanelWindow {
    u8 left;
    u8 top;
    u8 width;
    u8 height;
    u8 palette;
    u16 baseTile;
};
// The windows' tile ranges follow one another on the layer: 12 x 2 tiles from 128 end at 151, 26 x
// 1 from 152 end at 177, and the item window starts at 178. Resizing one means moving the base
// tiles of those after it.
constexpr PanelWindow kWindows[2] = { { 10, 6, 12, 2, 2, 128 }, { 3, 13, 26, 1, 2, 152 } };

u32 Colours(u32 letter, u32 shadow, u32 ground)
{
    return letter << 16 | shadow << 8 | ground;
}

// The tests run from archive to index to size, so a size is asked only for a member that exists.
// Callers treat false as a missing graphic and go on without it.
bool IsReadable(u32 member, u32 size)
{
    return Archive_Exists(kArchive) && member < Archive_GetMemberCountById(kArchive)
        && Archive_GetMemberSizeById(kArchive, member) >= size;
}

// Reads just the first byte of the member; 0x10 is the type byte that opens LZ77 data. It does no
// range check, so call IsReadable first.
int IsCompressed(u32 member)
{
    u8 first = 0;
    Archive_ReadMemberPartById(&first, kArchive, member, 0, 1);
    return first == 0x10 ? 1 : 0;
}

void CopyColours(u16 *destination, u32 member, u32 count)
{
    if (!IsReadable(member, 16)) {
        return;
    }
    PaletteBlock *palette = nullptr;
    void *file = Graphics_GetPaletteData(kArchive, member, &palette, BOX_DISPLAY_HEAP);
    if (palette != nullptr) {
        // The block's size is in bytes and count is in colours. A 32-byte palette with count 32
        // copies 16 colours and leaves the other entries as they were, which is zero after the
        // memset in BoxListPanel_Init.
        const u32 stored = palette->size / 2 < count ? palette->size / 2 : count;
        std::memcpy(destination, palette->colors, stored * 2);
    }
    if (file != nullptr) {
        Heap_Free(file);
    }
}

void LoadFade(const BoxListPanel &panel, u32 set)
{
    u16 colours[BOX_LIST_FADE_COLOURS];
    std::memcpy(colours, panel.fade[set < BOX_LIST_FADE_SETS ? set : 0], sizeof colours);
    // The colours were just written through the data cache; the flush puts them in main memory,
    // where a DMA transfer to palette memory would read them.
    OS_FlushDataCacheRange(colours, sizeof colours);
    GX_LoadMainObjPalette(colours, kFadePaletteByte, sizeof colours);
}

// Draws the first topRows rows of the strip from screen row topRow and its last bottomRows rows
// from bottomRow. Showing the two ends without the middle lets the strip grow or shrink around its
// centre. The change is only in the tilemap buffer until CopyLayer schedules the copy.
void DrawStripRows(BoxDisplay *display, u32 topRows, u32 bottomRows, u32 topRow, u32 bottomRow)
{
    const BoxListPanel &panel = display->boxList;
    BgConfig *config = display->bgConfig;
    if (panel.strip == nullptr || config == nullptr || display->layersReady == 0) {
        return;
    }
    for (u32 r = 0; r < topRows; r++) {
        Bg_WriteTilemapRect(config, kLayer, panel.strip + r * 32, 0, static_cast<u8>(topRow + r), 32, 1);
    }
    for (u32 r = 0; r < bottomRows; r++) {
        Bg_WriteTilemapRect(config, kLayer, panel.strip + (kStripRows - bottomRows + r) * 32, 0,
            static_cast<u8>(bottomRow + r), 32, 1);
    }
}

void ClearStrip(BoxDisplay *display)
{
    if (display->bgConfig != nullptr && display->layersReady != 0) {
        Bg_FillTilemapRect(display->bgConfig, kLayer, 0, 0, kStripRow, 32, kStripRows, 0);
    }
}

void CopyLayer(BoxDisplay *display)
{
    if (display->bgConfig != nullptr && display->layersReady != 0) {
        Bg_ScheduleTilemapCopy(display->bgConfig, kLayer);
    }
}

// Uploads whatever panel.canvas holds at the moment, so the canvas must be filled for this place
// first. Place p goes to kMiniatureByte plus p canvases, which keeps the places from overwriting
// each other.
void LoadMiniature(BoxListPanel &panel, u32 place)
{
    if (panel.canvasChars == nullptr) {
        return;
    }
    // A copy of the header, so that pointing it at the canvas leaves the loaded file's own header
    // alone. The mapping mode comes from the display register as it is now, not from the file.
    CharacterData chars = *panel.canvasChars;
    chars.data = panel.canvas;
    chars.size = BOX_LIST_CANVAS_BYTES;
    chars.mapping = DisplayRegisters.main.dispcnt & G2D_MAPPING_BITS;
    ImageProxy_Init(&panel.images[place]);
    ImageProxy_LoadCharacters(&chars, kMiniatureByte + BOX_LIST_CANVAS_BYTES * place, VRAM_KIND_MAIN_OBJ,
        &panel.images[place]);
}

// Refills all places around selectedBox and turns their sprites on. A box is drawn once and then
// served from the cache; changes to its creatures do not show until CreateMiniatures clears the
// cached flags.
void ShowMiniatures(BoxDisplay *display)
{
    BoxListPanel &panel = display->boxList;
    for (u32 p = 0; p < BOX_LIST_PLACES; p++) {
        const u32 box = BoxListPanel_GetPlaceBox(panel.selectedBox, p);
        if (panel.cached[box] != 0) {
            // LoadMiniature uploads from the canvas alone, so a cached picture is copied back
            // there first.
            std::memcpy(panel.canvas, panel.cache[box], BOX_LIST_CANVAS_BYTES);
        } else {
            BoxListPanel_DrawMiniature(display, box);
            std::memcpy(panel.cache[box], panel.canvas, BOX_LIST_CANVAS_BYTES);
            panel.cached[box] = 1;
        }
        LoadMiniature(panel, p);
        if (panel.miniatures[p] != nullptr) {
            Sprite_SetDrawFlag(panel.miniatures[p], 1);
        }
    }
}

// Uploads the images before making the sprites, because a sprite's header needs an image proxy
// that already has a place in VRAM. The sprites start hidden, and ShowMiniatures reveals them once
// the strip is open.
void CreateMiniatures(BoxDisplay *display)
{
    BoxListPanel &panel = display->boxList;
    std::memset(panel.cached, 0, sizeof panel.cached);
    BoxSprites *sprites = display->sprites;
    for (u32 p = 0; p < BOX_LIST_PLACES; p++) {
        const u32 box = BoxListPanel_GetPlaceBox(panel.selectedBox, p);
        BoxListPanel_DrawMiniature(display, box);
        LoadMiniature(panel, p);
        std::memcpy(panel.cache[box], panel.canvas, BOX_LIST_CANVAS_BYTES);
        panel.cached[box] = 1;
        if (sprites == nullptr || sprites->list == nullptr || panel.cells == nullptr || sprites->anims[0] == nullptr
            || !ImageProxy_HasVramLocation(&panel.images[p], VRAM_KIND_MAIN_OBJ)) {
            // The picture is already drawn and cached here, so missing sprite resources cost only
            // the sprite; its pointer stays null and ShowMiniatures skips it.
            continue;
        }
        SpriteResourceHeader header {};
        header.imageProxy = &panel.images[p];
        header.paletteProxy = &sprites->palettes;
        header.cellBank = panel.cells;
        header.cellAnimBank = sprites->anims[0];
        header.bgPriority = 0;
        // Positions are fixed point. Place 3, the selected box, lands at x = 32 * 4 = 128, the
        // middle of the 256-pixel screen.
        const SpriteSimpleTemplate t { sprites->list, &header, { static_cast<s32>(32 * (p + 1)) * kFx, 88 * kFx, 0 },
            11, 1, BOX_DISPLAY_HEAP };
        panel.miniatures[p] = Sprite_AddSimple(&t);
        if (panel.miniatures[p] != nullptr) {
            Sprite_SetDrawFlag(panel.miniatures[p], 0);
        }
    }
    const BoxStorage *boxes = StorageBox_GetBoxStorage(display->view);
    // Counts for all boxes are taken once here. DrawCounts reads this array, so a later change in
    // a box's contents is not seen by BoxListPanel_Refresh.
    for (u32 box = 0; box < BOX_STORAGE_BOX_COUNT; box++) {
        panel.counts[box] = boxes != nullptr ? BoxStorage_CountCreaturesInBox(boxes, static_cast<s32>(box)) : 0;
    }
}

void DeleteMiniatures(BoxListPanel &panel)
{
    for (Sprite *&sprite : panel.miniatures) {
        if (sprite != nullptr) {
            Sprite_Remove(sprite);
            sprite = nullptr;
        }
    }
}

void DrawName(BoxDisplay *display)
{
    BoxListPanel &panel = display->boxList;
    Window &window = panel.windows[0];
    if (window.pixels == nullptr || panel.text == nullptr) {
        return;
    }
    Window_FillColor(&window, 7);
    BoxStorage_GetBoxName(StorageBox_GetBoxStorage(display->view), static_cast<s32>(panel.selectedBox), panel.text);
    const s32 width = static_cast<s32>(Font_GetStringWidth(0, panel.text, 0));
    // Centres the name in the window's 12 * 8 = 96 pixels: a 40-pixel name starts at 48 - 20 = 28.
    // A name wider than 96 gives a negative start, which becomes 0.
    const s32 x = 48 - width / 2;
    TextPrinter_AddWithColors(&window, 0, panel.text, static_cast<u32>(x > 0 ? x : 0), 0,
        TEXT_PRINTER_INSTANT_NO_COPY, Colours(2, 8, 7), nullptr);
    Window_LoadPixels(&window);
}

void DrawCounts(BoxDisplay *display)
{
    BoxListPanel &panel = display->boxList;
    Window &window = panel.windows[1];
    if (window.pixels == nullptr) {
        return;
    }
    // The fill colour equals the ground colour given to the number font and to the fallback text,
    // so the digits show no box around them.
    Window_FillColor(&window, 4);
    for (u32 p = 0; p < BOX_LIST_PLACES; p++) {
        const u32 count = panel.counts[BoxListPanel_GetPlaceBox(panel.selectedBox, p)];
        if (panel.numbers != nullptr) {
            // Counts stand 32 pixels apart like the miniatures; the last begins at 192 in a window
            // 208 pixels wide. Without the number font the same two digits are printed as text.
            NumberFont_DrawNumber(panel.numbers, count, 2, NUMBER_FILL_ZEROS, &window, 32 * p, 0);
        } else if (panel.text != nullptr) {
            String_FormatInt(panel.text, static_cast<s32>(count), 2, NUMBER_FILL_ZEROS, 0);
            TextPrinter_AddWithColors(&window, 0, panel.text, 32 * p, 0, TEXT_PRINTER_INSTANT_NO_COPY,
                Colours(2, 13, 4), nullptr);
        }
    }
    Window_LoadPixels(&window);
}

void PrintItemText(BoxDisplay *display, u32 item)
{
    BoxListPanel &panel = display->boxList;
    Window &window = panel.itemWindow;
    if (window.pixels == nullptr || panel.text == nullptr) {
        return;
    }
    Window_FillColor(&window, 4);
    // panel.text is shared with DrawName and DrawCounts and may still hold their text. Clearing it
    // makes a missing bank or message print an empty line.
    String_Clear(panel.text);
    // Checked first: opening a bank that is not there stops the host.
    if (Archive_Exists(ARCHIVE_ID_MESSAGES) && kItemTextBank < Archive_GetMemberCountById(ARCHIVE_ID_MESSAGES)) {
        MessageLoader *bank = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, kItemTextBank,
            BOX_DISPLAY_HEAP);
        if (bank != nullptr) {
            // An item past the bank shows an empty bar.
            if (item < MessageLoader_GetCount(bank)) {
                MessageLoader_GetString(bank, item, panel.text);
            }
            MessageLoader_Free(bank);
        }
    }
    TextPrinter_AddWithColors(&window, 0, panel.text, 0, 0, TEXT_PRINTER_INSTANT_NO_COPY, Colours(2, 1, 4), nullptr);
    Window_PutAndCopy(&window);
}

void SetBarOffset(BoxDisplay *display, s32 pixels)
{
    if (display->bgConfig != nullptr && display->layersReady != 0) {
        Bg_SetOffset(display->bgConfig, kLayer, BG_OP_SET_Y, pixels);
    }
}

} // namespace

// Place 3 is the selected box, with lower boxes to its left, wrapping at both ends. The box count
// is added before 3 is taken off so the unsigned sum cannot drop below zero: with box 0 selected,
// place 0 is the third box from the end.
u32 BoxListPanel_GetPlaceBox(u32 selected, u32 place)
{
    return (selected % BOX_STORAGE_BOX_COUNT + BOX_STORAGE_BOX_COUNT - 3 + place) % BOX_STORAGE_BOX_COUNT;
}

// Wallpapers 24 to 31 share the colours of 16 to 23: wallpaper 25 becomes index 17 and colour 225.
// From 32 on the index is past 23 and falls back to colour 208.
u32 BoxListPanel_GetBackgroundColour(u32 wallpaper)
{
    const u32 index = wallpaper > 23 ? wallpaper - 8 : wallpaper;
    return 208 + (index < 24 ? index : 0);
}

u32 BoxListPanel_GetDotColour(const BoxCreatureRecord *creature)
{
    // Decoding changes the record in place, so it is done on a copy and the stored creature stays
    // untouched.
    BoxCreatureRecord copy = *creature;
    const u32 decoded = BoxCreature_Decode(&copy);
    const u32 kind = BoxCreature_GetValue(&copy, CREATURE_VALUE_SPECIES, nullptr);
    u32 index = 0;
    // The egg test comes first, so an egg never shows the colour class of its species. Class 8
    // gives 224 + 10 = 234, and class 1, for kind 490, gives 224 + 15 = 239.
    if (BoxCreature_GetValue(&copy, CREATURE_VALUE_EGG_FLAG, nullptr) != 0) {
        index = kind == kEggKind ? 1 : 8;
    } else if (kind != 0 && kind <= SPECIES_COUNT) {
        index = Species_GetFormValue(kind, BoxCreature_GetValue(&copy, CREATURE_VALUE_FORM, nullptr),
            SPECIES_VALUE_COLOR);
    }
    BoxCreature_Encode(&copy, decoded);
    // A colour class past the table is the first.
    return 224u + kDots[index < 10 ? index : 0];
}

// Paints over the inner rectangle of panel.canvas only; the frame around it stays from the canvas
// file loaded in BoxListPanel_Init. Each call repaints the whole ground, so dots of the box drawn
// before do not linger. Without storage or with a box out of range the canvas keeps its last
// picture.
void BoxListPanel_DrawMiniature(BoxDisplay *display, u32 box)
{
    BoxListPanel &panel = display->boxList;
    BoxStorage *boxes = StorageBox_GetBoxStorage(display->view);
    if (boxes == nullptr || box >= BOX_STORAGE_BOX_COUNT) {
        return;
    }
    const u8 ground = static_cast<u8>(BoxListPanel_GetBackgroundColour(BoxStorage_GetWallpaper(boxes, static_cast<s32>(box))));
    for (u32 y = 10; y < 22; y++) {
        for (u32 x = 9; x < 23; x++) {
            BoxListPanel_SetCanvasPixel(panel.canvas, x, y, ground);
        }
    }
    for (u32 slot = 0; slot < BOX_STORAGE_SLOT_COUNT; slot++) {
        const BoxCreatureRecord *creature = &boxes->creatures[box][slot];
        if (BoxCreature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr) == 0) {
            continue;
        }
        const u8 dot = static_cast<u8>(BoxListPanel_GetDotColour(creature));
        // Six slots to a row, two pixels each, starting one pixel inside the ground. Slot 8 is
        // column 2 of row 1, so its dot starts at x = 14, y = 13.
        const u32 x = 10 + 2 * (slot % 6);
        const u32 y = 11 + 2 * (slot / 6);
        for (u32 dy = 0; dy < 2; dy++) {
            for (u32 dx = 0; dx < 2; dx++) {
                BoxListPanel_SetCanvasPixel(panel.canvas, x + dx, y + dy, dot);
            }
        }
    }
}

void BoxListPanel_SetCanvasPixel(u8 *canvas, u32 x, u32 y, u8 colour)
{
    if (x < 32 && y < 32) {
        // The canvas is stored as 8 x 8 tiles of 64 bytes, four tiles to a row, not as lines of 32
        // pixels. Pixel (9, 10) is in tile 1 * 4 + 1 = 5, at byte 5 * 64 + 2 * 8 + 1 = 337.
        canvas[(y / 8 * 4 + x / 8) * 64 + (y % 8) * 8 + x % 8] = colour;
    }
}

u8 BoxListPanel_GetCanvasPixel(const u8 *canvas, u32 x, u32 y)
{
    return x < 32 && y < 32 ? canvas[(y / 8 * 4 + x / 8) * 64 + (y % 8) * 8 + x % 8] : 0;
}

// Loads the files, fade palettes, number font and shared string; windows and sprites come later,
// from BoxListPanel_AddWindows and BoxListPanel_StepOpen. The memset drops all pointers unfreed,
// so a panel in use must go through BoxListPanel_Free first. A graphic that cannot be read leaves
// its pointer null, and the drawing code skips it.
void BoxListPanel_Init(BoxDisplay *display)
{
    BoxListPanel &panel = display->boxList;
    std::memset(&panel, 0, sizeof panel);
    u16 *base = panel.fade[0];
    CopyColours(base, kMiniPalette, 32);
    CopyColours(base + 32, kDotPalette, 16);
    // Set 0 holds the true colours and the highest set the whitest. The blend strength is the
    // whole part of a falling fixed-point value, so from the top set down it runs 16, 13, 11, 9,
    // 6, 4.
    s32 strength = 0x10000;
    for (u32 set = BOX_LIST_FADE_SETS - 1; set >= 1; set--) {
        BoxDisplay_BlendPalette(base, panel.fade[set], BOX_LIST_FADE_COLOURS, 0x7FFF, static_cast<u32>(strength >> 12));
        strength -= 0x10000 / 7;
    }
    if (IsReadable(kCanvas, 16)) {
        panel.canvasFile = Graphics_GetCharData(kArchive, kCanvas, IsCompressed(kCanvas), &panel.canvasChars,
            BOX_DISPLAY_HEAP);
        if (panel.canvasChars != nullptr && panel.canvasChars->size >= BOX_LIST_CANVAS_BYTES) {
            std::memcpy(panel.canvas, panel.canvasChars->data, BOX_LIST_CANVAS_BYTES);
        } else {
            // A file shorter than a full canvas is not used: the null makes LoadMiniature upload
            // nothing. canvasFile is kept, so BoxListPanel_Free still releases it.
            panel.canvasChars = nullptr;
        }
    }
    if (IsReadable(kCells, 16)) {
        panel.cellFile = Graphics_GetCellBank(kArchive, kCells, IsCompressed(kCells), &panel.cells, BOX_DISPLAY_HEAP);
    }
    if (IsReadable(kStripScreen, 16)) {
        ScreenBlock *screen = nullptr;
        panel.stripFile = Graphics_GetScreenData(kArchive, kStripScreen, IsCompressed(kStripScreen), &screen,
            BOX_DISPLAY_HEAP);
        // A strip smaller than 32 x 10 entries draws nothing.
        if (screen != nullptr && screen->size >= 32 * kStripRows * 2) {
            panel.strip = screen->entries;
        }
    }
    if (IsReadable(kBarScreen, 16)) {
        ScreenBlock *screen = nullptr;
        panel.barFile = Graphics_GetScreenData(kArchive, kBarScreen, IsCompressed(kBarScreen), &screen,
            BOX_DISPLAY_HEAP);
        // A bar smaller than 32 x 7 entries draws only its text.
        if (screen != nullptr && screen->size >= 32 * kBarRows * 2) {
            panel.bar = screen->entries;
        }
    }
    panel.numbers = Archive_Exists(ARCHIVE_ID_FONTS) ? NumberFont_New(2, 13, 4, BOX_DISPLAY_HEAP) : nullptr;
    panel.text = String_New(500, BOX_DISPLAY_HEAP);
}

void BoxListPanel_AddWindows(BoxDisplay *display)
{
    BoxListPanel &panel = display->boxList;
    for (u32 i = 0; i < 2; i++) {
        const PanelWindow &w = kWindows[i];
        Window_Init(&panel.windows[i]);
        Window_Add(display->bgConfig, &panel.windows[i], kLayer, w.left, w.top, w.width, w.height, w.palette,
            w.baseTile);
    }
    Window_Init(&panel.itemWindow);
    // Rows 25 to 30 lie below the 24 rows of the screen, inside the bar at rows 24 to 30, so the
    // text comes into view only when the layer scrolls.
    Window_Add(display->bgConfig, &panel.itemWindow, kLayer, 5, 25, 27, 6, 2, 178);
}

// The sprites go first because they were built on the cell bank inside cellFile. The closing
// memset nulls the pointers, so a second call finds nothing to free.
void BoxListPanel_Free(BoxDisplay *display)
{
    BoxListPanel &panel = display->boxList;
    DeleteMiniatures(panel);
    for (Window &window : panel.windows) {
        if (window.pixels != nullptr) {
            Window_Remove(&window);
        }
    }
    if (panel.itemWindow.pixels != nullptr) {
        Window_Remove(&panel.itemWindow);
    }
    for (void *file : { panel.canvasFile, panel.cellFile, panel.stripFile, panel.barFile }) {
        if (file != nullptr) {
            Heap_Free(file);
        }
    }
    if (panel.numbers != nullptr) {
        NumberFont_Free(panel.numbers);
    }
    if (panel.text != nullptr) {
        String_Free(panel.text);
    }
    std::memset(&panel, 0, sizeof panel);
}

// The caller counts call up from 0 and stops when 1 is returned. Calls 0 to 4 open the strip, call
// 5 shows the miniatures, and calls 6 to 12 fade them in, with the name and counts added on the
// last one.
u32 BoxListPanel_StepOpen(BoxDisplay *display, u32 call)
{
    BoxListPanel &panel = display->boxList;
    if (call == 0) {
        panel.selectedBox = StorageBox_GetSelectorBox(display->view);
        CreateMiniatures(display);
    }
    if (call < 5) {
        const u32 a = call + 1;
        if (a < 5) {
            // The strip opens from the line between rows 9 and 10: call 0 fills those two rows,
            // call 3 fills rows 6 to 13, and call 4 draws all ten rows from row 5.
            DrawStripRows(display, a, a, 10 - a, 10);
        } else {
            DrawStripRows(display, kStripRows, 0, kStripRow, 0);
        }
        CopyLayer(display);
        return 0;
    }
    if (call == 5) {
        // The whitest set is loaded before the sprites are turned on, otherwise they would appear
        // in whatever colours the palette held.
        LoadFade(panel, BOX_LIST_FADE_SETS - 1);
        ShowMiniatures(display);
        return 0;
    }
    // Calls 6-12 load fade sets 6 down to 0.
    const u32 set = call <= 12 ? 12 - call : 0;
    LoadFade(panel, set);
    if (set != 0) {
        return 0;
    }
    for (Window &window : panel.windows) {
        if (window.pixels != nullptr) {
            Window_WriteTilemap(&window);
        }
    }
    DrawName(display);
    DrawCounts(display);
    CopyLayer(display);
    return 1;
}

// For a changed selection while the strip is open. Window pixels and miniature images are replaced
// in place, so the tilemap needs no new copy.
void BoxListPanel_Refresh(BoxDisplay *display)
{
    display->boxList.selectedBox = StorageBox_GetSelectorBox(display->view);
    ShowMiniatures(display);
    DrawName(display);
    DrawCounts(display);
}

// Runs StepOpen backwards, without a fade. Call 0 removes the sprites and blanks both windows;
// calls 1 to 4 redraw a smaller strip, and call 5 leaves it cleared and returns 1.
u32 BoxListPanel_StepClose(BoxDisplay *display, u32 call)
{
    BoxListPanel &panel = display->boxList;
    if (call == 0) {
        DeleteMiniatures(panel);
        for (u32 i = 0; i < 2; i++) {
            if (panel.windows[i].pixels != nullptr) {
                Window_FillColor(&panel.windows[i], i == 0 ? 7 : 4);
                Window_LoadPixels(&panel.windows[i]);
            }
        }
        return 0;
    }
    // The smaller strip does not cover the rows of the one before, so the area is cleared on each
    // call. Call 1 then draws rows 6 to 13, and call 4 only rows 9 and 10.
    ClearStrip(display);
    const u32 b = call;
    if (b < 5) {
        DrawStripRows(display, 5 - b, 5 - b, 5 + b, 10);
    }
    CopyLayer(display);
    return b >= 5 ? 1 : 0;
}

const Sprite *BoxListPanel_GetMiniature(const BoxDisplay *display, u32 place)
{
    return place < BOX_LIST_PLACES ? display->boxList.miniatures[place] : nullptr;
}

// Draws the bar and its text below the visible rows, then sets up the slide that ItemBar_Step
// carries out. A request during a running slide is ignored.
void ItemBar_StartOpen(BoxDisplay *display)
{
    BoxListPanel &panel = display->boxList;
    if (panel.barBusy != 0) {
        return;
    }
    SetBarOffset(display, 0);
    if (panel.bar != nullptr && display->bgConfig != nullptr && display->layersReady != 0) {
        Bg_WriteTilemapRect(display->bgConfig, kLayer, panel.bar, 0, kBarRow, 32, kBarRows);
        Bg_ScheduleTilemapCopy(display->bgConfig, kLayer);
    }
    PrintItemText(display, StorageBox_GetActiveItem(display->view));
    panel.barOffset = 0;
    // 0x38000 / 6 is 38229 after rounding down, so six steps reach 229374, or 55 whole pixels. The
    // last call of ItemBar_Step sets the exact 56.
    panel.barStep = kBarHeight / static_cast<s32>(kBarFrames);
    panel.barFramesLeft = kBarFrames;
    panel.barPhase = 0;
    panel.barBusy = 1;
}

void ItemBar_StartClose(BoxDisplay *display)
{
    BoxListPanel &panel = display->boxList;
    if (panel.barBusy != 0) {
        return;
    }
    panel.barOffset = kBarHeight;
    panel.barStep = -(kBarHeight / static_cast<s32>(kBarFrames));
    panel.barFramesLeft = kBarFrames;
    // The closing has no idle first call.
    panel.barPhase = 1;
    panel.barBusy = 1;
}

// Advances the slide by one frame per call. An opening takes eight calls: one idle, six that move
// to 9, 18, 27, 37, 46 and 55 pixels, and one that settles at 56 and clears barBusy. A closing
// takes seven.
void ItemBar_Step(BoxDisplay *display)
{
    BoxListPanel &panel = display->boxList;
    if (panel.barBusy == 0) {
        return;
    }
    if (panel.barPhase == 0) {
        panel.barPhase = 1;
        return;
    }
    if (panel.barFramesLeft > 0) {
        panel.barOffset += panel.barStep;
        panel.barFramesLeft--;
        SetBarOffset(display, panel.barOffset >> 12);
        return;
    }
    // The sign of the step is the only record of the direction.
    const bool opening = panel.barStep > 0;
    SetBarOffset(display, opening ? kBarHeight >> 12 : 0);
    if (!opening && display->bgConfig != nullptr && display->layersReady != 0) {
        // Clears all 32 x 32 entries of the layer, not just the bar's rows, so anything else drawn
        // on it goes too.
        Bg_FillTilemapRect(display->bgConfig, kLayer, 0, 0, 0, 32, 32, 0);
        Bg_ScheduleTilemapCopy(display->bgConfig, kLayer);
    }
    panel.barBusy = 0;
}

// Tests only that no slide is running, so it also returns 1 when none was started.
u32 ItemBar_IsOpenDone(const BoxDisplay *display)
{
    return display->boxList.barBusy == 0 ? 1 : 0;
}

u32 ItemBar_IsCloseDone(BoxDisplay *display)
{
    if (display->boxList.barBusy != 0) {
        return 0;
    }
    SetBarOffset(display, 0);
    return 1;
}
