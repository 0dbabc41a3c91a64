/*
 * Draws a journal as two sides, each made of a text layer over a page layer, with a folding step
 * between them. Setup loads the page and adds a title and a body window per side; PrintPage then
 * fills a side from a list of lines. Both sides share one flat copy of the page map and one of the
 * text map, and Fold rebuilds a layer from these copies at each step. Side 0 must therefore be
 * printed before the first fold of either side. Folded maps reach the screen at the next VBlank
 * call, and Raise decides which side lies in front.
 */
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/menu_screens/journal/journal_screen.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "gx/gx_vram.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr u32 kHeap = JOURNAL_SCREEN_HEAP;
constexpr u32 kArchive = JOURNAL_ARCHIVE;
// Indexed by side, like kPageLayer: side 0 is layers 0 and 2, side 1 is layers 1 and 3.
constexpr u32 kTextLayer[2] = { 0, 1 };
constexpr u32 kPageLayer[2] = { 2, 3 };
constexpr u32 kLineChars = 128;
constexpr u32 kColours = 1u << 16 | 2u << 8 | 0u;
constexpr u32 kRivalEntry = 61;
// Not a position but a mark in a line's x: print this line after the date.
constexpr u16 kWeekdayAfterDate = 0xFFFF;
constexpr u32 kWeekdayGap = 12;
constexpr u32 kTilemapBytes = 32 * 32 * 2;

// Banks A and B together are 256 KB. Character base 8 lies at 128 KB, just past the end of bank A
// alone.
const VramBankTemplate kBanks = { GX_VRAM_A | GX_VRAM_B, 0, GX_VRAM_C, 0, GX_VRAM_E, 0, GX_VRAM_I, 0, 0, 0 };
const BgGraphicsModes kModes = { 1, 0, 0, 0 };

struct LayerPlace {
    u8 layer;
    u8 screenBase;
    u8 charBase;
    u8 priority;
};
// The text layers have separate character blocks, so the same tile numbers show different text on
// each side. The page layers share block 0, so the page's tiles are loaded once. The priorities
// start as Raise would set them for side 0.
constexpr LayerPlace kPlaces[] = {
    { 0, 31, 4, 0 },
    { 1, 30, 8, 2 },
    { 2, 29, 0, 1 },
    { 3, 28, 0, 3 },
};

bool MemberReadable(u32 member)
{
    return Archive_Exists(kArchive) && member < Archive_GetMemberCountById(kArchive)
        && Archive_GetMemberSizeById(kArchive, member) >= 8;
}

// Call only for a member that MemberReadable accepts. 0x10 opens LZ77 data on the DS.
int IsCompressed(u32 member)
{
    u8 first = 0;
    Archive_ReadMemberPartById(&first, kArchive, member, 0, 1);
    return first == 0x10 ? 1 : 0;
}

void FillSlot(JournalDrawing *draw, u32 index, const JournalSlot &slot)
{
    StringTemplate *strings = draw->strings;
    switch (slot.kind) {
    case JOURNAL_SLOT_NUMBER:
        StringTemplate_SetNumber(strings, index, static_cast<s32>(slot.value), slot.digits, NUMBER_FILL_LEFT_ALIGN, 1);
        break;
    case JOURNAL_SLOT_MONTH:
        StringTemplate_SetMonthName(strings, index, slot.value);
        break;
    case JOURNAL_SLOT_PLACE_OF_MAP:
        // Cleared first so that without a place-name loader the slot gets an empty text, not the
        // last name left in scratch.
        String_Clear(draw->scratch);
        if (draw->loadPlaceName != nullptr) {
            draw->loadPlaceName(slot.value, kHeap, draw->scratch);
        }
        StringTemplate_SetSlot(strings, index, draw->scratch, nullptr);
        break;
    case JOURNAL_SLOT_PLACE_ID:
        StringTemplate_SetLocationName(strings, index, slot.value);
        break;
    case JOURNAL_SLOT_BANK_ENTRY:
        StringTemplate_SetFromBank(strings, index, slot.value, slot.bank);
        break;
    case JOURNAL_SLOT_ITEM:
        StringTemplate_SetItemName(strings, index, slot.value);
        break;
    case JOURNAL_SLOT_KIND_NAME:
        StringTemplate_SetSpeciesWord(strings, index, slot.value);
        break;
    case JOURNAL_SLOT_RIVAL:
        // Without a save the slot keeps the cleared state FormatLine gave it.
        if (draw->save != nullptr) {
            StringTemplate_SetRivalName(strings, index, draw->save);
        }
        break;
    case JOURNAL_SLOT_CHARS:
        // The count takes in one unit beyond the longest name, for its terminator.
        String_CopyCharsN(draw->scratch, slot.chars, JOURNAL_NAME_CHARS + 1);
        StringTemplate_SetSlot(strings, index, draw->scratch, nullptr);
        break;
    default:
        break;
    }
}

// The line's text in draw->line; false when the bank does not have it.
bool FormatLine(JournalDrawing *draw, const JournalLine &line)
{
    // Callers check draw->texts first. On failure draw->line still holds the previous line's text,
    // so it must not be printed.
    String *source = MessageLoader_GetNewString(draw->texts, line.entry);
    if (source == nullptr) {
        return false;
    }
    // Slots outlive a call, so without this a line with fewer slots could show words from the line
    // before.
    StringTemplate_ClearAllSlots(draw->strings);
    for (u32 i = 0; i < line.slotCount && i < 2; i++) {
        FillSlot(draw, i, line.slots[i]);
    }
    // Each call overwrites draw->line; measure and print it before formatting the next.
    StringTemplate_Format(draw->strings, draw->line, source);
    String_Free(source);
    return true;
}

// Gender must be 0 or 1, as it picks the members directly: 1 takes tilemap 1, tiles 3 and palette
// 5.
void LoadPage(JournalDrawing *draw, u32 gender)
{
    BgConfig *config = draw->bgConfig;
    const u32 tiles = gender + 2;
    const u32 tilemap = gender;
    const u32 palettes = gender + 4;
    if (MemberReadable(tiles)) {
        Graphics_LoadBgTiles(kArchive, tiles, config, kPageLayer[0], 0, 0, IsCompressed(tiles), kHeap);
    }
    if (MemberReadable(tilemap)) {
        Graphics_LoadBgTilemap(kArchive, tilemap, config, kPageLayer[0], 0, kTilemapBytes, IsCompressed(tilemap),
            kHeap);
    }
    if (MemberReadable(palettes)) {
        Graphics_LoadPalette(kArchive, palettes, GRAPHICS_PALETTE_MAIN_BG, 0, 0, kHeap);
    }
    // Only layer 2 is loaded from the archive. Its map is kept as the flat copy for folding and
    // also given to layer 3, which shares the tiles.
    if (const void *page = Bg_GetTilemapBuffer(config, kPageLayer[0])) {
        std::memcpy(draw->pageCopy, page, kTilemapBytes);
        Bg_LoadTilemapBuffer(config, kPageLayer[1], draw->pageCopy, kTilemapBytes);
    }
}

// A layer through a fold step from its copy: each column takes its source
// column or goes blank; palette above 15 keeps the copy's own.
void FoldLayer(BgConfig *config, u32 layer, const u16 *copy, u32 step, u32 palette)
{
    // Every step starts from the flat copy and builds a whole new map, so steps do not add up and
    // may run in either direction.
    u16 folded[32 * 32];
    for (u32 row = 0; row < 32; row++) {
        for (u32 column = 0; column < 32; column++) {
            const u8 from = JournalFold_SourceColumn(step, column);
            u16 entry = from == JOURNAL_FOLD_BLANK ? 0 : copy[row * 32 + from];
            if (from != JOURNAL_FOLD_BLANK && palette < 16) {
                // The top 4 bits of a map entry are its palette; the rest, tile number and flips,
                // are kept. Entry 0x1005 with palette 3 becomes 0x3005.
                entry = static_cast<u16>((entry & 0x0FFF) | palette << 12);
            }
            folded[row * 32 + column] = entry;
        }
    }
    Bg_LoadTilemapBuffer(config, layer, folded, kTilemapBytes);
    Bg_ScheduleTilemapCopy(config, layer);
}

} // namespace

// Strings and texts are made before the archive test, so JournalDraw_RivalLineLength works even
// when there are no graphics. A null bgConfig afterwards turns the drawing functions into no-ops.
void JournalDraw_Setup(JournalDrawing *draw, SaveData *save)
{
    draw->save = save;
    draw->line = String_New(kLineChars, kHeap);
    draw->scratch = String_New(kLineChars, kHeap);
    draw->strings = StringTemplate_New(kHeap);
    if (Archive_Exists(ARCHIVE_ID_MESSAGES)) {
        draw->texts = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, JOURNAL_TEXT_BANK, kHeap);
    }
    if (!Archive_Exists(kArchive)) {
        return;
    }
    Display_ResetMainLayers();
    Display_ResetSubLayers();
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    draw->bgConfig = Bg_NewConfig(kHeap);
    if (draw->bgConfig == nullptr) {
        return;
    }
    BgConfig *config = draw->bgConfig;
    for (const LayerPlace &place : kPlaces) {
        BgTemplate t {};
        t.bufferSize = kTilemapBytes;
        t.screenSize = BG_SCREEN_SIZE_32x32;
        t.screenBase = place.screenBase;
        t.charBase = place.charBase;
        t.priority = place.priority;
        Bg_InitLayer(config, place.layer, &t, BG_TYPE_TEXT);
        Bg_ClearTilemap(config, place.layer);
    }
    Bg_ClearTilesRange(kTextLayer[0], 32, 0, kHeap);
    Bg_ClearTilesRange(kTextLayer[1], 32, 0, kHeap);
    const TrainerInfo *trainer = save != nullptr ? SaveData_GetTrainerInfo(save) : nullptr;
    // Any gender but 1, and a missing save, gives page 0.
    LoadPage(draw, trainer != nullptr && TrainerInfo_GetGender(trainer) == 1 ? 1 : 0);
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        // Offset 15 * 32 is palette 15, the one the four windows use.
        Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, 15 * 32, kHeap);
    }
    Bg_SetBackdropColor(4, 0);
    for (u32 side = 0; side < 2; side++) {
        // The title's 24 * 2 = 48 tiles from 1 end at 49, where the body starts. Both sides use
        // the same numbers, which lets one text map serve both.
        Window_Add(config, &draw->windows[2 * side], static_cast<u8>(kTextLayer[side]), 2, 2, 24, 2, 15, 1);
        Window_Add(config, &draw->windows[2 * side + 1], static_cast<u8>(kTextLayer[side]), 4, 4, 27, 18, 15, 49);
    }
    for (u32 layer : { 2u, 3u }) {
        Bg_CopyTilemapToVram(config, layer);
    }
    Display_SetMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3
        | DISPLAY_LAYER_OBJ);
}

void JournalDraw_PrintPage(JournalDrawing *draw, u32 side, const JournalLine *lines, u32 count)
{
    if (draw->bgConfig == nullptr || side > 1) {
        return;
    }
    Window *title = &draw->windows[2 * side];
    Window *body = &draw->windows[2 * side + 1];
    Window_FillColor(title, 0);
    Window_FillColor(body, 0);
    u32 dateWidth = 0;
    // With no text bank the loop does not run, and the two windows are shown blank.
    for (u32 i = 0; i < count && draw->texts != nullptr; i++) {
        const JournalLine &line = lines[i];
        if (!FormatLine(draw, line)) {
            continue;
        }
        Window *window = line.window == JOURNAL_WINDOW_TITLE ? title : body;
        u32 x = line.x;
        // The weekday goes 12 pixels after the last title line measured: a date 70 pixels wide
        // puts it at 82. The date must therefore come earlier in the list.
        if (line.x == kWeekdayAfterDate) {
            x = dateWidth + kWeekdayGap;
        } else if (line.window == JOURNAL_WINDOW_TITLE) {
            dateWidth = static_cast<u32>(std::max(Font_GetStringWidth(0, draw->line, 0), 0));
        }
        TextPrinter_AddWithColors(window, 0, draw->line, x, line.y, TEXT_PRINTER_INSTANT_NO_COPY, kColours, nullptr);
    }
    Window_PutAndCopy(title);
    Window_PutAndCopy(body);
    // The windows' tiles are laid out alike on both sides: the fold draws
    // either side's text from this one copy.
    if (side == 0) {
        // Taken after the windows are put, since that is what writes their tile numbers into the
        // map.
        if (const void *text = Bg_GetTilemapBuffer(draw->bgConfig, kTextLayer[0])) {
            std::memcpy(draw->textCopy, text, kTilemapBytes);
        }
    }
}

void JournalDraw_Fold(JournalDrawing *draw, u32 side, u32 step, u32 palette)
{
    if (draw->bgConfig == nullptr || side > 1) {
        return;
    }
    // Palette 16 is above the valid range and leaves the text in its own palette; only the page
    // takes the caller's.
    FoldLayer(draw->bgConfig, kTextLayer[side], draw->textCopy, step, 16);
    FoldLayer(draw->bgConfig, kPageLayer[side], draw->pageCopy, step, palette);
}

// Lower numbers are in front, so the raised side's text and page (0 and 1) cover both layers of
// the other side (2 and 3).
void JournalDraw_Raise(JournalDrawing *draw, u32 side)
{
    if (draw->bgConfig == nullptr || side > 1) {
        return;
    }
    Bg_SetPriority(kTextLayer[side], 0);
    Bg_SetPriority(kPageLayer[side], 1);
    Bg_SetPriority(kTextLayer[side ^ 1], 2);
    Bg_SetPriority(kPageLayer[side ^ 1], 3);
}

// Formats the line with the rival's name in slot 1 and returns its length in characters, not
// pixels. It overwrites draw->line, and gives 0 when the text, save or template is absent.
u32 JournalDraw_RivalLineLength(JournalDrawing *draw)
{
    if (draw->texts == nullptr || draw->save == nullptr || draw->strings == nullptr) {
        return 0;
    }
    JournalLine line {};
    line.entry = kRivalEntry;
    line.slotCount = 2;
    line.slots[1].kind = JOURNAL_SLOT_RIVAL;
    return FormatLine(draw, line) ? String_GetLength(draw->line) : 0;
}

// Carries out the map copies that Fold scheduled; until it runs, a new step is not visible.
void JournalDraw_VBlank(JournalDrawing *draw)
{
    if (draw->bgConfig != nullptr) {
        Bg_RunScheduledUpdates(draw->bgConfig);
    }
}

// Windows go before the configuration they belong to, and the layers are reset before their
// tilemap buffers are freed. Cleared pointers make a second call harmless.
void JournalDraw_Teardown(JournalDrawing *draw)
{
    for (Window &window : draw->windows) {
        if (Window_IsInUse(&window)) {
            Window_Remove(&window);
        }
    }
    if (draw->bgConfig != nullptr) {
        Display_ResetMainLayers();
        for (const LayerPlace &place : kPlaces) {
            Bg_FreeTilemapBuffer(draw->bgConfig, place.layer);
        }
        Heap_Free(draw->bgConfig);
        draw->bgConfig = nullptr;
    }
    if (draw->texts != nullptr) {
        MessageLoader_Free(draw->texts);
        draw->texts = nullptr;
    }
    if (draw->strings != nullptr) {
        StringTemplate_Free(draw->strings);
        draw->strings = nullptr;
    }
    for (String **string : { &draw->line, &draw->scratch }) {
        if (*string != nullptr) {
            String_Free(*string);
            *string = nullptr;
        }
    }
}
