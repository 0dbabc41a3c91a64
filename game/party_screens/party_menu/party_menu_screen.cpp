// The party menu's two screens: the layers, the graphics of archive 20, the
// six panels on the panel layer (their tilemaps, palettes and text windows
// with the HP bar) and the lower screen's six ball buttons. A member that is
// missing or cannot be read is logged and left out; the menu runs on.
#include "game/party_screens/party_menu/party_menu_internal.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/bg/window.h"
#include "game/system/files/archive.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/memory/heap.h"
#include "game/system/records/game_options.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/font.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/small_ui.h"
#include "game/system/window/window_frame.h"
#include "g2d_resource/g2d_records.h"
#include "gx/gx_display.h"
#include "gx/gx_vram.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr u32 kArchive = PARTY_MENU_GRAPHICS_ARCHIVE;
constexpr u32 kMainText = 0;
constexpr u32 kPanelText = 1;
constexpr u32 kPanelLayer = 2;
constexpr u32 kBackground = 3;
constexpr u32 kButtons = 4;
constexpr u32 kLowerBackground = 5;
constexpr u32 kPanelTiles = PARTY_MENU_PANEL_WIDTH * PARTY_MENU_PANEL_HEIGHT;
// Tile that PutPanelMap lays over the bar's part of a panel when the frame is hidden.
constexpr u16 kBarFrameHidden = 23;
// The lowest byte is the background colour and matches the fill of the window printed on: 0 for
// the panel windows here, 1 for the menu windows in kMenuColours. A mismatch would show as boxes
// behind the letters.
constexpr u32 kLetterColours = 15 << 16 | 14 << 8 | 0;
constexpr u32 kMaleColours = 3 << 16 | 4 << 8 | 0;
constexpr u32 kFemaleColours = 5 << 16 | 6 << 8 | 0;
constexpr u32 kMaleMark = 27;
constexpr u32 kFemaleMark = 28;
constexpr u32 kSlashSymbol = 0;
constexpr u32 kLevelSymbol = 1;
// The frames the yes/no, small menus and messages are drawn with on layer 0.
constexpr u16 kFrameTile = 1;
constexpr u8 kFramePalette = 14;
constexpr u16 kMessageFrameTile = 10;
constexpr u8 kMessageFramePalette = 15;

const VramBankTemplate kBanks = { GX_VRAM_A, 0, GX_VRAM_C, 0, GX_VRAM_E, 0, GX_VRAM_I, 0, GX_VRAM_B,
    GX_VRAM_F | GX_VRAM_G };
const BgGraphicsModes kModes = { 1, 0, 0, 0 };

struct LayerPlace {
    u8 layer;
    u8 screenBase;
    u8 charBase;
    u8 priority;
};
// PartyMenu_SetBg0For3D indexes this table by layer number, so entry order must equal the layer
// numbers. Layers 0 and 1 share character base 0, so the tile ranges of all their windows and
// frames must stay apart. Layers 2 and 3 share base 4, which lets the panels use the tiles loaded
// for the background. The lower screen's layers may repeat bases because that screen has its own
// memory.
constexpr LayerPlace kLayers[] = {
    { kMainText, 31, 0, 0 },
    { kPanelText, 30, 0, 1 },
    { kPanelLayer, 29, 4, 2 },
    { kBackground, 28, 4, 3 },
    { kButtons, 31, 4, 0 },
    { kLowerBackground, 30, 0, 1 },
};
// Layers 4 and 5 are the lower screen's BG0 and BG1.
constexpr u32 kHardwareLayer[] = { 0, 1, 2, 3, 4, 5 };

constexpr u8 kButtonTiles[PARTY_MENU_SLOTS][2] = { { 1, 3 }, { 26, 3 }, { 1, 10 }, { 26, 10 }, { 1, 17 }, { 26, 17 } };

// Position and size are in tiles. The last field is the first tile of the window's own run of
// width times height tiles, so a larger window needs the later runs moved.
struct WindowPlace {
    u8 x;
    u8 y;
    u8 width;
    u8 height;
    u16 tile;
};
// Name, level, HP numbers, bar; relative to the panel, for slot 0.
constexpr WindowPlace kPanelWindows[4] = {
    { 6, 1, 9, 2, 40 }, { 0, 4, 6, 2, 58 }, { 7, 4, 8, 2, 70 }, { 8, 3, 6, 1, 86 },
};
// Sum of the four windows' tiles: 18 + 12 + 16 + 6. Slot 0 takes tiles 40 to 91 and slot 1 starts
// at 92; slot 5 ends at 351, below the prompt's first tile, 376.
constexpr u32 kTilesPerSlot = 52;

// Labels of commands 0-15 (bank 453); field moves take 156 + k.
constexpr u16 kCommandLabels[16] = { 145, 146, 147, 160, 161, 148, 149, 150, 151, 152, 153, 154, 155, 154, 166, 200 };
// Command ids from here up are field moves and have no entry in kCommandLabels.
constexpr u8 kFieldMoveCommand = 16;
constexpr u32 kMenuColours = 15 << 16 | 14 << 8 | 1;

// Held through menu->screen and released by PartyMenu_FreeScreens. It starts as zeroed memory, so
// each flag begins false and render3d null. The added flags record which windows exist at the
// moment, and a window may only be removed while its flag is set.
struct PartyMenuScreen {
    BgConfig *config;
    Window windows[PARTY_MENU_SLOTS][4];
    bool windowsAdded;
    Window prompt;
    Window commands;
    bool commandsAdded;
    Window stats;
    bool statsAdded;
    Render3DState *render3d; // while BG0 shows the 3D engine
    u16 panelA[kPanelTiles];
    u16 panelB[kPanelTiles];
    u16 emptyPanel[kPanelTiles];
    bool panelsLoaded;
    u16 palettes[8][16];
    bool palettesLoaded;
};

bool IsMemberReadable(u32 member)
{
    // The order matters: the count is asked for only if the archive exists, and the size only if
    // the member number is in range.
    if (!Archive_Exists(kArchive) || member >= Archive_GetMemberCountById(kArchive)
        || Archive_GetMemberSizeById(kArchive, member) < 16) {
        std::fprintf(stderr, "party menu: archive %u member %u is missing or short\n", kArchive, member);
        return false;
    }
    return true;
}

// Compression as the member's own first byte says.
int IsCompressed(u32 member)
{
    u8 first = 0;
    Archive_ReadMemberPartById(&first, kArchive, member, 0, 1);
    // 0x10 is the type byte that opens data in the platform's LZ77 format. Callers check the
    // member with IsMemberReadable first, so there is a byte to read.
    return first == 0x10 ? 1 : 0;
}

void LoadTiles(BgConfig *config, u32 member, u32 layer)
{
    if (IsMemberReadable(member)) {
        Graphics_LoadBgTiles(kArchive, member, config, layer, 0, 0, IsCompressed(member), PARTY_MENU_HEAP);
    }
}

void LoadTilemap(BgConfig *config, u32 member, u32 layer)
{
    if (IsMemberReadable(member)) {
        Graphics_LoadBgTilemap(kArchive, member, config, layer, 0, 0, IsCompressed(member), PARTY_MENU_HEAP);
    }
}

void LoadPalette(u32 member, u32 target, u32 offset, u32 size)
{
    if (IsMemberReadable(member)) {
        Graphics_LoadPalette(kArchive, member, target, offset, size, PARTY_MENU_HEAP);
    }
}

// Copy palettes 3-10 of the panel palette file: the panels' eight looks.
void LoadPanelPalettes(PartyMenuScreen *screen)
{
    constexpr u32 kMember = 16;
    if (!IsMemberReadable(kMember)) {
        return;
    }
    PaletteBlock *block = nullptr;
    void *file = Graphics_GetPaletteData(kArchive, kMember, &block, PARTY_MENU_HEAP);
    if (file == nullptr || block == nullptr || block->colors == nullptr) {
        std::fprintf(stderr, "party menu: archive %u member %u is not a palette\n", kArchive, kMember);
        if (file != nullptr) {
            Heap_Free(file);
        }
        return;
    }
    // The block's size is in bytes and a colour takes two.
    const u32 colours = block->size / 2;
    for (u32 p = 0; p < 8; ++p) {
        for (u32 c = 0; c < 16; ++c) {
            // The file is one run of 16-colour palettes: look 2, colour 5 is index (2 + 3) * 16 +
            // 5 = 85. An index past the end of a short file gives 0 instead of reading beyond the
            // block.
            const u32 index = (p + 3) * 16 + c;
            screen->palettes[p][c] = index < colours ? block->colors[index] : 0;
        }
    }
    // Set only once all eight looks are filled. Without it, PutPanelMap and DrawHpBar leave the
    // palettes in place untouched.
    screen->palettesLoaded = true;
    Heap_Free(file);
}

void InitLayers(BgConfig *config)
{
    for (const LayerPlace &place : kLayers) {
        BgTemplate t {};
        // One screen of 32 by 32 entries at two bytes each.
        t.bufferSize = 0x800;
        t.screenSize = BG_SCREEN_SIZE_32x32;
        t.screenBase = place.screenBase;
        t.charBase = place.charBase;
        t.priority = place.priority;
        Bg_InitLayer(config, kHardwareLayer[place.layer], &t, BG_TYPE_TEXT);
        Bg_ClearTilemap(config, kHardwareLayer[place.layer]);
    }
}

// Loaded here so the frames never show what an earlier screen left in VRAM.
void LoadFrames(const PartyMenu *menu, BgConfig *config)
{
    if (!Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        std::fprintf(stderr, "party menu: archive %u is missing, no window frames\n", ARCHIVE_ID_WINDOW_FRAMES);
        return;
    }
    // With no arguments or no options the first message-box style is used.
    const Options *options = menu->args != nullptr ? menu->args->options : nullptr;
    // The saved style has room for 32; those past the archive's get the first.
    u32 style = options != nullptr ? Options_GetFrame(options) : 0;
    if (style >= WINDOW_FRAME_MESSAGE_BOX_STYLES) {
        style = 0;
    }
    // The standard frame's own style only picks its alternative tiles; the
    // player's choice is a message-box style.
    WindowFrame_LoadGraphics(config, kMainText, kFrameTile, kFramePalette, 0, PARTY_MENU_HEAP);
    WindowFrame_LoadMessageBoxGraphics(config, kMainText, kMessageFrameTile, kMessageFramePalette,
        static_cast<u8>(style), PARTY_MENU_HEAP);
}

void AddWindows(PartyMenuScreen *screen)
{
    for (u32 slot = 0; slot < PARTY_MENU_SLOTS; ++slot) {
        const u8 baseX = (slot & 1) != 0 ? 16 : 0;
        // Pairs of slots are 6 rows apart and the right column sits one row lower: slot 3 gives x
        // 16 and y 1 + 6 = 7.
        const u8 baseY = static_cast<u8>((slot & 1) + 6 * (slot / 2));
        for (u32 w = 0; w < 4; ++w) {
            const WindowPlace &place = kPanelWindows[w];
            // The bar's window uses the slot's own palette, 3 to 8, the same one its panel is
            // drawn with. That lets DrawHpBar recolour one bar without touching the others.
            const u8 palette = w == 3 ? static_cast<u8>(3 + slot) : 0;
            Window_Add(screen->config, &screen->windows[slot][w], kPanelText, static_cast<u8>(baseX + place.x),
                static_cast<u8>(baseY + place.y), place.width, place.height, palette,
                static_cast<u16>(place.tile + kTilesPerSlot * slot));
        }
    }
    Window_Add(screen->config, &screen->prompt, kMainText, 2, 21, 20, 2, 0, 376);
    screen->windowsAdded = true;
}

// Builds the slot's tilemap in a local copy, so the three loaded maps stay unchanged, then writes
// it into the layer's buffer shifted by the slide. The layer is copied to VRAM later, on the
// request made at the end of PartyMenu_DrawScreens.
void PutPanelMap(PartyMenu *menu, PartyMenuScreen *screen, u32 slot)
{
    const PartyMenuPanel &panel = menu->panels[slot];
    const u16 *source = screen->emptyPanel;
    u16 palette = 1;
    if (panel.present != 0) {
        // Slot 0 takes the first panel design, and so does slot 1 in layouts other than 0. The
        // other filled slots take the second design.
        const bool first = slot == 0 || (slot == 1 && menu->layout != 0);
        source = first ? screen->panelA : screen->panelB;
        // Each filled slot has a palette of its own, so changing its look means loading colours
        // there and not rewriting tiles.
        palette = static_cast<u16>(slot + 3);
    }
    u16 map[kPanelTiles];
    for (u32 i = 0; i < kPanelTiles; ++i) {
        // The top four bits of a map entry choose the palette and the lower twelve hold the tile
        // and its flips: 0x1023 in slot 2, whose palette is 5, becomes 0x5023.
        map[i] = static_cast<u16>((source[i] & 0x0FFF) | palette << 12);
    }
    if (panel.present != 0 && panel.hpBarFrame == 0) {
        // The bar's frame lies in row 3, columns 6 to 14 of the panel.
        for (u32 x = 6; x < 15; ++x) {
            map[3 * PARTY_MENU_PANEL_WIDTH + x] = static_cast<u16>(kBarFrameHidden | palette << 12);
        }
    }
    // The switch's slide moves the panel toward its column's edge.
    const s32 shift = std::min<s32>(std::abs(panel.slide) / 8, PARTY_MENU_PANEL_WIDTH);
    const bool right = panel.slide > 0;
    // The whole panel area is cleared first, since the columns the slide has left are not written
    // by the loop.
    Bg_FillTilemapRect(screen->config, kPanelLayer, 0, panel.tileX, panel.tileY, PARTY_MENU_PANEL_WIDTH,
        PARTY_MENU_PANEL_HEIGHT, 16);
    for (u32 y = 0; y < PARTY_MENU_PANEL_HEIGHT; ++y) {
        // The width is cast to signed so that it is compared with x and reduced by the shift in
        // signed arithmetic.
        for (s32 x = 0; x < static_cast<s32>(PARTY_MENU_PANEL_WIDTH) - shift; ++x) {
            const u32 from = y * PARTY_MENU_PANEL_WIDTH + static_cast<u32>(right ? x : x + shift);
            const u32 toX = panel.tileX + static_cast<u32>(right ? x + shift : x);
            Bg_WriteTilemapRect(screen->config, kPanelLayer, &map[from], static_cast<u8>(toX),
                static_cast<u8>(panel.tileY + y), 1, 1);
        }
    }
    // The look is loaded into the slot's palette at a byte offset of 32 per palette, so slot 2
    // starts at 160. The clamp keeps the look inside the eight that were loaded.
    if (screen->palettesLoaded) {
        Bg_LoadPalette(kPanelLayer, screen->palettes[std::min<u32>(panel.palette, 7)], 16,
            static_cast<u32>(slot + 3) * 32);
    }
}

void DrawHpBar(PartyMenu *menu, PartyMenuScreen *screen, u32 slot, Window *bar)
{
    const PartyMenuPanel &panel = menu->panels[slot];
    // Cleared before the early return, so a bar that is no longer shown leaves nothing behind.
    Window_FillColor(bar, 0);
    const u32 level = HpBar_GetColourLevel(panel.hp, panel.maxHp, PARTY_MENU_HP_BAR_WIDTH);
    if (level == 0 || panel.hpBarFrame == 0) {
        return;
    }
    if (screen->palettesLoaded) {
        // Level 1 takes its bar colours from look 2, level 2 from look 1, and the higher levels
        // from look 0.
        const u32 copy = level == 1 ? 2 : level == 2 ? 1 : 0;
        // Four bytes replace just colours 9 and 10 of the slot's palette. At two bytes a colour,
        // slot 2 writes at 5 * 32 + 18 = 178.
        Bg_LoadPalette(kPanelText, &screen->palettes[copy][9], 4, static_cast<u32>(slot + 3) * 32 + 9 * 2);
    }
    const u16 w = std::min<u16>(panel.hpBarPixels, PARTY_MENU_HP_BAR_WIDTH);
    // The bar is four pixels high: colour 10 in rows 2 and 5 forms the edges, and colour 9 fills
    // rows 3 and 4 between them.
    Window_FillRectWithColor(bar, 10, 0, 2, w, 1);
    Window_FillRectWithColor(bar, 9, 0, 3, w, 2);
    Window_FillRectWithColor(bar, 10, 0, 5, w, 1);
}

void PrintNumber(Window *window, u32 value, u32 x)
{
    String *text = String_New(8, PARTY_MENU_HEAP);
    if (text == nullptr) {
        return;
    }
    // The cap at 999 keeps the number within the three digits asked for.
    String_FormatInt(text, static_cast<s32>(std::min<u32>(value, 999)), 3, 1, 1);
    TextPrinter_AddWithColors(window, 0, text, x, 0, TEXT_PRINTER_INSTANT, kLetterColours, nullptr);
    // The string can go at once because the instant printer has finished with it when the call
    // returns.
    String_Free(text);
}

void DrawGenderMark(PartyMenu *menu, const PartyMenuPanel &panel, Window *window)
{
    // Undoes the shift made in PartyMenu_ReadSlot. Values above 1 mean there is no mark to print.
    const u32 gender = panel.statusWord >> 13 & 3;
    if ((panel.statusWord & PARTY_MENU_STATUS_GENDER_HIDDEN) != 0 || gender > 1 || menu->messages == nullptr
        || menu->scratch == nullptr) {
        return;
    }
    MessageLoader_GetString(menu->messages, gender == 0 ? kMaleMark : kFemaleMark, menu->scratch);
    TextPrinter_AddWithColors(window, 0, menu->scratch, 64, 0, TEXT_PRINTER_INSTANT,
        gender == 0 ? kMaleColours : kFemaleColours, nullptr);
}

// The level mark and the level; the text font's digits alone without the
// digit file.
void DrawLevel(PartyMenu *menu, const PartyMenuPanel &panel, Window *window)
{
    if (menu->numberFont == nullptr) {
        PrintNumber(window, panel.level, 5);
        return;
    }
    NumberFont_DrawSymbolAndNumber(menu->numberFont, kLevelSymbol, std::min<u32>(panel.level, 999), 3,
        NUMBER_FILL_LEFT_ALIGN, window, 5, 2);
}

// "hp/max" in the digit font; the text font's digits alone without it.
void DrawHpNumbers(PartyMenu *menu, const PartyMenuPanel &panel, Window *window)
{
    if (menu->numberFont == nullptr) {
        PrintNumber(window, panel.hp, 4);
        PrintNumber(window, panel.maxHp, 36);
        return;
    }
    NumberFont_DrawNumber(menu->numberFont, std::min<u32>(panel.hp, 999), 3, NUMBER_FILL_SPACES, window, 4, 2);
    NumberFont_DrawSymbol(menu->numberFont, kSlashSymbol, window, 28, 2);
    NumberFont_DrawNumber(menu->numberFont, std::min<u32>(panel.maxHp, 999), 3, NUMBER_FILL_LEFT_ALIGN, window, 36,
        2);
}

void DrawPanelWindows(PartyMenu *menu, PartyMenuScreen *screen, u32 slot)
{
    const PartyMenuPanel &panel = menu->panels[slot];
    Window *windows = screen->windows[slot];
    for (u32 w = 0; w < 4; ++w) {
        Window_FillColor(&windows[w], 0);
    }
    // The windows stay where they are while a panel slides, so the text is left out until the
    // slide is back at 0. An empty slot is also left blank.
    if (panel.present != 0 && panel.slide == 0) {
        if (panel.nickname != nullptr) {
            TextPrinter_AddWithColors(&windows[0], 0, panel.nickname, 0, 0, TEXT_PRINTER_INSTANT, kLetterColours,
                nullptr);
        }
        if (panel.egg == 0) {
            DrawGenderMark(menu, panel, &windows[0]);
            // The level gives way to a status mark, which stands in the same spot: slot 0's mark
            // is at pixel 36, 44, inside the level window's 0 to 47 by 32 to 47.
            if ((panel.statusWord & PARTY_MENU_STATUS_KIND_MASK) == PARTY_MENU_STATUS_NONE) {
                DrawLevel(menu, panel, &windows[1]);
            }
            if (panel.hpBarFrame != 0) {
                DrawHpNumbers(menu, panel, &windows[2]);
            }
        }
        // The mode's line goes into the same window as the HP numbers, at the same height. A mode
        // that returns a line here should therefore be one that hides the bar's frame, or the two
        // would print over each other.
        const s16 line = PartyMenu_GetPanelModeLine(menu, slot);
        if (line >= 0 && menu->messages != nullptr && menu->scratch != nullptr) {
            MessageLoader_GetString(menu->messages, static_cast<u32>(line), menu->scratch);
            TextPrinter_AddWithColors(&windows[2], 0, menu->scratch, 0, 0, TEXT_PRINTER_INSTANT, kLetterColours, nullptr);
        }
        if (panel.egg == 0) {
            DrawHpBar(menu, screen, slot, &windows[3]);
        }
    }
    // Copied even when nothing was printed, because that is what wipes the earlier text off the
    // screen.
    for (u32 w = 0; w < 4; ++w) {
        Window_PutAndCopy(&windows[w]);
    }
}

void PrintMessage(PartyMenu *menu, Window *window, u32 message, u32 y)
{
    if (menu->messages == nullptr || menu->scratch == nullptr) {
        return;
    }
    // The scratch string is shared by the message printing here and in the panel windows, so its
    // text lasts only until the next message is fetched.
    MessageLoader_GetString(menu->messages, message, menu->scratch);
    TextPrinter_AddWithColors(window, 0, menu->scratch, 8, y, TEXT_PRINTER_INSTANT, kMenuColours, nullptr);
}

void DrawPrompt(PartyMenu *menu, PartyMenuScreen *screen)
{
    Window_FillColor(&screen->prompt, 1);
    // A prompt wins over a message while the command menu is closed. With the menu open the prompt
    // is passed over and a shown message can appear. If the message was already formatted, its
    // finished text is printed; otherwise it is fetched by number.
    if (menu->prompt >= 0 && !menu->commandMenuOpen) {
        PrintMessage(menu, &screen->prompt, static_cast<u32>(menu->prompt), 0);
    } else if (menu->shownMessage >= 0 && menu->messageFormatted && menu->message != nullptr) {
        TextPrinter_AddWithColors(&screen->prompt, 0, menu->message, 8, 0, TEXT_PRINTER_INSTANT, kMenuColours, nullptr);
    } else if (menu->shownMessage >= 0) {
        PrintMessage(menu, &screen->prompt, static_cast<u32>(menu->shownMessage), 0);
    }
    Window_PutAndCopy(&screen->prompt);
}

// The PP items' move list in the command window's place: the four slots,
// empty ones blank.
void DrawMoveList(PartyMenu *menu, PartyMenuScreen *screen)
{
    // Eight tiles of height hold four lines of 16 pixels. The caller has already removed any
    // earlier command window, so this never adds it twice.
    Window_Add(screen->config, &screen->commands, kMainText, 19, 15, 12, 8, 0, 576);
    screen->commandsAdded = true;
    Window_FillColor(&screen->commands, 1);
    for (u32 i = 0; i < 4; ++i) {
        if (menu->moveListMoves[i] == 0 || menu->labels[i] == nullptr) {
            continue;
        }
        // The marker bar is 4 pixels wide and the text starts at 8, so the two do not touch. An
        // empty move is skipped before this point and gets no marker.
        if (i == menu->moveListCursor) {
            Window_FillRectWithColor(&screen->commands, 6, 0, static_cast<u16>(16 * i), 4, 16);
        }
        TextPrinter_AddWithColors(&screen->commands, 0, menu->labels[i], 8, 16 * i, TEXT_PRINTER_INSTANT, kMenuColours,
            nullptr);
    }
    Window_PutAndCopy(&screen->commands);
}

void PrintRightAligned(PartyMenu *menu, Window *window, u32 message, u32 value, u32 digits, u32 y)
{
    if (menu->messages == nullptr || menu->stringTemplate == nullptr || menu->scratch == nullptr) {
        return;
    }
    // Both strings are new and belong to this function. Either may be null, so each is tested
    // again before it is freed.
    String *source = MessageLoader_GetNewString(menu->messages, message);
    String *text = String_New(32, PARTY_MENU_HEAP);
    if (source != nullptr && text != nullptr) {
        StringTemplate_SetNumber(menu->stringTemplate, 0, static_cast<s32>(value), digits, 0, 1);
        StringTemplate_Format(menu->stringTemplate, text, source);
        const u32 width = static_cast<u32>(std::max<s32>(Font_GetStringWidth(0, text, 0), 0));
        // The text ends at pixel 104 of the 112-pixel window: a width of 30 starts at 74. Text
        // wider than 104 starts at the left edge, where the unsigned subtraction would otherwise
        // wrap.
        const u32 x = width < 104 ? 104 - width : 0;
        TextPrinter_AddWithColors(window, 0, text, x, y, TEXT_PRINTER_INSTANT, kMenuColours, nullptr);
    }
    if (source != nullptr) {
        String_Free(source);
    }
    if (text != nullptr) {
        String_Free(text);
    }
}

// The level gain's window: six labels with the gains, then the totals.
void DrawStats(PartyMenu *menu, PartyMenuScreen *screen)
{
    // Hiding takes effect at the next redraw: the owner clears statWindowShown and marks the
    // screen dirty, and the window is wiped and removed here. While it stays shown, the same
    // window is refilled at each redraw.
    if (screen->statsAdded && !menu->statWindowShown) {
        Window_ClearAndCopyToVram(&screen->stats);
        Window_Remove(&screen->stats);
        screen->statsAdded = false;
    }
    if (!menu->statWindowShown) {
        return;
    }
    if (!screen->statsAdded) {
        // The window takes 168 tiles from 576 on. The command window, the move list and the yes/no
        // menu start at the same tile, so showing one of them together with this window would
        // overwrite its letters.
        Window_Add(screen->config, &screen->stats, kMainText, 1, 1, 14, 12, 0, 576);
        screen->statsAdded = true;
    }
    Window_FillColor(&screen->stats, 1);
    for (u32 i = 0; i < 6; ++i) {
        // Labels are six messages in a row, 185 to 190, in the same order as the gains and totals
        // arrays. Totals are printed with up to three digits, gains with two.
        PrintMessage(menu, &screen->stats, 185 + i, 16 * i);
        if (menu->statTotalsShown) {
            PrintRightAligned(menu, &screen->stats, 192, menu->statTotals[i], 3, 16 * i);
        } else {
            PrintRightAligned(menu, &screen->stats, 191, menu->statGains[i], 2, 16 * i);
        }
    }
    Window_PutAndCopy(&screen->stats);
}

// The command list beside the panels, the chosen entry marked by a bar.
void DrawCommands(PartyMenu *menu, PartyMenuScreen *screen)
{
    // The window is rebuilt at each redraw because its height and top row depend on the number of
    // commands.
    if (screen->commandsAdded) {
        Window_ClearAndCopyToVram(&screen->commands);
        Window_Remove(&screen->commands);
        screen->commandsAdded = false;
    }
    // The move list uses the same window, so it takes the place of the commands even when their
    // menu is also open.
    if (menu->moveListOpen) {
        DrawMoveList(menu, screen);
        return;
    }
    const bool open = menu->commandMenuOpen || menu->subMenuOpen;
    if (!open || menu->commandCount == 0) {
        return;
    }
    const u8 n = menu->commandCount;
    // The list grows upward from a fixed bottom: 4 commands start at row 15 and are 8 rows high,
    // ending at row 22. The top row is unsigned, so the count must not go above 11.
    Window_Add(screen->config, &screen->commands, kMainText, 19, static_cast<u8>(23 - 2 * n), 12,
        static_cast<u8>(2 * n), 0, 576);
    screen->commandsAdded = true;
    Window_FillColor(&screen->commands, 1);
    u32 fieldMoves = 0;
    for (u32 i = 0; i < n; ++i) {
        const u8 id = menu->commands[i];
        // A field move's label follows its place among the field moves listed, not its id:
        // commands 3, 20, 17 print messages 160, 156 and 157. The cap keeps any beyond the fourth
        // on 159.
        const u32 message = id < kFieldMoveCommand ? kCommandLabels[id] : 156 + std::min<u32>(fieldMoves++, 3);
        if (i == menu->commandPosition) {
            Window_FillRectWithColor(&screen->commands, 6, 0, static_cast<u16>(16 * i), 4, 16);
        }
        PrintMessage(menu, &screen->commands, message, 16 * i);
    }
    Window_PutAndCopy(&screen->commands);
}

void DrawButtons(PartyMenu *menu, PartyMenuScreen *screen)
{
    for (u32 slot = 0; slot < PARTY_MENU_SLOTS; ++slot) {
        const bool shown = menu->panels[slot].present != 0;
        for (u32 row = 0; row < 5; ++row) {
            for (u32 column = 0; column < 5; ++column) {
                // Each button state has 25 tiles in a row, the first starting at tile 5: state 2,
                // row 1, column 3 is 5 + 50 + 5 + 3 = 63. The added bit selects palette 1. A slot
                // without a creature is overwritten with tile 0, so its button disappears.
                const u16 tile = shown ? static_cast<u16>((5 + 25 * menu->buttonStates[slot] + 5 * row + column) | 1 << 12)
                                       : 0;
                Bg_WriteTilemapRect(screen->config, kButtons, &tile, static_cast<u8>(kButtonTiles[slot][0] + column),
                    static_cast<u8>(kButtonTiles[slot][1] + row), 1, 1);
            }
        }
    }
}

} // namespace

// Each target must have room for a whole panel. They are cleared before anything can fail, so the
// caller gets blank maps when the member cannot be used.
void PartyMenu_LoadPanelTilemaps(u32 heapId, u16 *panelA, u16 *panelB, u16 *emptyPanel)
{
    constexpr u32 kMember = 22;
    std::memset(panelA, 0, kPanelTiles * 2);
    std::memset(panelB, 0, kPanelTiles * 2);
    std::memset(emptyPanel, 0, kPanelTiles * 2);
    if (!IsMemberReadable(kMember)) {
        return;
    }
    ScreenBlock *block = nullptr;
    void *file = Graphics_GetScreenData(kArchive, kMember, IsCompressed(kMember), &block, heapId);
    if (file == nullptr || block == nullptr) {
        std::fprintf(stderr, "party menu: archive %u member %u is not a screen\n", kArchive, kMember);
        if (file != nullptr) {
            Heap_Free(file);
        }
        return;
    }
    // Rows 0-5, 6-11 and 12-17 of the 32-wide map; entries past its size stay 0.
    const u32 entries = block->size / 2;
    u16 *targets[] = { panelA, panelB, emptyPanel };
    for (u32 part = 0; part < 3; ++part) {
        for (u32 y = 0; y < PARTY_MENU_PANEL_HEIGHT; ++y) {
            for (u32 x = 0; x < PARTY_MENU_PANEL_WIDTH; ++x) {
                // The three panels lie below each other at the left of the map: part 1, row 2,
                // column 3 is (6 + 2) * 32 + 3 = 259.
                const u32 index = (part * PARTY_MENU_PANEL_HEIGHT + y) * 32 + x;
                targets[part][y * PARTY_MENU_PANEL_WIDTH + x] = index < entries ? block->entries[index] : 0;
            }
        }
    }
    // The block points into the loaded file, so the file is freed only after the copying is done.
    Heap_Free(file);
}

u32 PartyMenu_GetSpriteCharMember()
{
    return 20;
}

u32 PartyMenu_GetSpritePaletteMember()
{
    return 21;
}

u32 PartyMenu_GetSpriteCellMember()
{
    return 19;
}

u32 PartyMenu_GetSpriteAnimMember()
{
    return 18;
}

// Order matters: memory banks and graphics modes first, then the layers, then the graphics and
// windows that go into them. If memory runs out, menu->screen is not set, and the functions below
// take a null screen as nothing to draw.
void PartyMenu_InitScreens(PartyMenu *menu)
{
    auto *screen = static_cast<PartyMenuScreen *>(Heap_AllocFromHead(PARTY_MENU_HEAP, sizeof(PartyMenuScreen)));
    if (screen == nullptr) {
        return;
    }
    // Zeroing stands in for a constructor: the added flags, the loaded flags and render3d are read
    // before anything else sets them.
    std::memset(screen, 0, sizeof(*screen));
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    screen->config = Bg_NewConfig(PARTY_MENU_HEAP);
    if (screen->config == nullptr) {
        Heap_Free(screen);
        return;
    }
    menu->screen = screen;
    InitLayers(screen->config);
    LoadTiles(screen->config, 15, kBackground);
    LoadTilemap(screen->config, 17, kBackground);
    LoadPalette(16, GRAPHICS_PALETTE_MAIN_BG, 0, 0);
    LoadTiles(screen->config, 3, kButtons);
    // Byte offset 32 is palette 1, the one DrawButtons puts in its map entries; palette 0 goes to
    // the lower background below.
    LoadPalette(4, GRAPHICS_PALETTE_SUB_BG, 32, 32);
    LoadTiles(screen->config, 12, kLowerBackground);
    LoadTilemap(screen->config, 14, kLowerBackground);
    LoadPalette(13, GRAPHICS_PALETTE_SUB_BG, 0, 32);
    PartyMenu_LoadPanelTilemaps(PARTY_MENU_HEAP, screen->panelA, screen->panelB, screen->emptyPanel);
    LoadPanelPalettes(screen);
    // Comes after the main palette is loaded, so that palettes 14 and 15 end up holding the
    // frames' colours.
    LoadFrames(menu, screen->config);
    AddWindows(screen);
    // One bit for each layer, with the sprites at 0x10: the main screen shows BG0 to BG3 and
    // sprites, the lower screen BG0, BG1 and sprites.
    Display_SetMainLayers(0x1F);
    Display_SetSubLayers(0x13);
    menu->screenDirty = true;
}

// Redraws everything, and only when some step has set screenDirty, so code that changes a panel,
// prompt or menu must set that flag or the change stays unseen.
void PartyMenu_DrawScreens(PartyMenu *menu)
{
    auto *screen = static_cast<PartyMenuScreen *>(menu->screen);
    if (screen == nullptr || !menu->screenDirty) {
        return;
    }
    menu->screenDirty = false;
    for (u32 slot = 0; slot < PARTY_MENU_SLOTS; ++slot) {
        // The panel's map and look come before its windows, because DrawHpBar then puts its own
        // colours into the same palette.
        PutPanelMap(menu, screen, slot);
        DrawPanelWindows(menu, screen, slot);
    }
    DrawButtons(menu, screen);
    DrawPrompt(menu, screen);
    DrawCommands(menu, screen);
    DrawStats(menu, screen);
    // The panels and buttons were written with calls that leave the copying to be requested here;
    // PartyMenu_RunScreenUpdates then carries it out. The windows were already copied one by one.
    Bg_ScheduleTilemapCopy(screen->config, kPanelLayer);
    Bg_ScheduleTilemapCopy(screen->config, kButtons);
}

void PartyMenu_RunScreenUpdates(PartyMenu *menu)
{
    auto *screen = static_cast<PartyMenuScreen *>(menu->screen);
    if (screen != nullptr) {
        Bg_RunScheduledUpdates(screen->config);
    }
}

// Tells whether a point on the button layer shows something other than colour 0, so the empty
// corners around a ball can be told from the ball. Without a screen each point counts as drawn.
bool PartyMenu_IsButtonPixelDrawn(PartyMenu *menu, u32 x, u32 y)
{
    auto *screen = static_cast<PartyMenuScreen *>(menu->screen);
    if (screen == nullptr) {
        return true;
    }
    const u16 transparent = 1; // colour 0 only
    return !Bg_IsPixelColorInSet(screen->config, kButtons, x, y, &transparent);
}

namespace {

void Setup3D()
{
    Render3D_ApplySetup({ .showBg0 = 0 });
}

} // namespace

// Hands BG0 to the 3D engine when restore is 0, and otherwise back to the text layer. render3d
// records which of the two owns it, so a repeated call in the same direction only hides BG0 again.
void PartyMenu_SetBg0For3D(PartyMenu *menu, u32 restore)
{
    auto *screen = static_cast<PartyMenuScreen *>(menu->screen);
    if (screen == nullptr) {
        return;
    }
    Display_ToggleMainLayers(DISPLAY_LAYER_BG0, 0);
    const LayerPlace &place = kLayers[kMainText];
    if (restore == 0) {
        if (screen->render3d != nullptr) {
            return;
        }
        // From here until the restore, layer 0 has no tilemap buffer, although the prompt, command
        // and stats windows belong to it.
        Bg_FreeTilemapBuffer(screen->config, kHardwareLayer[place.layer]);
        // The last argument chooses what BG0 shows: 1 for the 3D engine, 0 for the text layer.
        GX_SetGraphicsMode(kModes.displayMode, kModes.mainBgMode, 1);
        screen->render3d = Render3D_New(PARTY_MENU_HEAP, 0, 1, 0, 1, Setup3D);
        return;
    }
    if (screen->render3d == nullptr) {
        return;
    }
    Render3D_Free(screen->render3d);
    screen->render3d = nullptr;
    GX_SetGraphicsMode(kModes.displayMode, kModes.mainBgMode, 0);
    // The same settings as in InitLayers, taken from the same table entry for the places. A change
    // to the buffer or screen size there has to be made here too.
    BgTemplate t {};
    t.bufferSize = 0x800;
    t.screenSize = BG_SCREEN_SIZE_32x32;
    t.screenBase = place.screenBase;
    t.charBase = place.charBase;
    t.priority = place.priority;
    Bg_InitLayer(screen->config, kHardwareLayer[place.layer], &t, BG_TYPE_TEXT);
    Bg_ClearTilemap(screen->config, kHardwareLayer[place.layer]);
    // Clears 32 bytes, which is tile 0, the tile the emptied map points to.
    Bg_ClearTilesRange(kHardwareLayer[place.layer], 32, 0, PARTY_MENU_HEAP);
}

// Gives null when there is no screen. PartyMenu_CloseYesNo accepts that null, but
// PartyMenu_ProcessYesNo passes its argument on unchecked.
void *PartyMenu_OpenYesNo(PartyMenu *menu)
{
    auto *screen = static_cast<PartyMenuScreen *>(menu->screen);
    if (screen == nullptr) {
        return nullptr;
    }
    constexpr WindowTemplate kYesNo { kMainText, 23, 13, 7, 4, 0, 576 };
    // 1 and 14 are the standard frame's first tile and palette, loaded by LoadFrames as kFrameTile
    // and kFramePalette; they must stay equal.
    return ChoiceMenu_NewYesNo(screen->config, &kYesNo, 1, 14, PARTY_MENU_HEAP);
}

intptr_t PartyMenu_ProcessYesNo(void *yesNo)
{
    return ChoiceMenu_ProcessYesNo(static_cast<ChoiceMenu *>(yesNo), PARTY_MENU_HEAP);
}

void PartyMenu_CloseYesNo(void *yesNo)
{
    if (yesNo != nullptr) {
        ChoiceMenu_FreeYesNo(static_cast<ChoiceMenu *>(yesNo), PARTY_MENU_HEAP);
    }
}

bool PartyMenu_IsBg0For3D(const PartyMenu *menu)
{
    const auto *screen = static_cast<const PartyMenuScreen *>(menu->screen);
    return screen != nullptr && screen->render3d != nullptr;
}

// Takes things down in the reverse of their dependence: the windows, then the layers' buffers,
// then the 3D state, and last the config they were all set up on.
void PartyMenu_FreeScreens(PartyMenu *menu)
{
    auto *screen = static_cast<PartyMenuScreen *>(menu->screen);
    if (screen == nullptr) {
        return;
    }
    if (screen->windowsAdded) {
        for (auto &slot : screen->windows) {
            for (Window &window : slot) {
                Window_Remove(&window);
            }
        }
        Window_Remove(&screen->prompt);
    }
    // The command and stats windows come and go with the redraws, so they are removed only if
    // their flag says they exist now.
    if (screen->commandsAdded) {
        Window_Remove(&screen->commands);
    }
    if (screen->statsAdded) {
        Window_Remove(&screen->stats);
    }
    for (const LayerPlace &place : kLayers) {
        Bg_FreeTilemapBuffer(screen->config, kHardwareLayer[place.layer]);
    }
    if (screen->render3d != nullptr) {
        Render3D_Free(screen->render3d);
        screen->render3d = nullptr;
        GX_SetGraphicsMode(kModes.displayMode, kModes.mainBgMode, 0);
    }
    Heap_Free(screen->config);
    Heap_Free(screen);
    // With the pointer cleared, a second call returns at the top and the drawing functions do
    // nothing.
    menu->screen = nullptr;
}
