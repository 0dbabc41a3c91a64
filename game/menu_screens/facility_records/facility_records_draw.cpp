// The records screen's layers, windows, texts and sprites. Missing
// graphics, texts or sprite lists leave those parts undrawn; the screen
// still takes its keys and closes.
#include "fs/fs_file.h"
#include "game/data/facilities/facility_player.h"
#include "game/data/facilities/facility_records.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/menu_screens/facility_records/facility_records.h"
#include "game/party/country_table.h"
#include "game/system/files/archive.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "gx/gx_vram.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kArchive = FACILITY_RECORDS_ARCHIVE;
constexpr u32 kWindowLayer = 0;
constexpr u32 kBackLayer = 1;
constexpr u32 kGridLayer = 2;
// Entries from 9 up stay in screen->texts until teardown. Entries 0 to 8, the titles and labels
// chosen by kind, are fetched and freed while the records are drawn.
constexpr u32 kFirstText = 9;
constexpr u32 kStringLength = 76;

// Bank A is 128 KB, enough for the two character blocks used below, at 0 and at 64 KB.
const VramBankTemplate kBanks = { GX_VRAM_A, 0, GX_VRAM_C, 0, GX_VRAM_E, 0, GX_VRAM_I, 0, 0, 0 };
const BgGraphicsModes kModes = { 1, 0, 0, 0 };

// Bases count in the hardware's steps, 2 KB for a screen base and 16 KB for a character base:
// screen base 31 is at 62 KB, character base 4 at 64 KB. A lower priority number is drawn in
// front.
struct LayerPlace {
    u8 layer;
    u8 screenBase;
    u8 charBase;
    u8 priority;
};
// The grid must stay last, because set-up and teardown take the first two rows in mode 0 and all
// three in mode 1. The window and back layers share character base 0, so the back picture's tiles
// have to end below window tile 192. The grid lies behind the back picture and shows only through
// its transparent pixels.
constexpr LayerPlace kLayers[] = {
    { kWindowLayer, 31, 0, 0 },
    { kBackLayer, 30, 0, 1 },
    { kGridLayer, 29, 4, 2 },
};

// Positions and sizes are in tiles of 8 pixels. baseTile starts the window's own run of width *
// height tiles.
struct WindowPlace {
    u8 layer, left, top, width, height, palette;
    u16 baseTile;
};
// Each run starts where the one before it ends: the title's 24 * 5 = 120 tiles from 192 end at
// 312, and the first label's 40 end at 352. Making a window larger means moving the baseTile of
// those after it.
constexpr WindowPlace kRecordWindows[] = {
    { kWindowLayer, 4, 1, 24, 5, 2, 192 },
    { kWindowLayer, 1, 9, 8, 5, 1, 312 },
    { kWindowLayer, 1, 17, 8, 5, 1, 352 },
    { kWindowLayer, 10, 9, 21, 5, 1, 392 },
    { kWindowLayer, 10, 17, 21, 6, 1, 497 },
};
// The grid window has a character block to itself, so its run can start at tile 1, leaving tile 0
// blank for the empty map cells. The bottom line follows the title's run at 312.
constexpr WindowPlace kListWindows[] = {
    { kWindowLayer, 4, 1, 24, 5, 2, 192 },
    { kGridLayer, 3, 7, 26, 9, 1, 1 },
    { kWindowLayer, 3, 18, 26, 5, 2, 312 },
};
// Indexes into screen->windows, in the order of kRecordWindows; the next enum follows
// kListWindows. The same index means different windows by mode: 1 is a label in mode 0 and the
// grid in mode 1.
enum : u32 { WINDOW_TITLE = 0, WINDOW_LABEL_1 = 1, WINDOW_LABEL_2 = 2, WINDOW_BLOCK_1 = 3, WINDOW_BLOCK_2 = 4 };
enum : u32 { WINDOW_GRID = 1, WINDOW_BOTTOM = 2 };

struct SpritePlace {
    s16 x, y;
    u16 animation;
    u8 priority;
};
// Indexed by FacilityRecordsSprite, so the rows must keep that enum's order. The cursor's position
// is only a start; ShowSprites moves it.
constexpr SpritePlace kSprites[FACILITY_RECORDS_SPRITES] = {
    { 54, 68, 0, 1 },
    { 204, 114, 1, 2 },
    { 128, 52, 2, 3 },
    { 128, 132, 3, 4 },
};
constexpr const char *kLists[] = { "data/btower_chr.resdat", "data/btower_pal.resdat", "data/btower_cell.resdat",
    "data/btower_canm.resdat" };
constexpr const char *kHeaderList = "data/btower_celact.cldat";
const SpriteRenderingTemplate kRendering { { 0, 128, 0, 32, 0, 128, 0, 32 } };
const SpriteCharTemplate kChars { FACILITY_RECORDS_SPRITES, 0x4000, 0x4000, G2D_MAPPING_1D_32K, G2D_MAPPING_1D_32K };

// Packs three palette indexes into one value: Colours(15, 2, 0) is 0x0F0200.
constexpr u32 Colours(u32 letter, u32 shadow, u32 background)
{
    return letter << 16 | shadow << 8 | background;
}

// The existence test comes first so that the count and size are asked only of an archive that is
// there. A member under 8 bytes counts as missing, and the caller then skips that graphic.
bool MemberReadable(u32 member)
{
    return Archive_Exists(kArchive) && member < Archive_GetMemberCountById(kArchive)
        && Archive_GetMemberSizeById(kArchive, member) >= 8;
}

// 0x10 is the type byte that opens LZ77 data on the DS. Starting from 0 makes a read that delivers
// nothing count as uncompressed.
int IsCompressed(u32 member)
{
    u8 first = 0;
    Archive_ReadMemberPartById(&first, kArchive, member, 0, 1);
    return first == 0x10 ? 1 : 0;
}

// Maps a bank entry to its place in the array: entry 13 is texts[4]. An entry outside 9 to 23, or
// one the bank lacked, gives null, which Print and Width accept.
const String *Text(const FacilityRecordsScreen *screen, u32 entry)
{
    return entry >= kFirstText && entry < kFirstText + FACILITY_RECORDS_TEXTS ? screen->texts[entry - kFirstText]
                                                                             : nullptr;
}

// Draws into the window's pixels only; the caller has to follow with Window_PutAndCopy to make the
// text visible.
void Print(Window *window, const String *text, u32 x, u32 y, u32 colours)
{
    if (text != nullptr && Window_IsInUse(window)) {
        TextPrinter_AddWithColors(window, 0, text, x, y, TEXT_PRINTER_INSTANT_NO_COPY, colours, nullptr);
    }
}

u32 Width(const String *text)
{
    return text != nullptr ? static_cast<u32>(Font_GetStringWidth(0, text, 0)) : 0;
}

// Centred in the span from x.
void PrintCentred(Window *window, const String *text, u32 x, u32 span, u32 y, u32 colours)
{
    // The test keeps the unsigned subtraction from wrapping. A 40-pixel text in a span of 192
    // starts 76 pixels in; one as wide as the span or wider starts at x.
    const u32 width = Width(text);
    Print(window, text, x + (width < span ? (span - width) / 2 : 0), y, colours);
}

// The template filled into the work string; null when a piece is missing.
const String *Formatted(FacilityRecordsScreen *screen, u32 entry)
{
    const String *source = Text(screen, entry);
    if (source == nullptr || screen->work == nullptr || screen->words == nullptr) {
        return nullptr;
    }
    // The slots must be set before this call. The result is the one shared work string, so print
    // and measure it before formatting anything else, and do not free it.
    StringTemplate_Format(screen->words, screen->work, source);
    return screen->work;
}

// Only fills a template slot; the number reaches the window through a later Formatted and Print.
void PrintNumber(FacilityRecordsScreen *screen, u32 slot, u32 value, u32 digits, u32 fill)
{
    if (screen->words != nullptr) {
        StringTemplate_SetNumber(screen->words, slot, static_cast<s32>(value), digits, fill, 1);
    }
}

// Draws two rows 24 pixels apart and shows the window. The flag picks the first row's label, entry
// 10 when set and 9 when clear. The first row takes record + 1 and the second takes record: flag 3
// and record 6 read flag 11, then records 7 and 6.
void DrawRecordPair(FacilityRecordsScreen *screen, Window *window, u32 flag, u32 record, u32 y)
{
    const u32 set = FacilityPlayer_UpdateFlag(screen->player, flag + 8, FACILITY_OP_READ);
    const u32 colours = Colours(1, 2, 0);
    Print(window, Text(screen, set != 0 ? 10 : 9), 4, y, colours);
    PrintNumber(screen, 0, FacilityData_GetRecord(screen->data, record + 1, FACILITY_OWN_SLOT), 4, NUMBER_FILL_SPACES);
    const String *value = Formatted(screen, 13);
    // Right-aligned at 164, which leaves 4 pixels in the 168-pixel window, the same margin as the
    // labels have on the left. A value 24 pixels wide starts at 140.
    Print(window, value, 164 - Width(value), y, colours);
    Print(window, Text(screen, 11), 4, y + 24, colours);
    PrintNumber(screen, 0, FacilityData_GetRecord(screen->data, record, FACILITY_OWN_SLOT), 4, NUMBER_FILL_SPACES);
    value = Formatted(screen, 13);
    Print(window, value, 164 - Width(value), y + 24, colours);
    Window_PutAndCopy(window);
}

// A whole-bank entry as a string; null when the bank lacks it.
String *Entry(FacilityRecordsScreen *screen, u32 entry)
{
    // The caller owns the string and must free it.
    return screen->loader != nullptr ? MessageLoader_GetNewString(screen->loader, entry) : nullptr;
}

} // namespace

// Runs before the other drawing steps, which need the layers made here. The layers are reset
// before the memory banks are remapped, and the chosen ones are switched on only by Records or
// Title, once their contents are in place. If the configuration cannot be made, bgConfig stays
// null and the later steps skip their background work.
void FacilityRecordsDraw_SetUpLayers(FacilityRecordsScreen *screen)
{
    Display_ResetMainLayers();
    Display_ResetSubLayers();
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    screen->bgConfig = Bg_NewConfig(screen->heapId);
    if (screen->bgConfig == nullptr) {
        return;
    }
    const u32 layers = screen->mode == 1 ? 3 : 2;
    for (u32 i = 0; i < layers; ++i) {
        BgTemplate t {};
        // 32 * 32 map entries of 2 bytes each.
        t.bufferSize = 2048;
        t.screenSize = BG_SCREEN_SIZE_32x32;
        t.screenBase = kLayers[i].screenBase;
        t.charBase = kLayers[i].charBase;
        t.priority = kLayers[i].priority;
        Bg_InitLayer(screen->bgConfig, kLayers[i].layer, &t, BG_TYPE_TEXT);
        Bg_ClearTilemap(screen->bgConfig, kLayers[i].layer);
    }
    Bg_ClearTilesRange(kWindowLayer, 32, 0, screen->heapId);
    if (screen->mode == 1) {
        Bg_ClearTilesRange(kGridLayer, 32, 0, screen->heapId);
    }
}

// Texts are loaded even without a background configuration, since the bottom line still formats
// its words then. The loader is set only when the bank has entries, so the screen must arrive here
// with a null loader.
void FacilityRecordsDraw_LoadGraphicsAndTexts(FacilityRecordsScreen *screen)
{
    BgConfig *config = screen->bgConfig;
    if (config != nullptr) {
        if (MemberReadable(5)) {
            Graphics_LoadBgTiles(kArchive, 5, config, kBackLayer, 0, 0, IsCompressed(5), screen->heapId);
        }
        if (MemberReadable(4)) {
            // 64 bytes are two 16-colour palettes, 0 and 1. Palette 2 is left for the font palette
            // that AddWindows loads.
            Graphics_LoadPalette(kArchive, 4, GRAPHICS_PALETTE_MAIN_BG, 0, 64, screen->heapId);
        }
        // The list has its own map, 7. In mode 0 the kind with the rank line uses 8 and the other
        // two share 6.
        const u32 map = screen->mode == 1 ? 7 : screen->kind == 2 ? 8 : 6;
        if (MemberReadable(map)) {
            Graphics_LoadBgTilemap(kArchive, map, config, kBackLayer, 0, 0, IsCompressed(map), screen->heapId);
        }
    }
    if (MessageLoader_GetCountById(ARCHIVE_ID_MESSAGES, FACILITY_RECORDS_TEXT_BANK) > 0) {
        screen->loader = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, FACILITY_RECORDS_TEXT_BANK,
            screen->heapId);
    }
    screen->words = StringTemplate_NewEx(2, kStringLength, screen->heapId);
    screen->work = String_New(kStringLength, screen->heapId);
    // Entry needs the loader, so this loop has to come after it is made. Without a loader the
    // texts all become null.
    for (u32 i = 0; i < FACILITY_RECORDS_TEXTS; ++i) {
        screen->texts[i] = Entry(screen, kFirstText + i);
    }
}

void FacilityRecordsDraw_AddWindows(FacilityRecordsScreen *screen)
{
    if (screen->bgConfig == nullptr) {
        return;
    }
    const WindowPlace *places = screen->mode == 1 ? kListWindows : kRecordWindows;
    // Set only once a configuration exists. Teardown walks this count, so with no windows added it
    // must have stayed 0.
    screen->windowCount = screen->mode == 1 ? 3 : 5;
    for (u32 i = 0; i < screen->windowCount; ++i) {
        const WindowPlace &p = places[i];
        Window_Add(screen->bgConfig, &screen->windows[i], p.layer, p.left, p.top, p.width, p.height, p.palette,
            p.baseTile);
        Window_FillColor(&screen->windows[i], 0);
    }
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        // Offset 2 * 32 is palette 2, the one named by the title and bottom-line windows. The
        // labels, record blocks and grid use palette 1 from the screen's own file.
        Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, 2 * 32, screen->heapId);
    }
}

// Expects a kind of 0 to 2, since the kind picks texts, flags and records by arithmetic: kind 1
// uses entries 1, 4 and 7, flags 2 and 3, and records from 4 and from 6.
void FacilityRecordsDraw_Records(FacilityRecordsScreen *screen)
{
    if (screen->bgConfig == nullptr) {
        return;
    }
    Window *w = screen->windows;
    const u32 k = screen->kind;
    String *title = Entry(screen, k);
    PrintCentred(&w[WINDOW_TITLE], title, 0, 192, 8, Colours(15, 2, 0));
    String *label1 = Entry(screen, k + 3);
    String *label2 = Entry(screen, k + 6);
    Print(&w[WINDOW_LABEL_1], label1, 0, 0, Colours(3, 4, 0));
    Print(&w[WINDOW_LABEL_2], label2, 0, 3, Colours(3, 4, 0));
    // These strings come from Entry and belong to this function. Printing is instant, so they can
    // go as soon as they are drawn.
    for (String *s : { title, label1, label2 }) {
        if (s != nullptr) {
            String_Free(s);
        }
    }
    // Covers the title and both labels; the two record blocks are shown by the code that draws
    // them.
    for (u32 i = 0; i < 3; ++i) {
        Window_PutAndCopy(&w[i]);
    }
    // The rank line takes the upper block, so this kind has only one pair of records, in the lower
    // block. Flag 4 and records 8 and 9 continue the numbering of the other kinds.
    if (k == 2) {
        Print(&w[WINDOW_BLOCK_1], Text(screen, 12), 4, 10, Colours(1, 2, 0));
        PrintNumber(screen, 0, FacilityRecords_ShownRank(FacilityPlayer_UpdateRank(screen->player, FACILITY_OP_READ)), 2,
            NUMBER_FILL_LEFT_ALIGN);
        // The rank is centred between x 64 and 128, to the right of its label at 4.
        PrintCentred(&w[WINDOW_BLOCK_1], Formatted(screen, 14), 64, 64, 10, Colours(5, 6, 0));
        Window_PutAndCopy(&w[WINDOW_BLOCK_1]);
        DrawRecordPair(screen, &w[WINDOW_BLOCK_2], 4, 8, 3);
    } else {
        DrawRecordPair(screen, &w[WINDOW_BLOCK_1], 2 * k, 4 * k, 0);
        DrawRecordPair(screen, &w[WINDOW_BLOCK_2], 2 * k + 1, 4 * k + 2, 3);
    }
    for (u32 layer : { kWindowLayer, kBackLayer }) {
        Bg_CopyTilemapToVram(screen->bgConfig, layer);
    }
    // Switched on last, after the maps are copied, so that no half-drawn screen appears.
    Display_SetMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1);
}

void FacilityRecordsDraw_Title(FacilityRecordsScreen *screen)
{
    if (screen->bgConfig == nullptr) {
        return;
    }
    Window *title = &screen->windows[WINDOW_TITLE];
    const u8 *numbers = screen->downloads;
    // Both numbers come from the last two bytes of the 256 bytes of marks, which end at offset
    // 260. With no downloads they print as zero.
    PrintNumber(screen, 0, numbers != nullptr ? numbers[FACILITY_LIST_NUMBER_BYTES[0]] : 0, 2, NUMBER_FILL_LEFT_ALIGN);
    PrintNumber(screen, 1, numbers != nullptr ? numbers[FACILITY_LIST_NUMBER_BYTES[1]] : 0, 3, NUMBER_FILL_ZEROS);
    PrintCentred(title, Formatted(screen, 15), 0, 192, 4, Colours(15, 2, 0));
    PrintCentred(title, Text(screen, screen->kind + 16), 0, 192, 20, Colours(15, 2, 0));
    Window_PutAndCopy(title);
    for (u32 layer : { kWindowLayer, kBackLayer, kGridLayer }) {
        Bg_CopyTilemapToVram(screen->bgConfig, layer);
    }
    Display_SetMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_OBJ);
}

// Redraws the whole page from the given top row, so it is called again whenever the page scrolls.
// Each cell is 72 by 24 pixels, and three rows fill the window's 72-pixel height.
void FacilityRecordsDraw_Grid(FacilityRecordsScreen *screen, u32 top)
{
    if (screen->bgConfig == nullptr) {
        return;
    }
    Window *grid = &screen->windows[WINDOW_GRID];
    Window_FillColor(grid, 0);
    u32 rows = 3;
    // Rows 8 and 9 are the last names, entries 24 to 29. The third line of that page holds the
    // close label instead, at y 52, which is where row 2 would print (24 * 2 + 4).
    if (top >= FACILITY_RECORDS_LAST_TOP) {
        rows = 2;
        PrintCentred(grid, Text(screen, 18), 160, 40, 52, Colours(1, 2, 0));
    }
    for (u32 i = 0; i < rows; ++i) {
        for (u32 j = 0; j < 3; ++j) {
            // With top 7, the cell at i 2 and j 2 is entry 29, the last one. The test below skips
            // cells past the list when a larger top is passed.
            const u32 n = (top + i) * 3 + j;
            if (n >= FACILITY_LIST_ENTRIES) {
                continue;
            }
            const u32 colours = screen->entries[n].gender != 0 ? Colours(11, 12, 0) : Colours(9, 10, 0);
            Print(grid, screen->names[n], 72 * j, 24 * i + 4, colours);
        }
    }
    Window_PutAndCopy(grid);
}

// Redraws the line for the cursor's present place and then refreshes the sprites, so screen->view
// must already match the cursor. bottomEntry is kept up to date even when there is no window to
// draw in.
void FacilityRecordsDraw_BottomLine(FacilityRecordsScreen *screen)
{
    const FacilityRecordsCursor &c = screen->cursor;
    Window *line = &screen->windows[WINDOW_BOTTOM];
    const bool drawn = screen->bgConfig != nullptr && Window_IsInUse(line);
    // The close row has to leave here: row 10 would index entry 30 or above, past the end of the
    // list.
    if (c.row == FACILITY_RECORDS_CLOSE_ROW) {
        screen->bottomEntry = 0xFF;
        if (drawn) {
            Window_FillColor(line, 0);
            Window_ClearAndCopyToVram(line);
        }
        screen->closeLook = 1;
        FacilityRecordsDraw_ShowSprites(screen);
        return;
    }
    const FacilityListEntry &entry = screen->entries[c.row * 3 + c.column];
    if (drawn) {
        Window_FillColor(line, 0);
    }
    if (c.bottomMode == 0) {
        u32 region = 0;
        const u32 countries = MessageLoader_GetCountById(ARCHIVE_ID_MESSAGES, COUNTRY_NAMES_BANK);
        const u32 text = FacilityRecords_LocationEntry(entry.country, entry.region, countries, &region);
        // Slots are filled before Formatted reads them. The text without a country needs none, and
        // the region slot is set only when there is a region to print.
        if (screen->words != nullptr && text != FACILITY_TEXT_NO_COUNTRY) {
            StringTemplate_SetCountryName(screen->words, 0, entry.country);
            if (region != 0) {
                StringTemplate_SetRegionName(screen->words, 1, entry.country, region);
            }
        }
        screen->bottomEntry = static_cast<u8>(text);
        if (drawn) {
            Print(line, Formatted(screen, text), 0, 4, Colours(1, 2, 0));
        }
    } else if (Sentence_IsValid(&entry.phrase) != 0) {
        screen->bottomEntry = 0;
        String *phrase = Sentence_NewString(&entry.phrase, screen->heapId);
        if (drawn) {
            Print(line, phrase, 0, 4, Colours(1, 2, 0));
        }
        if (phrase != nullptr) {
            String_Free(phrase);
        }
    } else {
        // An invalid phrase prints nothing, but the window was already wiped and is still copied
        // below, so the previous trainer's line disappears.
        screen->bottomEntry = 0xFF;
    }
    if (drawn) {
        Window_PutAndCopy(line);
    }
    // Must be set before ShowSprites, which takes the palette and animation of the cursor and
    // arrows from it.
    screen->closeLook = 0;
    FacilityRecordsDraw_ShowSprites(screen);
}

// Either leaves spriteSystem null or leaves it set with the VRAM transfer queue running. VBlank
// and teardown rely on that pairing and test spriteSystem alone.
void FacilityRecordsDraw_AddSprites(FacilityRecordsScreen *screen)
{
    // All five files are checked before anything is allocated, so a missing one needs no undoing.
    for (const char *path : { kLists[0], kLists[1], kLists[2], kLists[3], kHeaderList }) {
        if (!FS_DataFileExists(path)) {
            std::fprintf(stderr, "facility records: %s is missing\n", path);
            return;
        }
    }
    screen->spriteSystem = SpriteSystem_New(screen->heapId);
    if (screen->spriteSystem == nullptr) {
        return;
    }
    VramTransfer_Init(32, screen->heapId);
    SpriteSystem_InitRendering(screen->spriteSystem, &kRendering, &kChars, 32);
    screen->spriteManager = SpriteSystem_NewManager(screen->spriteSystem);
    if (screen->spriteManager == nullptr) {
        // Undoes both earlier steps, which keeps the pairing of system and transfer queue.
        SpriteSystem_Free(screen->spriteSystem);
        screen->spriteSystem = nullptr;
        VramTransfer_Free();
        return;
    }
    SpriteSystem_InitSpriteList(screen->spriteSystem, screen->spriteManager, FACILITY_RECORDS_SPRITES);
    const SpriteResourcePaths paths { { kLists[0], kLists[1], kLists[2], kLists[3], nullptr, nullptr }, kHeaderList };
    SpriteSystem_LoadResourcesFromTables(screen->spriteSystem, screen->spriteManager, &paths);
    SpriteManager *manager = screen->spriteManager;
    // Sprites are built from header 0, so a list without a usable one ends the work here. The
    // system and manager stay and are released by teardown.
    if (manager->headerList == nullptr || manager->headerList->count == 0
        || manager->headerList->headers[0].imageProxy == nullptr) {
        return;
    }
    for (u32 id = 0; id < FACILITY_RECORDS_SPRITES; ++id) {
        const SpritePlace &p = kSprites[id];
        const SpriteHeaderTemplate t { 0, p.x, p.y, 0, p.animation, p.priority, 0, SPRITE_SCREEN_MAIN };
        Sprite *sprite = SpriteSystem_AddSpriteFromHeaderList(screen->spriteSystem, manager, &t);
        if (sprite == nullptr) {
            continue;
        }
        // An animation number the file does not have is skipped, and the sprite keeps the
        // animation it was created with.
        if (p.animation < Sprite_GetAnimationCount(sprite)) {
            Sprite_SetAnimation(sprite, p.animation);
        }
        // The close sprite does not animate by itself: ShowSprites picks its frame from the view.
        Sprite_SetAutoAnimate(sprite, id != FACILITY_SPRITE_CLOSE ? 1 : 0);
        if (id == FACILITY_SPRITE_CLOSE) {
            // Priority 3 puts the close sprite behind the three background layers, whose
            // priorities are 0 to 2.
            Sprite_SetOamPriority(sprite, 3);
        }
        screen->sprites[id] = sprite;
    }
}

// Applies screen->view and closeLook to the sprites and computes neither. Sprites that could not
// be made are null and are passed over one by one.
void FacilityRecordsDraw_ShowSprites(FacilityRecordsScreen *screen)
{
    const FacilityRecordsSpriteView &view = screen->view;
    for (u32 id = 0; id < FACILITY_RECORDS_SPRITES; ++id) {
        Sprite *sprite = screen->sprites[id];
        if (sprite == nullptr) {
            continue;
        }
        Sprite_SetDrawFlag(sprite, view.shown[id] ? 1 : 0);
        if (id != FACILITY_SPRITE_CLOSE) {
            // The normal look stands still in palette 1, the close look moves.
            Sprite_SetExplicitPaletteFromBase(sprite, screen->closeLook != 0 ? 0 : 1);
            Sprite_SetAutoAnimate(sprite, screen->closeLook);
        }
    }
    if (Sprite *close = screen->sprites[FACILITY_SPRITE_CLOSE]; close != nullptr) {
        Sprite_SetAnimFrame(close, view.closeFrame);
    }
    if (Sprite *cursor = screen->sprites[FACILITY_SPRITE_CURSOR]; cursor != nullptr) {
        // Positions are fixed-point with 12 fraction bits, so a pixel is 4096: x 54 becomes
        // 221184.
        const FixedVec3 position { view.cursorX * 4096, view.cursorY * 4096, 0 };
        Sprite_SetPosition(cursor, &position);
    }
}

void FacilityRecordsDraw_UpdateSprites(FacilityRecordsScreen *screen)
{
    if (screen->spriteManager != nullptr) {
        SpriteSystem_UpdateSprites(screen->spriteManager);
    }
}

// Meant for the vertical blank, when sprite attributes, tiles and maps can change without tearing
// the picture.
void FacilityRecordsDraw_VBlank(FacilityRecordsScreen *screen)
{
    if (screen->spriteSystem != nullptr) {
        SpriteSystem_TransferOam();
        VramTransfer_RunAll();
    }
    if (screen->bgConfig != nullptr) {
        Bg_RunScheduledUpdates(screen->bgConfig);
    }
}

// Releases from the top down: sprites before their manager, the manager before its system, and
// windows before the configuration they draw on. Pointers are cleared on the way, so a second call
// finds nothing to release.
void FacilityRecordsDraw_TearDown(FacilityRecordsScreen *screen)
{
    if (screen->spriteSystem != nullptr) {
        for (Sprite *&sprite : screen->sprites) {
            if (sprite != nullptr) {
                SpriteSystem_RemoveSprite(sprite);
                sprite = nullptr;
            }
        }
        if (screen->spriteManager != nullptr) {
            SpriteSystem_FreeManagerFromTables(screen->spriteSystem, screen->spriteManager);
        }
        SpriteSystem_Free(screen->spriteSystem);
        VramTransfer_Free();
        screen->spriteSystem = nullptr;
        screen->spriteManager = nullptr;
    }
    for (u32 i = 0; i < screen->windowCount; ++i) {
        if (Window_IsInUse(&screen->windows[i])) {
            // Wipes the window from the screen while its tiles and map are still there to write.
            Window_ClearAndCopyToVram(&screen->windows[i]);
            Window_Remove(&screen->windows[i]);
        }
    }
    screen->windowCount = 0;
    for (String *&text : screen->texts) {
        if (text != nullptr) {
            String_Free(text);
            text = nullptr;
        }
    }
    if (screen->words != nullptr) {
        StringTemplate_Free(screen->words);
        screen->words = nullptr;
    }
    if (screen->work != nullptr) {
        String_Free(screen->work);
        screen->work = nullptr;
    }
    if (screen->loader != nullptr) {
        MessageLoader_Free(screen->loader);
        screen->loader = nullptr;
    }
    if (screen->bgConfig != nullptr) {
        // The count follows the mode as it did at set-up, so the mode must not change while the
        // screen is open.
        const u32 layers = screen->mode == 1 ? 3 : 2;
        for (u32 i = 0; i < layers; ++i) {
            Bg_FreeTilemapBuffer(screen->bgConfig, kLayers[i].layer);
        }
        // The configuration goes last, because the tilemap buffers are reached through it.
        Heap_Free(screen->bgConfig);
        screen->bgConfig = nullptr;
    }
}
