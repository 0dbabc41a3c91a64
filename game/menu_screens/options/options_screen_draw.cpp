/*
 * Draws the options screen on background layers, with windows for the title, the rows and the
 * message. OptionsDraw_Setup builds everything into the work record; the row, message and bar
 * functions then change window pixels or the scroll and schedule the result, which
 * OptionsDraw_VBlank carries out. If the archive is missing, bgConfig stays null and the drawing
 * calls return early while the screen's states go on. The message string stays allocated while its
 * printer may read it, so the printer is stopped before the string is freed.
 */
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/menu_screens/options/options_screen.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/records/game_options.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "gx/gx_vram.h"

#include <initializer_list>

namespace {

constexpr u32 kHeap = OPTIONS_HEAP;
constexpr u32 kArchive = OPTIONS_ARCHIVE;
constexpr u32 kBarLayer = 0;
constexpr u32 kWindowLayer = 1;
constexpr u32 kBackLayer = 2;
constexpr u32 kChoiceLayer = 3;
constexpr u32 kSubLayer = 4;
constexpr u16 kStandardFrameTile = 562;
constexpr u8 kStandardFramePalette = 14;
// The low byte of these colours matches the fill of the window printed on: 15 for the rows and the
// message, 0 for the title.
constexpr u32 kPlain = 1u << 16 | 2u << 8 | 15u;
constexpr u32 kChosen = 3u << 16 | 4u << 8 | 15u;
constexpr u32 kTitleColours = 1u << 16 | 2u << 8 | 0u;
constexpr u32 kValueX = 100;
constexpr u32 kValueStep = 48;
constexpr u32 kFrameValueX = 148;
constexpr u32 kButtonGap = 12;
// Means that no printer runs. A zeroed work record holds 0 instead, so OptionsDraw_Setup has to
// store this value.
constexpr u8 kNoPrinter = 0xFF;

constexpr u8 kLabels[OPTIONS_ROWS] = { 3, 6, 4, 5, 7, 8, 42 };
// The entry of a row's value 0, with its other values right after it: text speed uses 10 to 12,
// sound mode 17 and 18, and the 20 frames 22 to 41, just below the leave label at 42.
constexpr u8 kFirstValue[OPTIONS_VALUE_ROWS] = { 10, 17, 13, 15, 19, 22 };
constexpr u8 kHelp[OPTIONS_ROWS] = { 43, 46, 44, 45, 47, 48, 52 };

const VramBankTemplate kBanks = { GX_VRAM_A, 0, GX_VRAM_C, 0, GX_VRAM_G, 0, GX_VRAM_I, 0, 0, 0 };
const BgGraphicsModes kModes = { 1, 0, 0, 0 };

struct LayerPlace {
    u8 layer;
    u8 screenBase;
    u8 charBase;
    u8 priority;
};
// The window and choice layers share character base 0, so their windows and frames divide one
// range of tile numbers. The bar and back layers share base 2 and so the same tiles. A lower
// priority number is drawn in front: on the main screen the choice comes first, then the bar, the
// windows and the back layer.
constexpr LayerPlace kLayers[] = {
    { kBarLayer, 31, 2, 1 },
    { kWindowLayer, 30, 0, 2 },
    { kBackLayer, 29, 2, 3 },
    { kChoiceLayer, 28, 0, 0 },
    { kSubLayer, 31, 0, 0 },
};

bool MemberReadable(u32 member)
{
    // The order matters: the count is asked of an archive that exists, and the size of a member
    // within that count.
    return Archive_Exists(kArchive) && member < Archive_GetMemberCountById(kArchive)
        && Archive_GetMemberSizeById(kArchive, member) >= 8;
}

int IsCompressed(u32 member)
{
    // Stays 0, which means uncompressed, if the read stores nothing.
    u8 first = 0;
    Archive_ReadMemberPartById(&first, kArchive, member, 0, 1);
    return first == 0x10 ? 1 : 0;
}

void LoadGraphics(OptionsScreen *screen)
{
    BgConfig *config = screen->bgConfig;
    if (MemberReadable(1)) {
        Graphics_LoadBgTiles(kArchive, 1, config, kBarLayer, 0, 0, IsCompressed(1), kHeap);
        Graphics_LoadBgTiles(kArchive, 1, config, kSubLayer, 0, 0, IsCompressed(1), kHeap);
    }
    if (MemberReadable(0)) {
        Graphics_LoadPalette(kArchive, 0, GRAPHICS_PALETTE_MAIN_BG, 0, 32, kHeap);
        Graphics_LoadPalette(kArchive, 0, GRAPHICS_PALETTE_SUB_BG, 0, 32, kHeap);
    }
    // The bar: a 32 x 2 strip at the top of layer 0.
    if (MemberReadable(2)) {
        // The 128 bytes are 32 columns by 2 rows at 2 bytes an entry.
        Graphics_LoadBgTilemap(kArchive, 2, config, kBarLayer, 0, 32 * 2 * 2, IsCompressed(2), kHeap);
    }
    // Tile 1 comes from the tiles loaded for the bar layer, which the back layer reads through the
    // character base they share.
    Bg_FillTilemap(config, kBackLayer, 1);
    Bg_FillTilemap(config, kSubLayer, 1);
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        for (u32 target : { GRAPHICS_PALETTE_MAIN_BG, GRAPHICS_PALETTE_SUB_BG }) {
            // A palette takes 32 bytes, so these offsets are palettes 12 and 13: the message
            // window uses 12, the title and rows windows 13.
            Font_LoadPaletteA(target, 12 * 32, kHeap);
            Font_LoadPaletteA(target, 13 * 32, kHeap);
        }
    }
    if (Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        WindowFrame_LoadGraphics(config, kWindowLayer, kStandardFrameTile, kStandardFramePalette, 0, kHeap);
        // OptionsDraw_VBlank later loads another frame to the same tiles and palette, so the box
        // changes its look without being drawn again.
        WindowFrame_LoadMessageBoxGraphics(config, kWindowLayer, OPTIONS_MESSAGE_FRAME_TILE,
            OPTIONS_MESSAGE_FRAME_PALETTE, screen->shownFrame, kHeap);
    }
}

void Print(Window *window, u32 font, const String *text, u32 x, u32 y, u32 colours)
{
    if (text != nullptr) {
        TextPrinter_AddWithColors(window, font, text, x, y, TEXT_PRINTER_INSTANT_NO_COPY, colours, nullptr);
    }
}

void PrintEntry(OptionsScreen *screen, Window *window, u32 entry, u32 x, u32 y, u32 colours)
{
    String *text = MessageLoader_GetNewString(screen->texts, entry);
    Print(window, 0, text, x, y, colours);
    if (text != nullptr) {
        // The text was printed at once and can go now, unlike the message string, which stays in
        // the work record.
        String_Free(text);
    }
}

void StopPrinter(OptionsScreen *screen)
{
    // Has to happen before the message string is freed, because a running printer still reads it.
    if (screen->printer != kNoPrinter && TextPrinter_IsActive(screen->printer) != 0) {
        TextPrinter_Remove(screen->printer);
    }
    screen->printer = kNoPrinter;
}

} // namespace

void OptionsDraw_Setup(OptionsScreen *screen)
{
    // Set before the first return, so that OptionsDraw_MessageDone is true without graphics and
    // the keep question does not wait for a printer.
    screen->printer = kNoPrinter;
    if (!Archive_Exists(kArchive)) {
        return;
    }
    Display_ResetMainLayers();
    Display_ResetSubLayers();
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    screen->bgConfig = Bg_NewConfig(kHeap);
    if (screen->bgConfig == nullptr) {
        return;
    }
    BgConfig *config = screen->bgConfig;
    for (const LayerPlace &place : kLayers) {
        BgTemplate t {};
        t.bufferSize = 2048;
        t.screenSize = BG_SCREEN_SIZE_32x32;
        t.screenBase = place.screenBase;
        t.charBase = place.charBase;
        t.priority = place.priority;
        Bg_InitLayer(config, place.layer, &t, BG_TYPE_TEXT);
        Bg_ClearTilemap(config, place.layer);
    }
    Bg_ClearTilesRange(kBarLayer, 32, 0, kHeap);
    Bg_ClearTilesRange(kSubLayer, 32, 0, kHeap);
    screen->texts = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, OPTIONS_TEXT_BANK, kHeap);
    LoadGraphics(screen);
    Window *w = screen->windows;
    // The base tiles follow one another: the title's 12 x 2 = 24 tiles are 10 to 33, the rows' 30
    // x 14 = 420 are 34 to 453, the message's 27 x 4 = 108 are 454 to 561, and the standard frame
    // starts at 562. A larger window means moving what comes after it.
    Window_Add(config, &w[OPTIONS_WINDOW_TITLE], kWindowLayer, 1, 0, 12, 2, 13, 10);
    Window_Add(config, &w[OPTIONS_WINDOW_ROWS], kWindowLayer, 1, 3, 30, 14, 13, 34);
    Window_Add(config, &w[OPTIONS_WINDOW_MESSAGE], kWindowLayer, 2, 19, 27, 4, 12, 454);
    Window_FillColor(&w[OPTIONS_WINDOW_TITLE], 0);
    PrintEntry(screen, &w[OPTIONS_WINDOW_TITLE], 0, 2, 2, kTitleColours);
    Window_PutAndCopy(&w[OPTIONS_WINDOW_TITLE]);
    Window_FillColor(&w[OPTIONS_WINDOW_ROWS], 15);
    WindowFrame_DrawStandard(&w[OPTIONS_WINDOW_ROWS], 1, kStandardFrameTile, kStandardFramePalette);
    for (u32 row = 0; row < OPTIONS_ROWS; row++) {
        // The labels reach VRAM with the window copy that OptionsDraw_Row schedules below.
        PrintEntry(screen, &w[OPTIONS_WINDOW_ROWS], kLabels[row], 4, 16 * row, kPlain);
    }
    for (u32 row = 0; row < OPTIONS_VALUE_ROWS; row++) {
        OptionsDraw_Row(screen, row);
    }
    Window_FillColor(&w[OPTIONS_WINDOW_MESSAGE], 15);
    WindowFrame_DrawMessageBox(&w[OPTIONS_WINDOW_MESSAGE], 1, OPTIONS_MESSAGE_FRAME_TILE, OPTIONS_MESSAGE_FRAME_PALETTE);
    // Printed here because OptionsDraw_Row and OptionsDraw_Bar hold back their help text while the
    // state is still 0.
    OptionsDraw_Message(screen, kHelp[0], false);
    OptionsDraw_Bar(screen);
    for (u32 layer : { kBarLayer, kWindowLayer, kBackLayer, kChoiceLayer, kSubLayer }) {
        Bg_CopyTilemapToVram(config, layer);
    }
    // The layers are turned on after their tilemaps have been copied to VRAM.
    Display_SetMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3
        | DISPLAY_LAYER_OBJ);
    Display_SetSubLayers(DISPLAY_LAYER_BG0);
}

void OptionsDraw_Row(OptionsScreen *screen, u32 row)
{
    if (screen->bgConfig == nullptr || row >= OPTIONS_VALUE_ROWS) {
        return;
    }
    Window *window = &screen->windows[OPTIONS_WINDOW_ROWS];
    const u32 y = 16 * row;
    // Clears 240 - 100 = 140 pixels from x 100, so the old values go and the label to their left
    // stays.
    Window_FillRectWithColor(window, 15, kValueX, static_cast<u16>(y), static_cast<u16>(30 * 8 - kValueX), 16);
    const u32 chosen = screen->value[row];
    if (row == OPTIONS_ROW_FRAME) {
        // The frame row prints just the chosen entry: value 5 is entry 22 + 5 = 27.
        PrintEntry(screen, window, kFirstValue[row] + chosen, kFrameValueX, y, kChosen);
    } else {
        u32 x = kValueX;
        for (u32 i = 0; i < OptionsScreen_GetValueCount(row); i++) {
            String *text = MessageLoader_GetNewString(screen->texts, kFirstValue[row] + i);
            if (row != OPTIONS_ROW_BUTTON_MODE) {
                // Fixed columns at 100, 148 and 196. The button mode row skips this and places
                // each text after the width of the one before plus a gap of 12.
                x = kValueX + kValueStep * i;
            }
            Print(window, 0, text, x, y, i == chosen ? kChosen : kPlain);
            if (text != nullptr) {
                x += static_cast<u32>(Font_GetStringWidth(0, text, 0)) + kButtonGap;
                String_Free(text);
            }
        }
    }
    Window_ScheduleCopyToVram(window);
    if (row == OPTIONS_ROW_TEXT_SPEED && screen->state != 0) {
        // A sample of the new speed.
        OptionsDraw_Message(screen, kHelp[0], true);
    }
}

void OptionsDraw_Message(OptionsScreen *screen, u32 entry, bool atSpeed)
{
    if (screen->bgConfig == nullptr) {
        return;
    }
    StopPrinter(screen);
    if (screen->message != nullptr) {
        String_Free(screen->message);
        screen->message = nullptr;
    }
    Window *box = &screen->windows[OPTIONS_WINDOW_MESSAGE];
    Window_FillColor(box, 15);
    screen->message = MessageLoader_GetNewString(screen->texts, entry);
    // Without a string the printer stays at kNoPrinter, which counts as done.
    if (screen->message != nullptr) {
        // The delay is read at printing time, so a speed that Preview has just stored already
        // applies.
        const u32 speed = atSpeed ? Options_GetTextFrameDelay(screen->options) : TEXT_PRINTER_INSTANT_NO_COPY;
        screen->printer = TextPrinter_AddWithColors(box, 1, screen->message, 4, 0, speed, kPlain, nullptr);
    }
    Window_ScheduleCopyToVram(box);
}

bool OptionsDraw_MessageDone(const OptionsScreen *screen)
{
    return screen->printer == kNoPrinter || TextPrinter_IsActive(screen->printer) == 0;
}

void OptionsDraw_ClearMessage(OptionsScreen *screen)
{
    if (screen->bgConfig == nullptr) {
        return;
    }
    // The string itself stays until the next message or the teardown frees it.
    StopPrinter(screen);
    Window_FillColor(&screen->windows[OPTIONS_WINDOW_MESSAGE], 15);
    Window_ScheduleCopyToVram(&screen->windows[OPTIONS_WINDOW_MESSAGE]);
}

void OptionsDraw_Bar(OptionsScreen *screen)
{
    if (screen->bgConfig != nullptr) {
        // Scheduled, so the bar moves in the V-blank together with the redrawn windows.
        Bg_ScheduleSetOffset(screen->bgConfig, kBarLayer, BG_OP_SET_Y, screen->barOffset);
    }
    if (screen->bgConfig != nullptr && screen->row < OPTIONS_ROWS && screen->state != 0) {
        OptionsDraw_Message(screen, kHelp[screen->row], false);
    }
}

ChoiceMenu *OptionsDraw_OpenYesNo(OptionsScreen *screen)
{
    if (screen->bgConfig == nullptr || !Archive_Exists(ARCHIVE_ID_MESSAGES)) {
        return nullptr;
    }
    // The window's 6 x 4 tiles are 601 to 624, in the character base that also holds the message
    // frame from 571 on, so the two must stay apart.
    const WindowTemplate place { static_cast<u8>(kChoiceLayer), 25, 13, 6, 4, 13, 601 };
    return ChoiceMenu_NewYesNo(screen->bgConfig, &place, kStandardFrameTile, kStandardFramePalette, kHeap);
}

void OptionsDraw_CloseYesNo(OptionsScreen *screen)
{
    if (screen->yesNo != nullptr) {
        ChoiceMenu_FreeYesNo(screen->yesNo, kHeap);
        screen->yesNo = nullptr;
    }
}

void OptionsDraw_VBlank(OptionsScreen *screen, bool reloadFrame)
{
    if (screen->bgConfig == nullptr) {
        return;
    }
    if (reloadFrame && Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        WindowFrame_LoadMessageBoxGraphics(screen->bgConfig, kWindowLayer, OPTIONS_MESSAGE_FRAME_TILE,
            OPTIONS_MESSAGE_FRAME_PALETTE, screen->shownFrame, kHeap);
    }
    // Carries out the window copies and the bar offset scheduled since the last V-blank.
    Bg_RunScheduledUpdates(screen->bgConfig);
}

void OptionsDraw_Teardown(OptionsScreen *screen)
{
    // Also null after a first teardown, so the exit step can call this again.
    if (screen->bgConfig == nullptr) {
        return;
    }
    // The order matters: the printer goes before its window and string, and the config goes last,
    // because the tilemap buffers are released through it.
    StopPrinter(screen);
    OptionsDraw_CloseYesNo(screen);
    for (Window &window : screen->windows) {
        if (Window_IsInUse(&window)) {
            Window_Remove(&window);
        }
    }
    if (screen->message != nullptr) {
        String_Free(screen->message);
        screen->message = nullptr;
    }
    if (screen->texts != nullptr) {
        MessageLoader_Free(screen->texts);
        screen->texts = nullptr;
    }
    for (const LayerPlace &place : kLayers) {
        Bg_FreeTilemapBuffer(screen->bgConfig, place.layer);
    }
    Heap_Free(screen->bgConfig);
    screen->bgConfig = nullptr;
    Display_ResetMainLayers();
    Display_WriteSubLayerBits(0);
}
