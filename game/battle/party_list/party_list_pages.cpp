// The party list's look: the lower screen's layers 4-7, archive 72's
// tiles, tilemaps and palette, the two message windows, each page's
// windows and texts, the HP and experience bars and the contest hearts.
// Pieces whose member or bank entry is missing stay undrawn.
#include "game/battle/party_list/party_list_internal.h"

#include "game/battle/battle_system.h"
#include "game/contests/contest_effect.h"
#include "game/data/creature/creature.h"
#include "game/data/kinds/move_data.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/palette_data.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/small_ui.h"
#include "game/system/window/window_frame.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr u32 kArchive = PARTY_LIST_ARCHIVE;
constexpr u32 kLayerBackground = 7;
// This layer shares character base 2 with the background, so the tiles of member 22, loaded once
// through the background layer, serve both.
constexpr u32 kLayerButtons = 6;
constexpr u32 kLayerPage = 5;
constexpr u32 kLayerMessages = 4;
// One screen of 32 x 32 map entries at two bytes each: 32 * 32 * 2 = 2,048.
constexpr u32 kTilemapSize = 2'048;
// Tile 0 stays blank on the message layer, because a cleared map has to show nothing, so the
// frame's graphics start at tile 1.
constexpr u16 kFrameTile = 1;
constexpr u8 kFramePalette = 14;
constexpr u8 kFontPalette = 15;
constexpr u32 kFillColour = 15;
// This is used just for the warning at start-up. A smaller bank doesn't stop the screen from
// opening.
constexpr u32 kMessageCount = 96;

// Packs three palette indices, one per byte: Colours(7, 8, 9) gives 0x070809. The indices count
// within the palette row of the window printed to, so the same value looks different in a palette
// 9 and a palette 13 window.
constexpr u32 Colours(u32 letter, u32 shadow, u32 background)
{
    return letter << 16 | shadow << 8 | background;
}
constexpr u32 kNameColours = Colours(7, 8, 9);
constexpr u32 kNameColoursFont0 = Colours(15, 14, 0);
constexpr u32 kValueColours = Colours(15, 14, 0);
constexpr u32 kPlainColours = Colours(1, 2, 0);

struct LayerPlace {
    u8 layer, screenBase, charBase, extPalette, priority;
};
// A lower priority number is drawn in front on this hardware, so messages cover the page windows,
// which cover the buttons and then the background. The character bases keep the tiles of the page
// layer (4) and the message layer (6) apart from the shared picture tiles (2).
constexpr LayerPlace kLayers[] = {
    { kLayerBackground, 0, 2, 1, 3 },
    { kLayerButtons, 1, 2, 1, 2 },
    { kLayerPage, 2, 4, 0, 1 },
    { kLayerMessages, 3, 6, 0, 0 },
};

// The first member of a pair goes to the button layer and the second to the background: page 0
// puts member 1 on layer 6 and member 0 on layer 7.
constexpr u8 kPageTilemaps[PARTY_LIST_PAGES][2] = {
    { 1, 0 }, { 19, 18 }, { 5, 4 }, { 3, 2 }, { 7, 6 }, { 9, 8 }, { 11, 10 }, { 15, 14 }, { 13, 12 }, { 17, 16 },
};

// A template reads layer, x, y, width, height, palette, first tile, with places and sizes in
// tiles. Both message windows start at tile 31 and so share tile memory: drawing one overwrites
// the other's pixels. The larger one takes 27 * 4 = 108 tiles, 31 to 138.
const WindowTemplate kMessageWindows[2] = {
    { 4, 2, 21, 22, 2, 15, 31 },
    { 4, 2, 19, 27, 4, 15, 31 },
};

using T = WindowTemplate;
// Each panel needs 15 * 5 = 75 tiles, so the first tiles step by 75: 133, 208, 283 and so on. The
// index in this table is also the party slot that DrawPanel draws there. A resized window means
// moving the first tile of those after it.
const T kPage0[] = { { 5, 0, 0, 15, 5, 9, 133 }, { 5, 16, 1, 15, 5, 9, 208 }, { 5, 0, 6, 15, 5, 9, 283 },
    { 5, 16, 7, 15, 5, 9, 358 }, { 5, 0, 12, 15, 5, 9, 433 }, { 5, 16, 13, 15, 5, 9, 508 } };
const T kPage1[] = { { 5, 10, 4, 12, 3, 9, 1 }, { 5, 11, 12, 10, 3, 9, 37 }, { 5, 1, 20, 11, 3, 9, 67 },
    { 5, 14, 20, 11, 3, 9, 100 } };
// Windows 0-12 are set A, 13-21 are shared labels and 22-34 are set B. Set B repeats the places
// and sizes of set A in the same order but has its own tiles, so swapping sets is a matter of
// rewriting the map. Keep both sets in step when moving a window.
const T kPage2[] = { { 5, 5, 1, 9, 2, 13, 293 }, { 5, 1, 9, 11, 2, 13, 329 }, { 5, 1, 11, 18, 4, 13, 351 },
    { 5, 4, 16, 12, 2, 13, 423 }, { 5, 24, 4, 7, 2, 13, 447 }, { 5, 28, 7, 3, 2, 13, 461 },
    { 5, 28, 9, 3, 2, 13, 467 }, { 5, 28, 15, 3, 2, 13, 473 }, { 5, 28, 11, 3, 2, 13, 479 },
    { 5, 28, 13, 3, 2, 13, 485 }, { 5, 25, 6, 6, 1, 9, 491 }, { 5, 5, 4, 3, 2, 13, 497 },
    { 5, 13, 6, 6, 2, 13, 503 },
    // shared
    { 5, 21, 4, 2, 2, 13, 133 }, { 5, 21, 7, 6, 2, 13, 137 }, { 5, 21, 9, 6, 2, 13, 149 },
    { 5, 21, 15, 6, 2, 13, 161 }, { 5, 21, 11, 6, 2, 13, 173 }, { 5, 21, 13, 6, 2, 13, 185 },
    { 5, 1, 4, 4, 2, 13, 197 }, { 5, 1, 6, 11, 2, 13, 205 }, { 5, 13, 20, 11, 3, 9, 227 },
    // set B
    { 5, 5, 1, 9, 2, 13, 311 }, { 5, 1, 9, 11, 2, 13, 609 }, { 5, 1, 11, 18, 4, 13, 631 },
    { 5, 4, 16, 12, 2, 13, 703 }, { 5, 24, 4, 7, 2, 13, 727 }, { 5, 28, 7, 3, 2, 13, 741 },
    { 5, 28, 9, 3, 2, 13, 747 }, { 5, 28, 15, 3, 2, 13, 753 }, { 5, 28, 11, 3, 2, 13, 759 },
    { 5, 28, 13, 3, 2, 13, 765 }, { 5, 25, 6, 6, 1, 9, 771 }, { 5, 5, 4, 3, 2, 13, 777 },
    { 5, 13, 6, 6, 2, 13, 783 } };
// Set A is 0-4 (the name line and four move cells), 5 is shared, and set B is 6-10 at the same
// places with other tiles.
const T kPage3[] = { { 5, 5, 1, 9, 2, 13, 293 }, { 5, 1, 6, 14, 5, 9, 329 }, { 5, 17, 6, 14, 5, 9, 399 },
    { 5, 1, 12, 14, 5, 9, 469 }, { 5, 17, 12, 14, 5, 9, 539 }, { 5, 13, 20, 11, 3, 9, 260 },
    { 5, 5, 1, 9, 2, 13, 311 }, { 5, 1, 6, 14, 5, 9, 609 }, { 5, 17, 6, 14, 5, 9, 679 },
    { 5, 1, 12, 14, 5, 9, 749 }, { 5, 17, 12, 14, 5, 9, 819 } };
// Set A is 0-5, the shared windows are 6-10 and set B is 11-16. These windows lie on layer 4
// together with the message windows, so their tiles start at 139, just past the message window's
// last tile, 138.
const T kPage4[] = { { 4, 4, 5, 11, 2, 13, 157 }, { 4, 23, 5, 5, 2, 13, 183 }, { 4, 10, 16, 3, 2, 13, 225 },
    { 4, 10, 13, 3, 2, 13, 231 }, { 4, 16, 8, 15, 10, 13, 237 }, { 4, 6, 10, 8, 2, 13, 411 },
    { 4, 5, 1, 9, 2, 13, 139 }, { 4, 20, 5, 2, 2, 13, 179 }, { 4, 1, 16, 8, 2, 13, 193 },
    { 4, 1, 13, 8, 2, 13, 209 }, { 4, 1, 8, 12, 2, 13, 387 },
    { 4, 4, 5, 11, 2, 13, 427 }, { 4, 23, 5, 5, 2, 13, 449 }, { 4, 10, 16, 3, 2, 13, 459 },
    { 4, 10, 13, 3, 2, 13, 465 }, { 4, 16, 8, 15, 10, 13, 471 }, { 4, 6, 10, 8, 2, 13, 621 } };
const T kPage5[] = { { 4, 5, 1, 9, 2, 13, 139 }, { 4, 1, 6, 14, 5, 9, 157 }, { 4, 17, 6, 14, 5, 9, 227 },
    { 4, 1, 12, 14, 5, 9, 297 }, { 4, 17, 12, 14, 5, 9, 367 } };
// Windows 1-4 hold the known moves and window 5 the new one. Pages 6 and 8 both use this table.
const T kPage6[] = { { 4, 5, 1, 9, 2, 13, 133 }, { 4, 1, 6, 14, 5, 9, 151 }, { 4, 17, 6, 14, 5, 9, 221 },
    { 4, 1, 12, 14, 5, 9, 291 }, { 4, 17, 12, 14, 5, 9, 361 }, { 4, 9, 18, 14, 5, 9, 431 } };
const T kPage7[] = { { 5, 5, 1, 9, 2, 13, 1 }, { 5, 4, 5, 11, 2, 13, 19 }, { 5, 20, 5, 2, 2, 13, 41 },
    { 5, 23, 5, 5, 2, 13, 45 }, { 5, 1, 16, 8, 2, 13, 91 }, { 5, 1, 13, 8, 2, 13, 107 },
    { 5, 10, 16, 3, 2, 13, 123 }, { 5, 10, 13, 3, 2, 13, 129 }, { 5, 16, 8, 15, 10, 13, 135 },
    { 5, 1, 8, 12, 2, 13, 285 }, { 5, 6, 10, 8, 2, 13, 309 }, { 5, 7, 20, 12, 3, 9, 55 } };
const T kPage9[] = { { 5, 5, 1, 9, 2, 13, 1 }, { 5, 4, 8, 11, 2, 13, 19 }, { 5, 20, 8, 2, 2, 13, 41 },
    { 5, 23, 8, 5, 2, 13, 45 }, { 5, 2, 11, 12, 2, 13, 325 }, { 5, 16, 11, 15, 6, 13, 349 },
    { 5, 7, 20, 12, 3, 9, 55 } };

// The count is written by hand and must match its table. AddPageWindows trusts it and fills
// screen->pageWindows, which has room for PARTY_LIST_MAX_WINDOWS (35) entries, as many as page 2
// uses.
struct PageWindows {
    const T *templates;
    u8 count;
};
constexpr PageWindows kPageWindows[PARTY_LIST_PAGES] = {
    { kPage0, 6 }, { kPage1, 4 }, { kPage2, 35 }, { kPage3, 11 }, { kPage4, 17 },
    { kPage5, 5 }, { kPage6, 6 }, { kPage7, 12 }, { kPage6, 6 }, { kPage9, 7 },
};
static_assert(sizeof kPage2 / sizeof kPage2[0] == 35 && sizeof kPage4 / sizeof kPage4[0] == 17);

// Pages whose creature windows come in two sets: {first of set A, count,
// first of set B}.
struct WindowSets {
    // A count of 0 marks a page with a single set. PageWindow and PutPageWindows then ignore
    // windowSet.
    u8 first, count, second;
};
constexpr WindowSets kSets[PARTY_LIST_PAGES] = {
    {}, {}, { 0, 13, 22 }, { 0, 5, 6 }, { 0, 6, 11 }, {}, {}, {}, {}, {},
};

// Checks that the archive exists, that the member number is in range and that the member holds at
// least the given number of bytes. The first failure on a screen is logged and later ones stay
// quiet, so a missing archive doesn't flood the log at each page change.
bool MemberReadable(BattlePartyListScreen *screen, u32 member, u32 least)
{
    if (Archive_Exists(kArchive) && member < Archive_GetMemberCountById(kArchive)
        && Archive_GetMemberSizeById(kArchive, member) >= least) {
        return true;
    }
    if (!screen->loggedMissing) {
        std::fprintf(stderr, "battle party list: archive %u member %u is missing or short; left undrawn\n", kArchive,
            member);
        screen->loggedMissing = true;
    }
    return false;
}

// Byte 0x10 opens an LZ77 block in the format the console's BIOS unpacks, so the first byte
// decides whether the loader has to decompress. Call it after MemberReadable has accepted the
// member, since it reads without a check of its own.
int Compressed(u32 member)
{
    u8 first = 0;
    Archive_ReadMemberPartById(&first, kArchive, member, 0, 1);
    return first == 0x10 ? 1 : 0;
}

// The slot is clamped to the last entry, so the reference stays inside the array even when
// args->slot holds a value past the party.
BattlePartyListEntry &Current(BattlePartyListScreen *screen)
{
    return screen->entries[std::min<u32>(screen->args->slot, BATTLE_PARTY_LIST_SLOTS - 1)];
}

// The window of index n of the page, taking the set on screen for the
// pages that have two.
Window *PageWindow(BattlePartyListScreen *screen, u32 n)
{
    // With set B on screen, window 5 of the summary becomes 22 + (5 - 0) = 27, while 14 is a
    // shared window and stays 14. Callers can therefore use set A's indices throughout.
    const WindowSets &sets = kSets[screen->page];
    if (sets.count != 0 && screen->windowSet != 0 && n >= sets.first && n < sets.first + sets.count) {
        n = sets.second + (n - sets.first);
    }
    // Null covers both an index past the page's windows and a window that could not be made. The
    // drawing helpers here take null as "draw nothing", so callers pass the result straight on.
    if (n >= screen->pageWindowCount || !Window_IsInUse(&screen->pageWindows[n])) {
        return nullptr;
    }
    return &screen->pageWindows[n];
}

// The caller owns the returned string and must free it, directly or by handing it to Print.
String *Message(BattlePartyListScreen *screen, u32 id)
{
    return screen->messages != nullptr ? MessageLoader_GetNewString(screen->messages, id) : nullptr;
}

// The message formatted with the template (slots already set).
String *Formatted(BattlePartyListScreen *screen, u32 id)
{
    String *raw = Message(screen, id);
    if (raw == nullptr) {
        return nullptr;
    }
    // The result is a new string that the caller owns. The raw text is freed whether or not this
    // allocation succeeds.
    String *out = String_New(PARTY_LIST_MESSAGE_CHARS, screen->args->heapId);
    if (out != nullptr) {
        StringTemplate_Format(screen->strTemplate, out, raw);
    }
    String_Free(raw);
    return out;
}

enum Align : u8 { kLeft, kRight, kCentre };

// Takes ownership of the text and frees it on each path out, also when the window is null, so a
// caller must not use the string afterwards. The width is the area to align in, in pixels; a
// negative one means the whole window.
void Print(Window *window, u32 font, String *text, s32 x, u32 y, u32 colours, Align align = kLeft, s32 width = -1)
{
    if (window == nullptr || text == nullptr) {
        if (text != nullptr) {
            String_Free(text);
        }
        return;
    }
    const s32 area = width >= 0 ? width : Window_GetWidth(window) * 8;
    const s32 textWidth = Font_GetStringWidth(font, text, 0);
    // Right alignment replaces x: text 20 pixels wide in an area of 80 starts at 60. Centring adds
    // to x instead, so x works there as an offset.
    if (align == kRight) {
        x = area - textWidth;
    } else if (align == kCentre) {
        x += (area - textWidth) / 2;
    }
    // Text wider than its area would give a negative x, so it is held at 0. The text is drawn at
    // once, which is why it can be freed on the next line. The copy to video memory is left to the
    // callers, which schedule it once per window after drawing.
    TextPrinter_AddWithColors(window, font, text, static_cast<u32>(std::max(x, 0)), y, TEXT_PRINTER_INSTANT_NO_COPY,
        colours, nullptr);
    String_Free(text);
}

void PrintMessage(BattlePartyListScreen *screen, Window *window, u32 font, u32 id, s32 x, u32 y, u32 colours,
    Align align = kLeft, s32 width = -1)
{
    Print(window, font, Formatted(screen, id), x, y, colours, align, width);
}

// The callers here use template slot 0 for number after number, so a number has to be set just
// before the message that shows it; the next set replaces it.
void SetNumber(BattlePartyListScreen *screen, u32 slot, u32 value, u32 digits, u32 fill = NUMBER_FILL_LEFT_ALIGN)
{
    StringTemplate_SetNumber(screen->strTemplate, slot, static_cast<s32>(value), digits, fill, 1);
}

void SetNickname(BattlePartyListScreen *screen, const BattlePartyListEntry &entry)
{
    // Without a creature the template slot keeps whatever was set before.
    if (entry.creature != nullptr) {
        StringTemplate_SetNickname(screen->strTemplate, 0, Creature_GetBoxForm(entry.creature));
    }
}

// The party slot doubles as the message id: messages 0 upwards are the name lines of the slots.
// Font 2 goes with palette 9 windows and font 0 with palette 13 windows, hence the two colour
// sets.
void DrawNameLine(BattlePartyListScreen *screen, Window *window, u32 slot, u32 font, u32 x, u32 y)
{
    const BattlePartyListEntry &entry = screen->entries[slot];
    if (window == nullptr || entry.kind == 0) {
        return;
    }
    SetNickname(screen, entry);
    PrintMessage(screen, window, font, slot, x, y, font == 2 ? kNameColours : kNameColoursFont0);
    // Both bytes are packed. Bit 7 of genderStatusEgg marks an egg, and bit 7 of
    // levelAndGenderFlag hides the gender sign while its low seven bits hold the level: 0xB2 is
    // level 50 with the sign hidden.
    if ((entry.genderStatusEgg & 0x80) != 0 || (entry.levelAndGenderFlag & 0x80) != 0) {
        return;
    }
    // Gender 0 prints message 16 and 1 prints message 17; other values print no sign. The x of 0
    // has no effect because the sign is right-aligned.
    const u32 gender = entry.genderStatusEgg & 7;
    if (gender == 0) {
        PrintMessage(screen, window, 0, 16, 0, y, font == 2 ? Colours(10, 11, 0) : Colours(7, 8, 0), kRight);
    } else if (gender == 1) {
        PrintMessage(screen, window, 0, 17, 0, y, font == 2 ? Colours(12, 13, 0) : Colours(3, 4, 0), kRight);
    }
}

void DrawHpBar(Window *window, u32 hp, u32 maxHp, u32 x, u32 y)
{
    if (window == nullptr) {
        return;
    }
    constexpr u8 kWidth = 48;
    // Level 0 draws nothing, so whoever redraws a bar must clear the old one first, as
    // PartyList_DrawPanelHp does.
    const u32 level = HpBar_GetColourLevel(static_cast<u16>(hp), static_cast<u16>(maxHp), kWidth);
    if (level == 0) {
        return;
    }
    // Each colour level uses a light index and the next one up: level 1 takes 5 and 6, level 2
    // takes 3 and 4, higher levels 1 and 2. The bar is four pixels high, a light line at y + 1,
    // two main lines from y + 2 and a light line at y + 4.
    const u8 light = level == 1 ? 5 : level == 2 ? 3 : 1;
    const u8 main = static_cast<u8>(light + 1);
    const u16 width = std::min<u8>(HpBar_GetPixelWidth(hp, maxHp, kWidth), kWidth);
    Window_FillRectWithColor(window, light, static_cast<u16>(x), static_cast<u16>(y + 1), width, 1);
    Window_FillRectWithColor(window, main, static_cast<u16>(x), static_cast<u16>(y + 2), width, 2);
    Window_FillRectWithColor(window, light, static_cast<u16>(x), static_cast<u16>(y + 4), width, 1);
}

// "n/m" centred on the separator message.
void DrawValuePair(BattlePartyListScreen *screen, Window *window, u32 first, u32 second, bool summary)
{
    if (window == nullptr) {
        return;
    }
    // The summary has its own three messages, 29 to 31; the PP displays use 44 to 46.
    String *separator = Formatted(screen, summary ? 31 : 46);
    if (separator == nullptr) {
        return;
    }
    // The separator is placed first and the numbers are set against it. In an area of 56 with a
    // separator 6 wide, sepX is 25: the first number is right-aligned to end at 25 and the second
    // starts at 31, so the separator stays put however many digits there are.
    const s32 area = Window_GetWidth(window) * 8;
    const s32 sepWidth = Font_GetStringWidth(0, separator, 0);
    const s32 sepX = (area - sepWidth) / 2;
    Print(window, 0, separator, sepX, 0, kValueColours);
    SetNumber(screen, 0, first, 3, NUMBER_FILL_SPACES);
    PrintMessage(screen, window, 0, summary ? 29 : 44, 0, 0, kValueColours, kRight, sepX);
    SetNumber(screen, 0, second, 3);
    PrintMessage(screen, window, 0, summary ? 30 : 45, sepX + sepWidth, 0, kValueColours);
}

void DrawMoveCell(BattlePartyListScreen *screen, Window *window, u32 moveSlot, u32 move, u32 pp, u32 maxPp)
{
    // Move 0 means an empty move slot; its cell stays blank.
    if (window == nullptr || move == 0) {
        return;
    }
    StringTemplate_SetMoveName(screen->strTemplate, 0, move);
    // Name messages are three apart: slots 0 to 3 use 61, 64, 67 and 70, and the new move uses 73.
    const u32 nameMessage = moveSlot < 4 ? 61 + 3 * moveSlot : 73;
    PrintMessage(screen, window, 2, nameMessage, 0, 8, kNameColours, kCentre);
    PrintMessage(screen, window, 0, 43, 40, 24, kValueColours);
    PrintMessage(screen, window, 0, 46, 80, 24, kValueColours);
    // The separator is loaded again just to measure it, because PrintMessage consumes its own
    // string. The maximum starts after it, and the current PP is right-aligned to end at x 80,
    // where the separator begins. PartyList_DrawPp relies on the same 40 and 80.
    String *slash = Message(screen, 46);
    const s32 afterSlash = 80 + (slash != nullptr ? Font_GetStringWidth(0, slash, 0) : 0);
    if (slash != nullptr) {
        String_Free(slash);
    }
    SetNumber(screen, 0, maxPp, 2);
    PrintMessage(screen, window, 0, 45, afterSlash, 24, kValueColours);
    SetNumber(screen, 0, pp, 2, NUMBER_FILL_SPACES);
    PrintMessage(screen, window, 0, 44, 0, 24, kValueColours, kRight, 80);
}

u32 NewMovePp(const BattlePartyListScreen *screen, u32 move)
{
    return BattlePartyList_GetMoveValue(screen->args->system, move, MOVE_VALUE_PP);
}

// The move cells are windows 1-4 on the pages that call this. Window 5 is a fifth cell just on the
// forget pages; on the moves page it is a button label, so withNew must stay false there.
void DrawMoveCells(BattlePartyListScreen *screen, bool withNew)
{
    const BattlePartyListEntry &entry = Current(screen);
    for (u32 i = 0; i < 4; i++) {
        const BattlePartyListMove &m = entry.moves[i];
        DrawMoveCell(screen, PageWindow(screen, 1 + i), i, m.move, m.pp, m.maxPp);
    }
    if (withNew) {
        // The new move's number arrives in args->extra. A number outside the move table becomes 0,
        // which leaves the cell blank.
        const u32 move = screen->args->extra < MOVE_COUNT ? screen->args->extra : 0;
        DrawMoveCell(screen, PageWindow(screen, 5), 4, move, NewMovePp(screen, move), NewMovePp(screen, move));
    }
}

// The move shown on a detail page: the chosen slot's, or the new move.
void ShownMove(BattlePartyListScreen *screen, u32 *move, u32 *pp, u32 *maxPp)
{
    const u32 slot = screen->args->moveSlot;
    // Slots 0 to 3 are the creature's own moves. A slot of 4 or more stands for the new move,
    // which is shown with its PP value as both the current and the maximum amount.
    if (slot >= 4) {
        *move = screen->args->extra < MOVE_COUNT ? screen->args->extra : 0;
        *pp = *maxPp = NewMovePp(screen, *move);
        return;
    }
    const BattlePartyListMove &m = Current(screen).moves[slot];
    *move = m.move;
    *pp = m.pp;
    *maxPp = m.maxPp;
}

// Pages 4 and 7: {name, PP, power, accuracy, description, category,
// label 14, label 51, label 48, label 53} windows.
struct DetailWindows {
    // The fields are indices into the page's window table. By what is printed and where, value4
    // shows accuracy on the same row as powerLabel (row 16), and value2 shows power on the same
    // row as accuracyLabel (row 13). Keep these pairs together when changing a layout.
    u8 name, pp, value4, value2, description, category, ppLabel, powerLabel, accuracyLabel, categoryLabel;
};
constexpr DetailWindows kDetail4 = { 0, 1, 2, 3, 4, 5, 7, 8, 9, 10 };
constexpr DetailWindows kDetail7 = { 1, 3, 6, 7, 8, 10, 2, 4, 5, 9 };

void DrawMoveDetail(BattlePartyListScreen *screen, const DetailWindows &w)
{
    u32 move = 0, pp = 0, maxPp = 0;
    ShownMove(screen, &move, &pp, &maxPp);
    if (move == 0) {
        return;
    }
    StringTemplate_SetMoveName(screen->strTemplate, 0, move);
    const u32 slot = screen->args->moveSlot;
    PrintMessage(screen, PageWindow(screen, w.name), 0, slot < 4 ? 61 + 3 * slot : 73, 0, 0, kNameColoursFont0);
    PrintMessage(screen, PageWindow(screen, w.ppLabel), 0, 14, 0, 0, kPlainColours);
    PrintMessage(screen, PageWindow(screen, w.powerLabel), 0, 51, 0, 0, kPlainColours);
    const u32 power = BattlePartyList_GetMoveValue(screen->args->system, move, MOVE_VALUE_POWER);
    const u32 accuracy = BattlePartyList_GetMoveValue(screen->args->system, move, MOVE_VALUE_ACCURACY);
    // Accuracy 0 has no number to show, so message 50 is printed in place of message 52.
    if (accuracy != 0) {
        SetNumber(screen, 0, accuracy, 3);
    }
    PrintMessage(screen, PageWindow(screen, w.value4), 0, accuracy != 0 ? 52 : 50, 0, 0, kPlainColours, kRight);
    PrintMessage(screen, PageWindow(screen, w.accuracyLabel), 0, 48, 0, 0, kPlainColours);
    // Power 0 and power 1 both print message 50 instead of a figure; numbers start at 2.
    if (power > 1) {
        SetNumber(screen, 0, power, 3);
    }
    PrintMessage(screen, PageWindow(screen, w.value2), 0, power > 1 ? 49 : 50, 0, 0, kPlainColours, kRight);
    // The description is read straight from bank 646 with the move number as its index, and is
    // printed without going through the template.
    if (Window *description = PageWindow(screen, w.description); description != nullptr
        && Archive_Exists(ARCHIVE_ID_MESSAGES)) {
        String *text = MessageLoader_GetNewStringById(ARCHIVE_ID_MESSAGES, 646, move, screen->args->heapId);
        Print(description, 0, text, 0, 0, kPlainColours);
    }
    PrintMessage(screen, PageWindow(screen, w.categoryLabel), 0, 53, 0, 0, kPlainColours, kCentre);
    // The words are not stored in class order: class 0 prints 54, class 1 prints 56 and class 2
    // prints 55. The class is capped at 2 to stay inside the table.
    constexpr u16 kCategoryWords[3] = { 54, 56, 55 };
    const u32 category = std::min<u32>(BattlePartyList_GetMoveValue(screen->args->system, move, MOVE_VALUE_CLASS), 2);
    PrintMessage(screen, PageWindow(screen, w.category), 0, kCategoryWords[category], 0, 0, kPlainColours, kCentre,
        56);
    DrawValuePair(screen, PageWindow(screen, w.pp), pp, maxPp, false);
}

void DrawPanel(BattlePartyListScreen *screen, u32 slot)
{
    Window *window = PageWindow(screen, slot);
    const BattlePartyListEntry &entry = screen->entries[slot];
    if (window == nullptr || entry.kind == 0) {
        return;
    }
    DrawNameLine(screen, window, slot, 2, 32, 8);
    // An egg's panel shows its name and nothing more, so neither HP nor level gives it away.
    if ((entry.genderStatusEgg & 0x80) != 0) {
        return;
    }
    PartyList_DrawPanelHp(screen, slot);
    // The level is printed just when the status icon value is 7; for other values its place at x 8
    // is left empty.
    if (PartyList_StatusIcon(screen, slot) == 7 && screen->numberFont != nullptr) {
        NumberFont_DrawSymbol(screen->numberFont, 1, window, 8, 32);
        NumberFont_DrawNumber(screen->numberFont, entry.levelAndGenderFlag & 0x7F, 3, NUMBER_FILL_LEFT_ALIGN, window,
            24, 32);
    }
}

// Fills the summary's windows by set A index, and PageWindow redirects to set B when that is on
// screen. Template slot 0 is reused from line to line, so the set-then-print order of each pair
// matters.
void DrawSummary(BattlePartyListScreen *screen)
{
    const BattlePartyListEntry &entry = Current(screen);
    DrawNameLine(screen, PageWindow(screen, 0), screen->args->slot, 0, 0, 0);
    PrintMessage(screen, PageWindow(screen, 13), 0, 28, 0, 0, kPlainColours);
    DrawValuePair(screen, PageWindow(screen, 4), entry.hp, entry.maxHp, true);
    DrawHpBar(PageWindow(screen, 10), entry.hp, entry.maxHp, 0, 0);
    PrintMessage(screen, PageWindow(screen, 19), 0, 23, 0, 0, kPlainColours);
    SetNumber(screen, 0, entry.levelAndGenderFlag & 0x7F, 3);
    PrintMessage(screen, PageWindow(screen, 11), 0, 24, 0, 0, kPlainColours);
    PrintMessage(screen, PageWindow(screen, 20), 0, 25, 0, 0, kPlainColours);
    const u32 level = entry.levelAndGenderFlag & 0x7F;
    // The subtraction is unsigned, so it is skipped when the experience is already past the next
    // level, where it would wrap to a huge number. With 940 points and the next level at 1,000 the
    // result is 60. Level 100 shows 0.
    const u32 needed = level >= 100 || entry.nextLevelExperience < entry.experience
        ? 0
        : entry.nextLevelExperience - entry.experience;
    SetNumber(screen, 0, needed, 6, NUMBER_FILL_SPACES);
    PrintMessage(screen, PageWindow(screen, 12), 0, 26, 0, 0, kPlainColours, kRight);
    // Labels, values and windows are listed in the order of entry.stats, not from top to bottom.
    // The third stat goes to windows 16 and 7 on the lowest row (15), and the last two go to rows
    // 11 and 13 above it.
    constexpr u16 kLabels[5] = { 32, 34, 40, 36, 38 };
    constexpr u16 kValues[5] = { 33, 35, 41, 37, 39 };
    for (u32 i = 0; i < 5; i++) {
        PrintMessage(screen, PageWindow(screen, 14 + i), 0, kLabels[i], 0, 0, kPlainColours);
        SetNumber(screen, 0, entry.stats[i], 3);
        PrintMessage(screen, PageWindow(screen, 5 + i), 0, kValues[i], 0, 0, kPlainColours, kRight);
    }
    StringTemplate_SetFromBank610(screen->strTemplate, 0, entry.ability);
    PrintMessage(screen, PageWindow(screen, 1), 0, 8, 0, 0, kPlainColours);
    if (entry.heldItem != 0) {
        StringTemplate_SetItemName(screen->strTemplate, 0, entry.heldItem);
    }
    // Message 9 carries the item's name. With no held item message 20 is printed instead.
    PrintMessage(screen, PageWindow(screen, 3), 0, entry.heldItem != 0 ? 9 : 20, 0, 0, kPlainColours);
    if (Window *text = PageWindow(screen, 2); text != nullptr && Archive_Exists(ARCHIVE_ID_MESSAGES)) {
        Print(text, 0, MessageLoader_GetNewStringById(ARCHIVE_ID_MESSAGES, 612, entry.ability, screen->args->heapId),
            0, 0, kPlainColours);
    }
    PrintMessage(screen, PageWindow(screen, 21), 2, 19, 0, 6, kNameColours, kCentre);
}

// The bar is part of the background layer's map, not a window. It must be drawn after
// LoadPageTilemaps, which would overwrite it with the page's plain map.
void DrawExperienceBar(BattlePartyListScreen *screen)
{
    const BattlePartyListEntry &entry = Current(screen);
    u32 above = 0, span = 0;
    // Level 100, or a next level that needs no more points than this one, leaves span at 0. The
    // bar is then drawn empty and nothing is divided by zero.
    if ((entry.levelAndGenderFlag & 0x7F) < 100 && entry.nextLevelExperience > entry.levelExperience) {
        above = entry.experience > entry.levelExperience ? entry.experience - entry.levelExperience : 0;
        span = entry.nextLevelExperience - entry.levelExperience;
    }
    u32 width = span != 0 ? HpBar_GetPixelWidth(std::min(above, span), span, 64) : 0;
    auto *map = static_cast<u16 *>(Bg_GetTilemapBuffer(screen->bgConfig, kLayerBackground));
    if (map == nullptr) {
        return;
    }
    for (u32 i = 0; i < 8; i++) {
        // Each of the eight tiles shows 0 to 8 filled pixels, as tiles 22 to 30. A width of 20
        // splits into 8, 8 and 4, giving tiles 30, 30, 26 and then 22 for the empty rest. The mask
        // keeps the entry's palette number in the top four bits.
        const u32 n = std::min<u32>(width, 8);
        width -= n;
        u16 &tile = map[8 * 32 + 10 + i];
        tile = static_cast<u16>((tile & 0xF000) | (22 + n));
    }
    Bg_ScheduleTilemapCopy(screen->bgConfig, kLayerBackground);
}

void DrawContestHearts(BattlePartyListScreen *screen, u32 full)
{
    auto *map = static_cast<u16 *>(Bg_GetTilemapBuffer(screen->bgConfig, kLayerBackground));
    if (map == nullptr) {
        return;
    }
    // Six hearts of 2 x 2 tiles stand side by side on rows 14 and 15 from column 2. The lower
    // half's tiles lie 32 after the upper half's (320 and 352 lit, 293 and 325 unlit). A count
    // above 6 lights all six, and 0 clears them.
    for (u32 i = 0; i < 6; i++) {
        const bool on = i < full;
        const u32 x = 2 + 2 * i;
        const u16 top = on ? 320 : 293;
        const u16 bottom = on ? 352 : 325;
        for (u32 dx = 0; dx < 2; dx++) {
            u16 &a = map[14 * 32 + x + dx];
            u16 &b = map[15 * 32 + x + dx];
            a = static_cast<u16>((a & 0xF000) | (top + dx));
            b = static_cast<u16>((b & 0xF000) | (bottom + dx));
        }
    }
    Bg_ScheduleTilemapCopy(screen->bgConfig, kLayerBackground);
}

// The appeal of the move on the detail page; an effect past the table
// has none.
u32 ShownAppeal(BattlePartyListScreen *screen)
{
    u32 move = 0, pp = 0, maxPp = 0;
    ShownMove(screen, &move, &pp, &maxPp);
    const u32 effect = BattlePartyList_GetMoveValue(screen->args->system, move, MOVE_VALUE_CONTEST_EFFECT);
    return move != 0 && effect < CONTEST_EFFECT_COUNT ? ContestEffect_GetAppeal(effect) : 0;
}

// The label depends on what is being viewed: message 59 for the new move (slot 4 or more), message
// 58 for one the creature knows.
void DrawForgetDetailLabel(BattlePartyListScreen *screen, u32 window)
{
    PrintMessage(screen, PageWindow(screen, window), 2, screen->args->moveSlot >= 4 ? 59 : 58, 0, 6, kNameColours,
        kCentre, 96);
}

// Redraws the current page's windows from the entries. It goes by screen->page, so the page must
// be set and its windows made first. It changes pixels but not the page layers' maps;
// PutPageWindows makes the windows visible.
void DrawTexts(BattlePartyListScreen *screen)
{
    // Both window sets are cleared here, not just the one about to be drawn, so no text of an
    // earlier creature remains in either.
    for (u32 i = 0; i < screen->pageWindowCount; i++) {
        if (Window_IsInUse(&screen->pageWindows[i])) {
            Window_FillColor(&screen->pageWindows[i], 0);
        }
    }
    const u32 slot = std::min<u32>(screen->args->slot, BATTLE_PARTY_LIST_SLOTS - 1);
    switch (screen->page) {
    case PARTY_LIST_PAGE_PARTY: {
        for (u32 i = 0; i < BATTLE_PARTY_LIST_SLOTS; i++) {
            DrawPanel(screen, i);
        }
        // The prompt is one of the two message windows, not a page window, so the copy loop at the
        // end misses it and it schedules its own copy.
        Window *prompt = &screen->messageWindows[0];
        if (Window_IsInUse(prompt)) {
            WindowFrame_DrawMessageBox(prompt, 1, kFrameTile, kFramePalette);
            Window_FillColor(prompt, kFillColour);
            PrintMessage(screen, prompt, 1, screen->args->mode == BATTLE_PARTY_LIST_USE_ITEM ? 7 : 6, 0, 0,
                kPlainColours);
            Window_ScheduleCopyToVram(prompt);
        }
        break;
    }
    case PARTY_LIST_PAGE_MENU: {
        if (Window *name = PageWindow(screen, 0); name != nullptr && screen->entries[slot].kind != 0) {
            SetNickname(screen, screen->entries[slot]);
            PrintMessage(screen, name, 2, slot, 0, 8, kNameColours, kCentre);
        }
        PrintMessage(screen, PageWindow(screen, 1), 2, 15, 0, 6, kNameColours, kCentre);
        // An egg has neither of these two labels.
        if (!PartyList_IsEgg(screen, slot)) {
            PrintMessage(screen, PageWindow(screen, 2), 2, 18, 0, 6, kNameColours, kCentre);
            PrintMessage(screen, PageWindow(screen, 3), 2, 19, 0, 6, kNameColours, kCentre);
        }
        break;
    }
    case PARTY_LIST_PAGE_SUMMARY:
        DrawSummary(screen);
        break;
    case PARTY_LIST_PAGE_MOVES:
        DrawNameLine(screen, PageWindow(screen, 0), slot, 0, 0, 0);
        DrawMoveCells(screen, false);
        PrintMessage(screen, PageWindow(screen, 5), 2, 18, 0, 6, kNameColours, kCentre);
        break;
    case PARTY_LIST_PAGE_MOVE_DETAIL:
        DrawNameLine(screen, PageWindow(screen, 6), slot, 0, 0, 0);
        DrawMoveDetail(screen, kDetail4);
        break;
    case PARTY_LIST_PAGE_PP:
        DrawNameLine(screen, PageWindow(screen, 0), slot, 0, 0, 0);
        DrawMoveCells(screen, false);
        // The prompt to choose a move is shown just when item parameter 37 is 0.
        if (PartyList_ItemParam(screen, 37) == 0 && Window_IsInUse(&screen->messageWindows[0])) {
            Window *prompt = &screen->messageWindows[0];
            WindowFrame_DrawMessageBox(prompt, 1, kFrameTile, kFramePalette);
            Window_FillColor(prompt, kFillColour);
            PrintMessage(screen, prompt, 1, 94, 0, 0, kPlainColours);
            Window_ScheduleCopyToVram(prompt);
        }
        break;
    case PARTY_LIST_PAGE_FORGET:
    case PARTY_LIST_PAGE_FORGET_CONTEST:
        DrawNameLine(screen, PageWindow(screen, 0), slot, 0, 0, 0);
        DrawMoveCells(screen, true);
        break;
    case PARTY_LIST_PAGE_FORGET_DETAIL:
        DrawNameLine(screen, PageWindow(screen, 0), slot, 0, 0, 0);
        DrawMoveDetail(screen, kDetail7);
        DrawForgetDetailLabel(screen, 11);
        break;
    case PARTY_LIST_PAGE_FORGET_CONTEST_DETAIL: {
        DrawNameLine(screen, PageWindow(screen, 0), slot, 0, 0, 0);
        u32 move = 0, pp = 0, maxPp = 0;
        ShownMove(screen, &move, &pp, &maxPp);
        // With no move to show, the name and PP stay blank, but the heading, message 57, is still
        // printed.
        if (move != 0) {
            StringTemplate_SetMoveName(screen->strTemplate, 0, move);
            PrintMessage(screen, PageWindow(screen, 1), 0, screen->args->moveSlot < 4 ? 61 + 3 * screen->args->moveSlot
                                                                                      : 73,
                0, 0, kNameColoursFont0);
            PrintMessage(screen, PageWindow(screen, 2), 0, 14, 0, 0, kPlainColours);
            DrawValuePair(screen, PageWindow(screen, 3), pp, maxPp, false);
        }
        PrintMessage(screen, PageWindow(screen, 4), 0, 57, 0, 0, kPlainColours, kCentre, 96);
        // For move 0 this value is looked up but not used. The bound below is the one ShownAppeal
        // applies, so text and hearts vanish together for an effect past the table.
        const u32 effect = BattlePartyList_GetMoveValue(screen->args->system, move, MOVE_VALUE_CONTEST_EFFECT);
        if (Window *text = PageWindow(screen, 5); text != nullptr && move != 0 && effect < CONTEST_EFFECT_COUNT
            && Archive_Exists(ARCHIVE_ID_MESSAGES)) {
            Print(text, 0,
                MessageLoader_GetNewStringById(ARCHIVE_ID_MESSAGES, CONTEST_EFFECT_TEXT_BANK,
                    ContestEffect_GetDescriptionId(effect), screen->args->heapId),
                0, 0, kPlainColours);
        }
        DrawForgetDetailLabel(screen, 6);
        break;
    }
    default:
        break;
    }
    for (u32 i = 0; i < screen->pageWindowCount; i++) {
        if (Window_IsInUse(&screen->pageWindows[i])) {
            Window_ScheduleCopyToVram(&screen->pageWindows[i]);
        }
    }
}

void FreePageWindows(BattlePartyListScreen *screen)
{
    for (u32 i = 0; i < screen->pageWindowCount; i++) {
        if (Window_IsInUse(&screen->pageWindows[i])) {
            Window_Remove(&screen->pageWindows[i]);
        }
    }
    // With the count at 0, PageWindow returns null until AddPageWindows has run again, and a
    // second call does nothing.
    screen->pageWindowCount = 0;
}

// Makes both window sets of a page at once. Call FreePageWindows first: the array is reused, and
// Window_Init would drop windows still in use there.
void AddPageWindows(BattlePartyListScreen *screen, u32 page)
{
    const PageWindows &p = kPageWindows[page];
    for (u32 i = 0; i < p.count; i++) {
        Window_Init(&screen->pageWindows[i]);
        Window_AddFromTemplate(screen->bgConfig, &screen->pageWindows[i], &p.templates[i]);
    }
    screen->pageWindowCount = p.count;
}

// Puts the windows on screen: a two-set page only the set on screen and
// the shared ones.
void PutPageWindows(BattlePartyListScreen *screen)
{
    const WindowSets &sets = kSets[screen->page];
    for (u32 i = 0; i < screen->pageWindowCount; i++) {
        Window *window = &screen->pageWindows[i];
        if (!Window_IsInUse(window)) {
            continue;
        }
        if (sets.count != 0) {
            // On the moves page with set B on screen, 0-4 are skipped while the shared window 5
            // and 6-10 are written. Because the sets lie at the same places, writing one replaces
            // the other in the map.
            const bool inA = i >= sets.first && i < sets.first + sets.count;
            const bool inB = i >= sets.second && i < sets.second + sets.count;
            if ((inA && screen->windowSet != 0) || (inB && screen->windowSet == 0)) {
                continue;
            }
        }
        Window_WriteTilemap(window);
    }
    // Both layers are scheduled because pages differ: 4, 5, 6 and 8 place their windows on the
    // message layer, the others on the page layer.
    Bg_ScheduleTilemapCopy(screen->bgConfig, kLayerPage);
    Bg_ScheduleTilemapCopy(screen->bgConfig, kLayerMessages);
}

void LoadPageTilemaps(BattlePartyListScreen *screen, u32 page)
{
    for (u32 i = 0; i < 2; i++) {
        const u32 member = kPageTilemaps[page][i];
        const u32 layer = i == 0 ? kLayerButtons : kLayerBackground;
        if (MemberReadable(screen, member, 16)) {
            Graphics_LoadBgTilemap(kArchive, member, screen->bgConfig, layer, 0, 0, Compressed(member),
                screen->args->heapId);
        } else {
            // Clearing the layer keeps the previous page's picture from staying behind the new
            // page's texts.
            Bg_ClearTilemap(screen->bgConfig, layer);
        }
        Bg_ScheduleTilemapCopy(screen->bgConfig, layer);
    }
}

// Palette row 12 is swapped by page: the moves page gets the colours that member 23 had in row 13,
// the other pages its own row 12. The 32 bytes are one row of 16 colours.
void LoadPagePalette(BattlePartyListScreen *screen, u32 page)
{
    if (screen->paletteData == nullptr) {
        return;
    }
    PaletteData_LoadBuffer(screen->paletteData, screen->savedPalettes[page == PARTY_LIST_PAGE_MOVES ? 1 : 0],
        PALETTE_KIND_SUB_BG, 12 * 16, 32);
}

} // namespace

// Sets up layers, tiles, palettes, texts, pictures, message windows and sprites, then shows the
// page already stored in screen->page. SetPage comes last because it draws with all of these.
void PartyList_InitGraphics(BattlePartyListScreen *screen)
{
    BgConfig *config = screen->bgConfig;
    const u32 heap = screen->args->heapId;
    for (const LayerPlace &place : kLayers) {
        BgTemplate t {};
        t.bufferSize = kTilemapSize;
        t.screenSize = 1;
        t.screenBase = place.screenBase;
        t.charBase = place.charBase;
        t.extPaletteSlot = place.extPalette;
        t.priority = place.priority;
        Bg_InitLayer(config, place.layer, &t, BG_TYPE_TEXT);
        Bg_ClearTilemap(config, place.layer);
        Bg_SetOffset(config, place.layer, BG_OP_SET_X, 0);
        Bg_SetOffset(config, place.layer, BG_OP_SET_Y, 0);
    }
    // Tile 0 of both window layers is made blank, so their cleared map entries show nothing.
    Bg_FillTiles(config, kLayerPage, 0, 1, 0);
    Bg_FillTiles(config, kLayerMessages, 0, 1, 0);
    // From here on the layers exist: PartyList_FreeGraphics uses this flag to decide whether to
    // release them, and PartyList_SetPage whether it may draw.
    screen->graphics = true;
    if (MemberReadable(screen, 22, 32)) {
        Graphics_LoadBgTiles(kArchive, 22, config, kLayerBackground, 0, 0, Compressed(22), heap);
    }
    if (screen->paletteData != nullptr && MemberReadable(screen, 23, 40)) {
        PaletteData_LoadFromArchive(screen->paletteData, kArchive, 23, heap, PALETTE_KIND_SUB_BG, 512, 0);
    }
    if (screen->paletteData != nullptr) {
        const u16 *loaded = PaletteData_GetUnfadedBuffer(screen->paletteData, PALETTE_KIND_SUB_BG);
        if (loaded != nullptr) {
            // Rows 12 and 13 have to be saved before the font palette is loaded over row 13 below.
            // LoadPagePalette later puts one of them into row 12.
            std::copy(loaded + 12 * 16, loaded + 13 * 16, screen->savedPalettes[0]);
            std::copy(loaded + 13 * 16, loaded + 14 * 16, screen->savedPalettes[1]);
        }
        if (Archive_Exists(ARCHIVE_ID_FONTS)) {
            PaletteData_LoadFromArchive(screen->paletteData, ARCHIVE_ID_FONTS, 6, heap, PALETTE_KIND_SUB_BG, 32,
                13 * 16);
            PaletteData_LoadFromArchive(screen->paletteData, ARCHIVE_ID_FONTS, 7, heap, PALETTE_KIND_SUB_BG, 32,
                kFontPalette * 16);
        }
        // These four entries make the gender signs match across palettes. DrawNameLine colours
        // them 10, 11 and 12, 13 in palette 9 windows, but 7, 8 and 3, 4 in palette 13 windows, so
        // row 13 takes those colours from row 9. The font palette must already be loaded, or it
        // would overwrite them.
        u16 *buffer = PaletteData_GetUnfadedBuffer(screen->paletteData, PALETTE_KIND_SUB_BG);
        if (buffer != nullptr) {
            // The font palette takes palette 9's bar colours.
            buffer[13 * 16 + 3] = buffer[9 * 16 + 12];
            buffer[13 * 16 + 4] = buffer[9 * 16 + 13];
            buffer[13 * 16 + 7] = buffer[9 * 16 + 10];
            buffer[13 * 16 + 8] = buffer[9 * 16 + 11];
        }
    }
    if (Archive_Exists(38)) {
        WindowFrame_LoadMessageBoxGraphics(config, kLayerMessages, kFrameTile, kFramePalette,
            static_cast<u8>(BattleSystem_GetFrameStyle(screen->args->system)), heap);
    }
    if (Archive_Exists(ARCHIVE_ID_MESSAGES)) {
        screen->messages = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, PARTY_LIST_MESSAGE_BANK,
            heap);
    }
    if (MessageLoader_GetCount(screen->messages) < kMessageCount) {
        // Missing entries print as empty texts.
        std::fprintf(stderr, "battle party list: bank %u holds %u of its %u messages\n", PARTY_LIST_MESSAGE_BANK,
            MessageLoader_GetCount(screen->messages), kMessageCount);
    }
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        // The number font and font 2 are loaded as a pair; PartyList_FreeGraphics unloads font 2
        // when numberFont is set.
        screen->numberFont = NumberFont_New(15, 14, 0, heap);
        Font_Load(2, heap);
    }
    screen->strTemplate = StringTemplate_New(heap);
    screen->messageBuffer = String_New(PARTY_LIST_MESSAGE_CHARS, heap);
    PartyList_LoadPictures(screen);
    for (u32 i = 0; i < 2; i++) {
        Window_Init(&screen->messageWindows[i]);
        Window_AddFromTemplate(config, &screen->messageWindows[i], &kMessageWindows[i]);
    }
    PartyList_CreateSprites(screen);
    PartyList_SetPage(screen, screen->page);
}

// Frees what was made and nulls each pointer, so a part that was not created, or was already
// freed, is passed over. Windows go before the layers whose tilemap buffers they are drawn on.
void PartyList_FreeGraphics(BattlePartyListScreen *screen)
{
    if (screen->messages != nullptr) {
        MessageLoader_Free(screen->messages);
        screen->messages = nullptr;
    }
    if (screen->numberFont != nullptr) {
        NumberFont_Free(screen->numberFont);
        screen->numberFont = nullptr;
        Font_Unload(2);
    }
    if (screen->strTemplate != nullptr) {
        StringTemplate_Free(screen->strTemplate);
        screen->strTemplate = nullptr;
    }
    if (screen->messageBuffer != nullptr) {
        String_Free(screen->messageBuffer);
        screen->messageBuffer = nullptr;
    }
    FreePageWindows(screen);
    for (Window &window : screen->messageWindows) {
        if (Window_IsInUse(&window)) {
            Window_Remove(&window);
        }
    }
    PartyList_FreePictures(screen);
    PartyList_FreeSprites(screen);
    if (screen->graphics) {
        for (const LayerPlace &place : kLayers) {
            Bg_ToggleLayer(place.layer, 0);
            Bg_FreeTilemapBuffer(screen->bgConfig, place.layer);
        }
        screen->graphics = false;
    }
}

void PartyList_SetPage(BattlePartyListScreen *screen, u32 page)
{
    // A page number past the tables is ignored and the current page stays.
    if (page >= PARTY_LIST_PAGES) {
        return;
    }
    // Going back to the party or the menu forgets the chosen move, so the moves pages start again
    // at slot 0.
    if (page == PARTY_LIST_PAGE_PARTY || page == PARTY_LIST_PAGE_MENU) {
        screen->args->moveSlot = 0;
    }
    // Without graphics the page, sprites and cursor layout are still updated; just the drawing is
    // left out.
    if (screen->graphics) {
        LoadPageTilemaps(screen, page);
        Bg_ClearTilemap(screen->bgConfig, kLayerMessages);
        Bg_ClearTilemap(screen->bgConfig, kLayerPage);
        FreePageWindows(screen);
        AddPageWindows(screen, page);
    }
    // The page number changes after the old windows are freed and the new ones made, and before
    // any drawing, because PageWindow, DrawTexts and PutPageWindows look it up. windowSet is not
    // reset here; either set is valid on the new page.
    screen->page = static_cast<u8>(page);
    PartyList_PlaceSprites(screen);
    if (screen->graphics) {
        DrawTexts(screen);
        PutPageWindows(screen);
        if (page == PARTY_LIST_PAGE_SUMMARY) {
            DrawExperienceBar(screen);
        }
        if (page == PARTY_LIST_PAGE_FORGET_CONTEST_DETAIL) {
            // One heart stands for 10 points of appeal, so an appeal of 30 lights three.
            DrawContestHearts(screen, ShownAppeal(screen) / 10);
        }
    }
    PartyList_SetCursorLayout(screen);
    if (screen->graphics) {
        PartyList_DrawButtons(screen);
        LoadPagePalette(screen, page);
    }
}

// Shows the current creature again without reloading the page's tilemaps, windows or palette, so
// the page itself must stay the same. On pages with a single window set flipping windowSet has no
// effect.
void PartyList_RedrawCreature(BattlePartyListScreen *screen)
{
    if (!screen->graphics) {
        return;
    }
    // Drawn into the hidden set, then shown.
    screen->windowSet ^= 1;
    PartyList_PlaceSprites(screen);
    DrawTexts(screen);
    PutPageWindows(screen);
    if (screen->page == PARTY_LIST_PAGE_SUMMARY) {
        DrawExperienceBar(screen);
    }
    PartyList_DrawButtons(screen);
}

// Can be called repeatedly while HP changes: it redraws the figures and bar of one panel and
// leaves the rest. On other pages the window index would mean something else, so it does nothing
// there.
void PartyList_DrawPanelHp(BattlePartyListScreen *screen, u32 slot)
{
    Window *window = screen->page == PARTY_LIST_PAGE_PARTY ? PageWindow(screen, slot) : nullptr;
    const BattlePartyListEntry &entry = screen->entries[slot];
    if (window == nullptr || (entry.genderStatusEgg & 0x80) != 0) {
        return;
    }
    if (screen->numberFont != nullptr) {
        // The three digits of the current HP, 8 pixels each, are cleared from x 56 to 79 so that
        // old digits don't show through when the number gets shorter. The separator follows at 80
        // and the maximum at 88.
        Window_FillRectWithColor(window, 0, 56, 32, 24, 8);
        NumberFont_DrawNumber(screen->numberFont, entry.hp, 3, NUMBER_FILL_SPACES, window, 56, 32);
        NumberFont_DrawSymbol(screen->numberFont, 0, window, 80, 32);
        NumberFont_DrawNumber(screen->numberFont, entry.maxHp, 3, NUMBER_FILL_LEFT_ALIGN, window, 88, 32);
    }
    // The full 48 pixels are cleared first, since a shorter bar would otherwise leave the end of
    // the longer one standing.
    Window_FillRectWithColor(window, 0, 64, 24, 48, 6);
    DrawHpBar(window, entry.hp, entry.maxHp, 64, 24);
    Window_ScheduleCopyToVram(window);
}

// Prints the level where DrawPanel leaves a gap for a status. It doesn't check the status itself,
// so call it once the status is gone.
void PartyList_RedrawStatus(BattlePartyListScreen *screen, u32 slot)
{
    Window *window = screen->page == PARTY_LIST_PAGE_PARTY ? PageWindow(screen, slot) : nullptr;
    if (window == nullptr || screen->numberFont == nullptr) {
        return;
    }
    NumberFont_DrawSymbol(screen->numberFont, 1, window, 8, 32);
    NumberFont_DrawNumber(screen->numberFont, screen->entries[slot].levelAndGenderFlag & 0x7F, 3,
        NUMBER_FILL_LEFT_ALIGN, window, 24, 32);
    Window_ScheduleCopyToVram(window);
}

// Updates the current PP in one move cell while it is being restored. The slot must be 0 to 3, as
// it indexes the creature's moves directly.
void PartyList_DrawPp(BattlePartyListScreen *screen, u32 moveSlot)
{
    Window *window = PageWindow(screen, 1 + moveSlot);
    if (window == nullptr || screen->messages == nullptr) {
        return;
    }
    String *label = Message(screen, 43);
    const u32 from = 40 + (label != nullptr ? Font_GetStringWidth(0, label, 0) : 0);
    if (label != nullptr) {
        String_Free(label);
    }
    // Clears just the space between the end of the label and the separator at 80: with a label 16
    // wide, from is 56 and 24 pixels are cleared. The test also keeps 80 - from, which is
    // unsigned, from wrapping when the label is 40 pixels or wider.
    if (from < 80) {
        Window_FillRectWithColor(window, 0, static_cast<u16>(from), 24, static_cast<u16>(80 - from), 16);
    }
    SetNumber(screen, 0, Current(screen).moves[moveSlot].pp, 2, NUMBER_FILL_SPACES);
    PrintMessage(screen, window, 0, 44, 0, 24, kValueColours, kRight, 80);
    Window_ScheduleCopyToVram(window);
}

void PartyList_PrintMessage(BattlePartyListScreen *screen)
{
    Window *window = &screen->messageWindows[1];
    // Reset first, so that after an early return the state code doesn't wait for a printer that
    // was not started.
    screen->printer = TEXT_PRINTER_NONE;
    if (!Window_IsInUse(window) || screen->messageBuffer == nullptr) {
        return;
    }
    WindowFrame_DrawMessageBox(window, 0, kFrameTile, kFramePalette);
    Window_FillColor(window, kFillColour);
    TextRender_SetCanSpeedUp(1);
    // This text appears at the player's text speed, over several frames. It therefore prints from
    // messageBuffer, which belongs to the screen, and that buffer must not change until the
    // printer has finished.
    screen->printer = TextPrinter_AddWithColors(window, 1, screen->messageBuffer, 0, 0,
        BattleSystem_GetTextSpeed(screen->args->system), kPlainColours, nullptr);
}

void PartyList_ClearMessage(BattlePartyListScreen *screen)
{
    Window *window = &screen->messageWindows[1];
    if (Window_IsInUse(window)) {
        WindowFrame_ClearMessageBox(window, 0);
        Window_ClearAndScheduleCopy(window);
    }
}

void PartyList_ShowUnforgettable(BattlePartyListScreen *screen)
{
    const bool contest = screen->page == PARTY_LIST_PAGE_FORGET_CONTEST_DETAIL;
    // Message 60 is printed directly into the description window; messageBuffer and the message
    // window are not touched.
    screen->messageId = 60;
    // The description is window 5 on the contest detail page and window 8 on the ordinary one.
    Window *description = PageWindow(screen, contest ? 5 : 8);
    if (description != nullptr) {
        Window_FillColor(description, 0);
        PrintMessage(screen, description, 0, 60, 0, 0, kPlainColours);
        Window_ScheduleCopyToVram(description);
    }
    if (contest) {
        DrawContestHearts(screen, 0);
        return;
    }
    PartyList_HideCategoryIcon(screen);
    // On the ordinary detail page these are the category word, accuracy and power. Their values
    // are blanked along with the icon, while the labels beside them stay.
    for (u32 w : { 10u, 6u, 7u }) {
        if (Window *window = PageWindow(screen, w); window != nullptr) {
            Window_FillColor(window, 0);
            Window_ScheduleCopyToVram(window);
        }
    }
}
