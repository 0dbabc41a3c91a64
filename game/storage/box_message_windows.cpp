// The message line along the bottom of the top screen and the command menu
// that grows upwards above it on the right, both on main BG1.
#include "game/storage/box_display.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/bg/window.h"
#include "game/storage/box_menu.h"
#include "game/storage/storage_box_app.h"
#include "game/system/files/archive.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr u8 kLayer = 1;
constexpr u32 kBoxMessages = 19;
constexpr u32 kMenuTexts = 18;
// The tile ranges on this layer follow each other without overlap: menu frame 512 to 520, message
// frame 521 to 538, message window 539 to 592, menu window 593 to 784. Growing one of them means
// moving those after it.
constexpr u16 kFrameTile = 512;
constexpr u16 kMessageFrameTile = 521;
constexpr u8 kFramePalette = 7;
constexpr u8 kMessageFramePalette = 8;
constexpr u8 kWindowPalette = 4;
constexpr u32 kFrameArchive = ARCHIVE_ID_WINDOW_FRAMES;
constexpr u32 kFramePaletteMember = 24;
// The low field of both values is 15, the same colour index the windows are filled with before
// text is drawn.
constexpr u32 kTextColours = 1 << 16 | 2 << 8 | 15;
constexpr u32 kMenuColours = 12 << 16 | 11 << 8 | 15;

// Repeats one tile along a single row, which serves both for a frame corner (width 1) and for a
// stretched edge (width 12 or 27).
void Put(BgConfig *config, u16 tile, u8 x, u8 y, u8 width, u8 palette)
{
    Bg_FillTilemapRect(config, kLayer, tile, x, y, width, 1, palette);
}

void ClearArea(BgConfig *config, u8 x, u8 y, u8 width, u8 height)
{
    Bg_FillTilemapRect(config, kLayer, 0, x, y, width, height, BG_FILL_TILE_AS_IS);
}

// A missing file must not stop the box: its text or frame is left out.
bool HasMember(u32 archive, u32 member)
{
    return Archive_Exists(archive) && member < Archive_GetMemberCountById(archive);
}

// Returns null for a missing bank, so code that uses the loader has to test it first. A returned
// loader is released in BoxMessageWindows_Free.
MessageLoader *OpenBank(u32 bank)
{
    if (!HasMember(ARCHIVE_ID_MESSAGES, bank)) {
        std::fprintf(stderr, "storage box: message bank %u is missing\n", bank);
        return nullptr;
    }
    return MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, bank, BOX_DISPLAY_HEAP);
}

} // namespace

// Sets created last; until then the other entry points return early, except DrawCursor, which
// leaves that test to its callers.
void BoxMessageWindows_Create(BoxDisplay *display, u32 frameStyle)
{
    BoxMessageWindows &module = display->messages;
    BgConfig *config = display->bgConfig;
    module.messages = OpenBank(kBoxMessages);
    module.labels = OpenBank(kMenuTexts);
    module.text = String_New(64, BOX_DISPLAY_HEAP);
    module.formatted = String_New(128, BOX_DISPLAY_HEAP);
    // Takes 27 * 2 = 54 tiles, so 539 + 54 = 593 is the first tile left for the menu window.
    Window_Add(config, &module.message, kLayer, 2, 21, 27, 2, kWindowPalette, 539);
    // Sized for eight items of two tile rows each; ShowMenu maps just the lower part for a shorter
    // menu.
    Window_Add(config, &module.menu, kLayer, 19, 3, 12, 16, kWindowPalette, 593);
    if (HasMember(kFrameArchive, kFramePaletteMember)) {
        WindowFrame_LoadTiles(config, kLayer, kFrameTile, 0, BOX_DISPLAY_HEAP);
        // A palette of 16 two-byte colours takes 32 bytes, so palette 7 starts at byte 224.
        Graphics_LoadPalette(kFrameArchive, kFramePaletteMember, GRAPHICS_PALETTE_MAIN_BG, kFramePalette * 32, 32,
            BOX_DISPLAY_HEAP);
    }
    if (HasMember(kFrameArchive, WindowFrame_GetMessageBoxPaletteMember(frameStyle))
        && HasMember(kFrameArchive, WindowFrame_GetMessageBoxTilesMember(frameStyle))) {
        WindowFrame_LoadMessageBoxGraphics(config, kLayer, kMessageFrameTile, kMessageFramePalette,
            static_cast<u8>(frameStyle), BOX_DISPLAY_HEAP);
    }
    module.created = 1;
}

// May be called before creation or twice, because the reset at the end clears created together
// with the released pointers.
void BoxMessageWindows_Free(BoxDisplay *display)
{
    BoxMessageWindows &module = display->messages;
    if (module.created == 0) {
        return;
    }
    Window_Remove(&module.message);
    Window_Remove(&module.menu);
    if (module.messages != nullptr) {
        MessageLoader_Free(module.messages);
    }
    if (module.labels != nullptr) {
        MessageLoader_Free(module.labels);
    }
    if (module.text != nullptr) {
        String_Free(module.text);
    }
    if (module.formatted != nullptr) {
        String_Free(module.formatted);
    }
    module = BoxMessageWindows {};
}

// The box is drawn even when the bank is missing or the entry is out of range; it then stays
// empty. A second call overwrites frame and text in place, so the old message need not be closed
// first.
void BoxMessageWindows_ShowMessage(BoxDisplay *display, u32 entry)
{
    BoxMessageWindows &module = display->messages;
    if (module.created == 0) {
        return;
    }
    BgConfig *config = display->bgConfig;
    const u8 width = 27;
    const u16 t = kMessageFrameTile;
    const u8 p = kMessageFramePalette;
    Put(config, t, 0, 20, 1, p);
    Put(config, t + 1, 1, 20, 1, p);
    Put(config, t + 2, 2, 20, width, p);
    Put(config, t + 3, 29, 20, 1, p);
    Put(config, t + 4, 30, 20, 1, p);
    Put(config, t + 5, 31, 20, 1, p);
    // Tile t + 8 is left out because columns 2 to 28 of these two rows belong to the window
    // itself.
    for (u8 row = 21; row < 23; row++) {
        Put(config, t + 6, 0, row, 1, p);
        Put(config, t + 7, 1, row, 1, p);
        Put(config, t + 9, 29, row, 1, p);
        Put(config, t + 10, 30, row, 1, p);
        Put(config, t + 11, 31, row, 1, p);
    }
    Put(config, t + 12, 0, 23, 1, p);
    Put(config, t + 13, 1, 23, 1, p);
    Put(config, t + 14, 2, 23, width, p);
    Put(config, t + 15, 29, 23, 1, p);
    Put(config, t + 16, 30, 23, 1, p);
    Put(config, t + 17, 31, 23, 1, p);
    Window_FillColor(&module.message, 15);
    if (module.messages != nullptr && entry < MessageLoader_GetCount(module.messages)) {
        MessageLoader_GetString(module.messages, entry, module.text);
        // The item messages name their item through the template's slot 0.
        const StringTemplate *words = StorageBox_GetStringTemplate(display->view);
        // Without a template or a formatting buffer the raw bank text is shown instead.
        const String *shown = module.text;
        if (words != nullptr && module.formatted != nullptr) {
            StringTemplate_Format(words, module.formatted, module.text);
            shown = module.formatted;
        }
        TextPrinter_AddWithColors(&module.message, 1, shown, 0, 0, TEXT_PRINTER_INSTANT_NO_COPY, kTextColours,
            nullptr);
    }
    Window_PutAndCopy(&module.message);
    module.messageShown = 1;
}

// Repaints the cursor strip in the window's pixels only; ShowMenu and MoveCursor load the pixels
// afterwards. The count must be 1 to 8, since 8 - n would wrap for a larger one.
void BoxMessageWindows_DrawCursor(BoxDisplay *display, const BoxMenu *menu)
{
    BoxMessageWindows &module = display->messages;
    const u32 n = menu->count;
    // The strip is 10 pixels wide, and labels start at x = 10, so erasing the old arrow leaves the
    // text alone.
    Window_FillRectWithColor(&module.menu, 15, 0, 0, 10, 128);
    // A plain arrow mark until the menu's cursor picture is drawn.
    const u16 y = static_cast<u16>(16 * (8 - n + menu->cursor));
    // With 3 items and the cursor on 1, y is 16 * (8 - 3 + 1) = 96. The seven lines then run from
    // 100 to 106 with widths 1, 2, 3, 4, 3, 2, 1, a triangle pointing right.
    for (u16 row = 0; row < 7; row++) {
        const u16 half = row < 4 ? row : static_cast<u16>(6 - row);
        Window_FillRectWithColor(&module.menu, 11, 1, static_cast<u16>(y + 4 + row), static_cast<u16>(half + 1), 1);
    }
}

void BoxMessageWindows_CloseMenu(BoxDisplay *display)
{
    BoxMessageWindows &module = display->messages;
    if (module.created == 0) {
        return;
    }
    if (module.menuShown != 0) {
        // Covers the largest menu with its frame, rows 2 to 19, so the old item count need not be
        // known.
        ClearArea(display->bgConfig, 18, 2, 14, 18);
        module.menuShown = 0;
    }
    // Runs even when no menu was up, because CloseAll relies on this copy to make its cleared
    // message area visible.
    Bg_ScheduleTilemapCopy(display->bgConfig, kLayer);
}

void BoxMessageWindows_CloseAll(BoxDisplay *display)
{
    BoxMessageWindows &module = display->messages;
    if (module.created == 0) {
        return;
    }
    if (module.messageShown != 0) {
        ClearArea(display->bgConfig, 0, 20, 32, 4);
        module.messageShown = 0;
    }
    BoxMessageWindows_CloseMenu(display);
}

// An empty or oversized menu is refused before anything is touched, so a menu already on screen
// stays as it was.
void BoxMessageWindows_ShowMenu(BoxDisplay *display, const BoxMenu *menu)
{
    BoxMessageWindows &module = display->messages;
    const u32 n = menu->count;
    if (module.created == 0 || n == 0 || n > BOX_MENU_MAX_ITEMS) {
        return;
    }
    BgConfig *config = display->bgConfig;
    // A shorter menu starts lower, so without this the upper rows of a taller one would remain.
    if (module.menuShown != 0) {
        ClearArea(config, 18, 2, 14, 18);
    }
    Window_FillColor(&module.menu, 15);
    for (u32 i = 0; i < n; i++) {
        const u32 id = menu->items[i];
        // A skipped item still keeps its row, so the later labels and the cursor stay aligned with
        // their indices. Testing for marks first also keeps id + 24 from wrapping.
        if (id >= BOX_CMD_FIRST_MARK || module.labels == nullptr || id + 24 >= MessageLoader_GetCount(module.labels)) {
            continue;
        }
        MessageLoader_GetString(module.labels, id + 24, module.text);
        // Items are aligned to the bottom of the 128-pixel window: three items are written at y =
        // 80, 96 and 112.
        TextPrinter_AddWithColors(&module.menu, 0, module.text, 10, 16 * (8 - n + i), TEXT_PRINTER_INSTANT_NO_COPY,
            kMenuColours, nullptr);
    }
    BoxMessageWindows_DrawCursor(display, menu);
    Window_LoadPixels(&module.menu);
    // Only the last 2n rows are mapped, directly above the message box.
    auto *map = static_cast<u16 *>(Bg_GetTilemapBuffer(config, kLayer));
    const u32 top = 19 - 2 * n;
    // Skips the tiles of the unused upper rows. For 3 items top is 13 and the first tile is 593 +
    // 12 * 10 = 713; six rows of 12 tiles then end at 784, the window's last.
    u16 tile = static_cast<u16>(593 + 12 * (16 - 2 * n));
    for (u32 row = top; row < 19; row++) {
        for (u32 column = 19; column < 31; column++) {
            // A map row has 32 entries, and the palette number sits in the top four bits of an
            // entry.
            map[row * 32 + column] = static_cast<u16>(tile++ | kWindowPalette << 12);
        }
    }
    const u8 frameTop = static_cast<u8>(top - 1);
    Put(config, kFrameTile, 18, frameTop, 1, kFramePalette);
    Put(config, kFrameTile + 1, 19, frameTop, 12, kFramePalette);
    Put(config, kFrameTile + 2, 31, frameTop, 1, kFramePalette);
    for (u32 row = top; row < 19; row++) {
        Put(config, kFrameTile + 3, 18, static_cast<u8>(row), 1, kFramePalette);
        Put(config, kFrameTile + 5, 31, static_cast<u8>(row), 1, kFramePalette);
    }
    // The bottom edge stays on row 19, directly above the message box's top row 20, whatever the
    // item count.
    Put(config, kFrameTile + 6, 18, 19, 1, kFramePalette);
    Put(config, kFrameTile + 7, 19, 19, 12, kFramePalette);
    Put(config, kFrameTile + 8, 31, 19, 1, kFramePalette);
    Bg_ScheduleTilemapCopy(config, kLayer);
    module.menuShown = 1;
}

// The tilemap is not rebuilt, so the menu must have the same count as when it was shown; otherwise
// the arrow lands beside the wrong row.
void BoxMessageWindows_MoveCursor(BoxDisplay *display, const BoxMenu *menu)
{
    if (display->messages.created == 0 || display->messages.menuShown == 0) {
        return;
    }
    BoxMessageWindows_DrawCursor(display, menu);
    Window_LoadPixels(&display->messages.menu);
}
