// What the summary screen's pages show: the creature's data read once per
// creature, the five layers with archive 39's graphics, the 36 fixed text
// windows, each page's windows and texts, and the experience and HP bars.
// A graphics member that is missing or short is logged and left out.
#include "game/party_screens/summary/summary_screen_internal.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_friendship.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/kinds/growth_table.h"
#include "game/data/kinds/move_data.h"
#include "game/data/kinds/regional_index.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/party_screens/summary/ribbon_table.h"
#include "game/party_screens/status_icon.h"
#include "game/party_screens/summary/trainer_memo.h"
#include "game/system/files/archive.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/small_ui.h"
#include "gx/gx_vram.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr u32 kArchive = SUMMARY_GRAPHICS_ARCHIVE;
// Layers 1 to 3 are on the main screen; 4 and 5 are background layers 0 and 1 of the sub screen.
constexpr u32 kTextLayer = 1;
constexpr u32 kPanelLayer = 2;
constexpr u32 kBackLayer = 3;
constexpr u32 kTabLayer = SUMMARY_TAB_LAYER;
constexpr u32 kSubBackLayer = 5;
constexpr u8 kTextPalette = 15;
constexpr u32 kMaxLevel = 100;
constexpr u32 kMessageArchive = 26;
constexpr u32 kAbilityTextBank = 612;
constexpr u32 kLongText = 256;
constexpr u32 kSpeciesArchive = 2;
constexpr u32 kGrowthArchive = 3;
constexpr u32 kMovesArchive = 9;
constexpr u32 kRegionalIndexArchive = 145;

// Three colour indexes packed a byte apart. The lowest is 0, the value windows are filled with
// before printing, so text blends into an empty window.
constexpr u32 kLight = 15 << 16 | 14 << 8 | 0;
constexpr u32 kDark = 1 << 16 | 2 << 8 | 0;
constexpr u32 kBlue = 3 << 16 | 4 << 8 | 0;
constexpr u32 kRed = 5 << 16 | 6 << 8 | 0;

constexpr u32 kFillLeft = 0;
constexpr u32 kFillSpaces = 1;
constexpr u32 kFillZeros = 2;

const VramBankTemplate kBanks = { GX_VRAM_A, 0, GX_VRAM_C, 0, GX_VRAM_E, 0, GX_VRAM_I, 0, GX_VRAM_B,
    GX_VRAM_F | GX_VRAM_G };
const BgGraphicsModes kModes = { 1, 0, 0, 1 };

// One row of the table that InitScreens turns into a BgTemplate.
struct LayerPlace {
    u8 layer;
    u32 bufferSize;
    u8 screenSize;
    u8 screenBase;
    u8 charBase;
    u8 priority;
};
// The 64x64 panel's 0x2000 bytes take four 0x800 blocks, 27 to 30, between the back layer's 26 and
// the text layer's 31. Layers 1 and 4 can both use 31 because they are on different screens.
// Layers 2 and 3 share character base 0 and so one set of tiles. A lower priority number is drawn
// in front.
constexpr LayerPlace kLayers[] = {
    { kTextLayer, 0x800, BG_SCREEN_SIZE_32x32, 31, 4, 0 },
    { kPanelLayer, 0x2000, BG_SCREEN_SIZE_64x64, 27, 0, 1 },
    { kBackLayer, 0x800, BG_SCREEN_SIZE_32x32, 26, 0, 3 },
    { kTabLayer, 0x800, BG_SCREEN_SIZE_32x32, 31, 4, 0 },
    { kSubBackLayer, 0x800, BG_SCREEN_SIZE_32x32, 30, 0, 1 },
};
// Keep equal to kPanelHiddenX in summary_move_lists.cpp, which is where the closing slide leaves
// the panel.
constexpr s32 kPanelStartX = 136;

enum Align : u8 {
    ALIGN_LEFT = 0,
    ALIGN_RIGHT = 1,
    ALIGN_CENTRE = 2,
};

// Marks a fixed window without a text of its own; it starts blank and is filled later if needed.
constexpr s16 kNone = -1;

// Position and size are in tiles of 8 pixels, while textY is in pixels. tile is the first of the
// width * height tiles the window occupies in the text layer.
struct FixedWindow {
    u8 x;
    u8 y;
    u8 width;
    u8 height;
    u16 tile;
    s16 entry;
    u32 colours;
    u8 align;
    u8 textY;
};
// The windows lie one after another in tile memory: the first takes 13 * 2 = 26 tiles from 1, so
// the next starts at 27. The last ends at 559 + 12 = 571, where the page windows begin. Widening
// one means moving the tiles of those behind it, or their texts overwrite each other.
constexpr FixedWindow kFixedWindows[SUMMARY_FIXED_WINDOWS] = {
    { 1, 0, 13, 2, 1, 7, kLight, ALIGN_LEFT, 0 },
    { 1, 0, 11, 2, 27, 23, kLight, ALIGN_LEFT, 0 },
    { 1, 0, 14, 2, 49, 109, kLight, ALIGN_LEFT, 0 },
    { 1, 0, 11, 2, 77, 126, kLight, ALIGN_LEFT, 0 },
    { 1, 0, 9, 2, 99, 128, kLight, ALIGN_LEFT, 0 },
    { 1, 0, 11, 2, 117, 157, kLight, ALIGN_LEFT, 0 },
    { 1, 20, 6, 2, 139, 4, kLight, ALIGN_LEFT, 0 },
    { 14, 5, 9, 2, 151, 8, kDark, ALIGN_LEFT, 0 },
    { 14, 7, 5, 2, 169, 10, kDark, ALIGN_LEFT, 0 },
    { 14, 9, 5, 2, 179, 12, kDark, ALIGN_LEFT, 0 },
    { 14, 11, 5, 2, 189, 13, kDark, ALIGN_LEFT, 0 },
    { 14, 13, 5, 2, 199, 15, kDark, ALIGN_LEFT, 0 },
    { 14, 15, 15, 2, 209, 17, kDark, ALIGN_LEFT, 0 },
    { 14, 19, 12, 2, 239, 19, kDark, ALIGN_LEFT, 0 },
    { 19, 21, 3, 2, 263, kNone, kDark, ALIGN_LEFT, 0 },
    { 18, 4, 2, 2, 269, 110, kDark, ALIGN_LEFT, 0 },
    { 16, 7, 6, 2, 273, 111, kDark, ALIGN_LEFT, 0 },
    { 16, 9, 6, 2, 285, 112, kDark, ALIGN_LEFT, 0 },
    { 16, 11, 6, 2, 297, 113, kDark, ALIGN_LEFT, 0 },
    { 16, 13, 6, 2, 309, 114, kDark, ALIGN_LEFT, 0 },
    { 16, 15, 6, 2, 321, 115, kDark, ALIGN_LEFT, 0 },
    { 14, 18, 6, 2, 333, 116, kDark, ALIGN_LEFT, 0 },
    { 14, 20, 5, 2, 345, 127, kDark, ALIGN_LEFT, 0 },
    { 1, 22, 6, 2, 355, kNone, kDark, ALIGN_LEFT, 0 },
    { 21, 20, 5, 2, 367, 146, kDark, ALIGN_LEFT, 2 },
    { 1, 8, 6, 2, 377, 149, kDark, ALIGN_LEFT, 0 },
    { 1, 10, 6, 2, 389, 147, kDark, ALIGN_LEFT, 0 },
    { 1, 12, 8, 2, 401, 148, kDark, ALIGN_LEFT, 0 },
    { 18, 11, 9, 2, 417, 162, kDark, ALIGN_CENTRE, 0 },
    { 2, 13, 12, 2, 435, 160, kDark, ALIGN_CENTRE, 0 },
    { 14, 21, 12, 2, 459, 182, kDark, ALIGN_LEFT, 0 },
    { 1, 0, 11, 2, 483, 179, kLight, ALIGN_LEFT, 0 },
    { 1, 22, 12, 2, 505, kNone, kDark, ALIGN_LEFT, 0 },
    { 1, 5, 6, 2, 529, kNone, kDark, ALIGN_LEFT, 0 },
    { 3, 3, 9, 2, 541, kNone, kLight, ALIGN_LEFT, 0 },
    { 26, 0, 6, 2, 559, kNone, kLight, ALIGN_LEFT, 0 },
};
// Indexes into kFixedWindows for the windows this code fills itself; reordering the table means
// changing these.
enum FixedWindowId : u32 {
    WINDOW_ITEM_LABEL = 6,
    WINDOW_ITEM = 32,
    WINDOW_LEVEL = 33,
    WINDOW_NICKNAME = 34,
    WINDOW_HINT = 35,
};

// The fixed windows each page puts on the screen.
constexpr s8 kPageFixedWindows[SUMMARY_PAGE_COUNT][10] = {
    { 0, 7, 8, 9, 10, 11, 12, 13, 14, -1 },
    { 1, -1 },
    { 2, 15, 16, 17, 18, 19, 20, 21, -1 },
    { 4, -1 },
    { 3, 22, -1 },
    { 5, -1 },
    { 31, 30, -1 },
    { 28, -1 },
};

// Like FixedWindow but without a text. The palette defaults to the text palette; a third value
// after the tile, as in the treat message, replaces it.
struct PageWindow {
    u8 x;
    u8 y;
    u8 width;
    u8 height;
    u16 tile;
    u8 palette = kTextPalette;
};
// The page tables start at tile 571 and reuse the same tiles, which works because one page's
// windows are freed before the next are made. The highest end is page 3's 803 + 15 * 10 = 953,
// below the 1024 tiles a text layer can address.
constexpr PageWindow kPage0[] = { { 24, 5, 6, 2, 571 }, { 23, 7, 8, 2, 583 }, { 23, 11, 8, 2, 599 },
    { 25, 13, 4, 2, 615 }, { 24, 17, 6, 2, 625 }, { 24, 21, 6, 2, 639 } };
constexpr PageWindow kPage1[] = { { 14, 5, 17, 18, 571 } };
constexpr PageWindow kPage2[] = { { 23, 4, 7, 2, 571 }, { 25, 7, 3, 2, 585 }, { 25, 9, 3, 2, 591 },
    { 25, 11, 3, 2, 597 }, { 25, 13, 3, 2, 603 }, { 25, 15, 3, 2, 609 }, { 21, 18, 11, 2, 615 },
    { 14, 20, 18, 4, 637 } };
constexpr PageWindow kPage3[] = { { 21, 4, 11, 4, 571 }, { 21, 8, 11, 4, 615 }, { 21, 12, 11, 4, 659 },
    { 21, 16, 11, 4, 703 }, { 21, 20, 11, 4, 747 }, { 12, 10, 3, 2, 791 }, { 12, 12, 3, 2, 797 },
    { 1, 14, 15, 10, 803 } };
constexpr PageWindow kPage5[] = { { 21, 4, 11, 4, 571 }, { 21, 8, 11, 4, 615 }, { 21, 12, 11, 4, 659 },
    { 21, 16, 11, 4, 703 }, { 21, 20, 11, 4, 747 }, { 1, 18, 15, 6, 791 } };
constexpr PageWindow kPage6[] = { { 26, 21, 5, 2, 571 }, { 24, 15, 7, 2, 581 }, { 1, 18, 21, 2, 595 },
    { 1, 20, 30, 4, 637 } };
// Pages 4 and 7 in the treat modes: the hint, the flavour lines, the message.
constexpr PageWindow kTreatPage[] = { { 26, 0, 5, 2, 571 }, { 1, 20, 12, 4, 589 }, { 2, 21, 27, 2, 637, 14 } };

// The windows the page view fills; the others are put on the screen by the
// move lists, the ribbon browser and the treat messages when they fill them.
struct PageWindowList {
    const PageWindow *windows;
    u8 count;
    u8 shown;
};
// Count is how many windows are made and shown how many DrawPage puts up, taken from the front of
// the table. Page 3 makes 8 and shows 4, leaving the new move row and the move panel to the move
// list.
constexpr PageWindowList kPageWindows[SUMMARY_PAGE_COUNT] = {
    { kPage0, 6, 6 }, { kPage1, 1, 1 }, { kPage2, 8, 8 }, { kPage3, 8, 4 }, { nullptr, 0, 0 }, { kPage5, 6, 4 },
    { kPage6, 4, 1 }, { nullptr, 0, 0 },
};
constexpr PageWindowList kTreatPageWindows = { kTreatPage, 3, 2 };

bool IsTreatMode(const SummaryScreen *screen)
{
    return screen->args->mode == SUMMARY_MODE_CHOOSE_FOR_TREAT || screen->args->mode == SUMMARY_MODE_SHOW_TREAT;
}

// Allocation and drawing both ask here, so the page and mode must not change between them, or the
// windows and their texts would not match. The remainder keeps a bad page number inside the table.
const PageWindowList &PageWindowsOf(const SummaryScreen *screen)
{
    const u32 page = screen->page % SUMMARY_PAGE_COUNT;
    if (IsTreatMode(screen) && (page == SUMMARY_PAGE_CONDITION || page == SUMMARY_PAGE_EXIT)) {
        return kTreatPageWindows;
    }
    return kPageWindows[page];
}

bool IsMemberReadable(u32 member)
{
    // The order matters: count and size are asked only of an archive that exists, and size only of
    // a member within the count. Anything under 16 bytes is treated as short.
    if (!Archive_Exists(kArchive) || member >= Archive_GetMemberCountById(kArchive)
        || Archive_GetMemberSizeById(kArchive, member) < 16) {
        std::fprintf(stderr, "summary: archive %u member %u is missing or short\n", kArchive, member);
        return false;
    }
    return true;
}

void LoadTiles(BgConfig *config, u32 member, u32 layer)
{
    if (IsMemberReadable(member)) {
        Graphics_LoadBgTiles(kArchive, member, config, layer, 0, 0, 0, SUMMARY_HEAP);
    }
}

void LoadTilemap(BgConfig *config, u32 member, u32 layer)
{
    if (IsMemberReadable(member)) {
        Graphics_LoadBgTilemap(kArchive, member, config, layer, 0, 0, 0, SUMMARY_HEAP);
    }
}

void LoadPalette(u32 member, u32 target)
{
    if (IsMemberReadable(member)) {
        Graphics_LoadPalette(kArchive, member, target, 0, 0, SUMMARY_HEAP);
    }
}

// The x where a text starts in its window. The width is in tiles, so 6 tiles give 48 pixels, and a
// text 30 wide starts at 18 if right aligned or at 9 if centred. A text wider than the window
// starts at 0 instead of wrapping below it.
u32 X(Window *window, const String *text, u8 align)
{
    const u32 width = Window_GetWidth(window) * 8u;
    const u32 textWidth = static_cast<u32>(std::max<s32>(Font_GetStringWidth(0, text, 0), 0));
    if (align == ALIGN_RIGHT) {
        return width > textWidth ? width - textWidth : 0;
    }
    if (align == ALIGN_CENTRE) {
        return width > textWidth ? (width - textWidth) / 2 : 0;
    }
    return 0;
}

// Accepts a null window or text, which lets callers pass on a lookup that failed.
void Print(Window *window, const String *text, u32 x, u32 y, u32 colours)
{
    if (window != nullptr && text != nullptr) {
        TextPrinter_AddWithColors(window, 0, text, x, y, TEXT_PRINTER_INSTANT_NO_COPY, colours, nullptr);
    }
}

void PrintAligned(Window *window, const String *text, u8 align, u32 y, u32 colours)
{
    if (text != nullptr) {
        Print(window, text, X(window, text, align), y, colours);
    }
}

// Entry of bank 455 as it stands (into the scratch string).
const String *Entry(SummaryScreen *screen, u32 entry)
{
    if (screen->messages == nullptr || screen->scratch == nullptr) {
        return nullptr;
    }
    // The result is the shared scratch string, so the next call replaces it. Print or measure it
    // before asking for another entry.
    MessageLoader_GetString(screen->messages, entry, screen->scratch);
    return screen->scratch;
}

// Entry of bank 455 through the template; the caller frees it.
String *Expand(SummaryScreen *screen, u32 entry)
{
    if (screen->messages == nullptr || screen->stringTemplate == nullptr) {
        return nullptr;
    }
    // Uses whatever the template's slots hold now, so the value must be set just before the call.
    return MessageLoader_GetNewFormattedString(screen->stringTemplate, screen->messages, entry, SUMMARY_HEAP);
}

void PrintExpanded(SummaryScreen *screen, Window *window, u32 entry, u8 align, u32 y, u32 colours)
{
    String *text = Expand(screen, entry);
    if (text != nullptr) {
        PrintAligned(window, text, align, y, colours);
        String_Free(text);
    }
}

// Numbers go into slot 0, as do the names set elsewhere here. Each value must therefore be printed
// before the next is set.
void SetNumber(SummaryScreen *screen, u32 value, u32 digits, u32 fill)
{
    if (screen->stringTemplate != nullptr) {
        StringTemplate_SetNumber(screen->stringTemplate, 0, static_cast<s32>(value), digits, fill, 1);
    }
}

// The creature counts as the player's own if trainer id, gender and name all match. Without a
// player name the answer is no.
bool IsOwnTrainer(SummaryScreen *screen, const CreatureRecord *creature)
{
    const SummaryScreenArgs *args = screen->args;
    if (args->playerName == nullptr || screen->data.trainerId != args->playerId
        || screen->data.trainerGender != args->playerGender) {
        return false;
    }
    // One more than the name's length, to hold the terminator.
    u16 owner[CREATURE_OWNER_NAME_LENGTH + 1];
    Creature_GetValue(creature, CREATURE_VALUE_OWNER_NAME_CHARS, owner);
    for (u32 i = 0; i <= CREATURE_OWNER_NAME_LENGTH; ++i) {
        // Comparing before looking for the end means that a name which is merely the beginning of
        // the other fails, as its terminator meets a letter.
        if (owner[i] != args->playerName[i]) {
            return false;
        }
        if (owner[i] == 0xFFFF) {
            return true;
        }
    }
    return true;
}

// The fraction a / b centred on x0 with the separator entry.
void PrintFraction(SummaryScreen *screen, Window *window, u32 x0, u32 y, u32 leftEntry, u32 left, u32 rightEntry,
    u32 right, u32 digits)
{
    // The separator lives in the scratch string, so it is measured and printed before anything
    // else can replace it.
    const String *separator = Entry(screen, 117);
    if (separator == nullptr) {
        return;
    }
    const u32 separatorWidth = static_cast<u32>(std::max<s32>(Font_GetStringWidth(0, separator, 0), 0));
    // x0 is the middle of the separator, and the two numbers grow outwards from it. With x0 28 and
    // a separator 6 wide it starts at 25; a left number 18 wide starts at 7 and the right one at
    // 31.
    const u32 start = x0 > separatorWidth / 2 ? x0 - separatorWidth / 2 : 0;
    Print(window, separator, start, y, kDark);
    SetNumber(screen, left, digits, kFillLeft);
    if (String *text = Expand(screen, leftEntry)) {
        const u32 w = static_cast<u32>(std::max<s32>(Font_GetStringWidth(0, text, 0), 0));
        Print(window, text, start > w ? start - w : 0, y, kDark);
        String_Free(text);
    }
    // Left and right use the same template slot, so the left number has to be expanded before
    // this.
    SetNumber(screen, right, digits, kFillLeft);
    if (String *text = Expand(screen, rightEntry)) {
        Print(window, text, start + separatorWidth, y, kDark);
        String_Free(text);
    }
}

void DrawInfoPage(SummaryScreen *screen, Window *w)
{
    const SummaryData &data = screen->data;
    // The number comes from a different archive depending on nationalIndex, and the one needed is
    // checked first. If it is missing, the number is 0 and entry 22 is printed instead.
    const bool canRead = screen->args->nationalIndex != 0 ? SummaryScreen_HasArchive(kSpeciesArchive)
                                                         : SummaryScreen_HasArchive(kRegionalIndexArchive);
    const u32 number = canRead ? Species_GetIndexNumber(screen->args->nationalIndex, data.species) : 0;
    const u32 numberColours = (data.statusWord & SUMMARY_STATUS_SHINY) != 0 ? kRed : kDark;
    if (number != 0) {
        SetNumber(screen, number, 3, kFillZeros);
        PrintExpanded(screen, &w[0], 9, ALIGN_CENTRE, 0, numberColours);
    } else {
        PrintExpanded(screen, &w[0], 22, ALIGN_CENTRE, 0, numberColours);
    }
    PrintAligned(&w[1], data.speciesName, ALIGN_CENTRE, 0, kDark);
    PrintAligned(&w[2], data.trainerName, ALIGN_CENTRE, 0, data.trainerGender != 0 ? kRed : kBlue);
    // Only the low 16 bits of the trainer id are shown: 0x00010064 prints as 100, in five digits.
    SetNumber(screen, data.trainerId & 0xFFFF, 5, kFillZeros);
    PrintExpanded(screen, &w[3], 16, ALIGN_CENTRE, 0, kDark);
    SetNumber(screen, data.experience, 7, kFillSpaces);
    PrintExpanded(screen, &w[4], 18, ALIGN_CENTRE, 0, kDark);
    SetNumber(screen, SummaryScreen_GetExpToNextLevel(&data), 7, kFillSpaces);
    PrintExpanded(screen, &w[5], 21, ALIGN_CENTRE, 0, kDark);
}

void DrawMemoPage(SummaryScreen *screen, Window *w)
{
    CreatureRecord scratch;
    const CreatureRecord *creature = SummaryScreen_GetCreature(screen, screen->args->index, &scratch);
    if (creature == nullptr) {
        return;
    }
    // The memo belongs to this method and is freed after its lines have been printed. Whether the
    // creature is the player's own is decided here and passed in.
    TrainerMemo *memo = TrainerMemo_New(creature, IsOwnTrainer(screen, creature) ? 1 : 0, SUMMARY_HEAP);
    if (memo == nullptr) {
        return;
    }
    for (const TrainerMemoText &line : memo->lines) {
        // Rows count from 1, and 0 marks a line without a place. Row 3 is printed at y 32.
        if (line.row != 0 && line.text != nullptr) {
            Print(&w[0], line.text, 0, (line.row - 1) * 16, kDark);
        }
    }
    TrainerMemo_Free(memo);
}

void DrawSkillsPage(SummaryScreen *screen, Window *w)
{
    const SummaryData &data = screen->data;
    // The width is in tiles, so times 4 is half of it in pixels: 7 tiles put the separator's
    // middle at 28.
    PrintFraction(screen, &w[0], Window_GetWidth(&w[0]) * 4u, 0, 119, data.hp, 118, data.maxHp, 3);
    // Stat i goes to window 1 + i through entry 120 + i, so the order set in LoadCreatureData must
    // match the labels on the page.
    for (u32 i = 0; i < 5; ++i) {
        SetNumber(screen, data.stats[i], 3, kFillLeft);
        PrintExpanded(screen, &w[1 + i], 120 + i, ALIGN_RIGHT, 0, kDark);
    }
    if (screen->stringTemplate != nullptr) {
        // Slot 0 still holds the last stat, so the ability name replaces it right before entry 125
        // is expanded.
        StringTemplate_SetFromBank610(screen->stringTemplate, 0, data.ability);
    }
    PrintExpanded(screen, &w[6], 125, ALIGN_LEFT, 0, kDark);
    String *text = String_New(kLongText, SUMMARY_HEAP);
    if (text != nullptr) {
        MessageLoader_GetStringById(kMessageArchive, kAbilityTextBank, data.ability, SUMMARY_HEAP, text);
        Print(&w[7], text, 0, 0, kDark);
        String_Free(text);
    }
}

// Prints one row into a window the caller has already wiped, and leaves the copy to the caller.
// Slot 4 stands for the move to learn, whose PP is shown full and without PP Ups.
void DrawMoveRow(SummaryScreen *screen, Window *window, u32 slot)
{
    const SummaryData &data = screen->data;
    const bool newMove = slot >= 4;
    const u32 move = newMove ? SummaryScreen_GetMoveToLearn(screen) : data.moves[slot];
    // The name is printed before the PP label because both pass through the scratch string. Move 0
    // prints entry 0 of the name bank.
    if (screen->moveNames != nullptr && screen->scratch != nullptr) {
        MessageLoader_GetString(screen->moveNames, move, screen->scratch);
        Print(window, screen->scratch, 1, 2, kLight);
    }
    if (move != 0) {
        if (const String *label = Entry(screen, 135)) {
            Print(window, label, 16, 16, kDark);
        }
        const u32 pp = newMove ? (SummaryScreen_HasArchive(kMovesArchive) ? Move_GetMaxPp(move, 0) : 0) : data.pp[slot];
        const u32 maxPp = newMove ? pp : data.maxPp[slot];
        // Entries 136 to 140 and 141 to 145 serve slots 0 to 4, so a slot above 4 would run into
        // the other group. DrawMoveRow's public form caps it.
        PrintFraction(screen, window, 60, 16, 136 + slot, pp, 141 + slot, maxPp, 2);
        return;
    }
    if (const String *none = Entry(screen, 153)) {
        const s32 width = Font_GetStringWidth(0, none, 0);
        // Centred on 60, the same middle that PrintFraction uses for the PP of a filled row.
        Print(window, none, static_cast<u32>(std::max<s32>(60 - width / 2, 0)), 16, kDark);
    }
}

void DrawRibbonsPage(SummaryScreen *screen, Window *w)
{
    SetNumber(screen, screen->ribbonCount, 3, kFillLeft);
    PrintExpanded(screen, &w[0], 183, ALIGN_LEFT, 0, kDark);
}

// Pages 4 and 7 in the treat modes: what the creature likes, and in mode 3
// what A does.
void DrawTreatLines(SummaryScreen *screen, Window *w)
{
    // Windows 0 and 1 are used below, so the treat table must be the one allocated.
    if (!IsTreatMode(screen) || w == nullptr || screen->pageWindowCount < 2) {
        return;
    }
    if (const String *text = Entry(screen, 165)) {
        Print(&w[1], text, 0, 0, kLight);
    }
    // likedFlavour is 0 to 4, or 5 if no flavour is liked, which selects entries 166 to 171.
    if (const String *text = Entry(screen, 166 + screen->data.likedFlavour)) {
        Print(&w[1], text, 0, 16, kDark);
    }
    if (screen->args->mode == SUMMARY_MODE_CHOOSE_FOR_TREAT && screen->page == SUMMARY_PAGE_CONDITION) {
        if (const String *text = Entry(screen, 163)) {
            Print(&w[0], text, 0, 0, kLight);
        }
        // Sprites are placed in pixels: the window's column 26 gives 208 - 10 = 198, just left of
        // the text.
        SummaryScreen_PlaceSprite(screen, SUMMARY_SPRITE_HINT, Window_GetLeft(&w[0]) * 8 - 10, 8);
        SummaryScreen_SetSprite(screen, SUMMARY_SPRITE_HINT, true);
    }
}

// A negative entry leaves the window empty but does not touch the icon; the public
// SummaryScreen_ShowHint hides that as well.
void ShowHint(SummaryScreen *screen, s32 entry)
{
    Window *hint = &screen->windows[WINDOW_HINT];
    if (!screen->windowsAdded) {
        return;
    }
    Window_FillColor(hint, 0);
    if (entry >= 0) {
        if (const String *text = Entry(screen, static_cast<u32>(entry))) {
            Print(hint, text, 0, 0, kLight);
        }
        SummaryScreen_PlaceHintIcon(screen, WINDOW_HINT);
    }
    Window_PutAndCopy(hint);
}

// Fills the page's windows and sets the hint. The page windows are printed into but not put on the
// screen, which DrawPage does afterwards.
void DrawPageTexts(SummaryScreen *screen)
{
    Window *w = screen->pageWindows;
    switch (screen->page) {
    case SUMMARY_PAGE_INFO:
        DrawInfoPage(screen, w);
        ShowHint(screen, -1);
        break;
    case SUMMARY_PAGE_MEMO:
        DrawMemoPage(screen, w);
        ShowHint(screen, -1);
        break;
    case SUMMARY_PAGE_SKILLS:
        DrawSkillsPage(screen, w);
        ShowHint(screen, -1);
        break;
    case SUMMARY_PAGE_BATTLE_MOVES:
    case SUMMARY_PAGE_CONTEST_MOVES:
        // Row 4 is left out, as it appears only when the list opens.
        for (u32 slot = 0; slot < 4; ++slot) {
            DrawMoveRow(screen, &w[slot], slot);
        }
        if (screen->args->mode == SUMMARY_MODE_LEARN_MOVE) {
            ShowHint(screen, screen->page == SUMMARY_PAGE_BATTLE_MOVES ? 155 : 159);
        } else {
            ShowHint(screen, screen->page == SUMMARY_PAGE_BATTLE_MOVES ? 129 : 158);
        }
        break;
    case SUMMARY_PAGE_CONDITION:
        // The hint window and the treat page's window 0 both start at column 26, row 0. The empty
        // hint is put first, so that DrawPage's later put lets the treat hint show.
        ShowHint(screen, -1);
        DrawTreatLines(screen, w);
        break;
    case SUMMARY_PAGE_RIBBONS:
        DrawRibbonsPage(screen, w);
        ShowHint(screen, screen->ribbonCount != 0 ? 180 : -1);
        break;
    case SUMMARY_PAGE_EXIT:
        ShowHint(screen, 161);
        DrawTreatLines(screen, w);
        break;
    default:
        ShowHint(screen, -1);
        break;
    }
}

// Prepares the pixels only. The window appears when a page or the move list puts it on the screen.
void PrintFixedWindow(SummaryScreen *screen, u32 id)
{
    const FixedWindow &f = kFixedWindows[id];
    Window *window = &screen->windows[id];
    Window_FillColor(window, 0);
    if (f.entry >= 0) {
        if (const String *text = Entry(screen, static_cast<u32>(f.entry))) {
            PrintAligned(window, text, f.align, f.textY, f.colours);
        }
    }
}

// Draws a bar from left to right, 8 pixels per cell, where the cell's tile is base plus its filled
// pixels. With 20 pixels in 7 cells the offsets are 8, 8, 4, 0, 0, 0, 0. The empty cells are
// written too, so a shorter bar erases a longer one.
void PutBarCells(SummaryScreen *screen, u32 column, u32 row, u32 cells, u32 base, u32 pixels)
{
    if (screen->bgConfig == nullptr) {
        return;
    }
    for (u32 i = 0; i < cells; ++i) {
        const u16 value = static_cast<u16>(base + std::min<u32>(pixels, 8));
        Bg_WriteTilemapRect(screen->bgConfig, kBackLayer, &value, static_cast<u8>(column + i), static_cast<u8>(row), 1,
            1);
        pixels = pixels > 8 ? pixels - 8 : 0;
    }
    Bg_ScheduleTilemapCopy(screen->bgConfig, kBackLayer);
}

} // namespace

// Logs at each call that finds the archive missing, so callers test once and keep the answer where
// they need it in a loop.
bool SummaryScreen_HasArchive(u32 archive)
{
    if (Archive_Exists(archive)) {
        return true;
    }
    std::fprintf(stderr, "summary: archive %u is missing\n", archive);
    return false;
}

// Reads the creature at args->index into screen->data, which the pages then draw from. Nothing is
// drawn here, so the windows have to be redrawn afterwards.
void SummaryScreen_LoadCreatureData(SummaryScreen *screen)
{
    SummaryData &d = screen->data;
    CreatureRecord scratch;
    auto *creature = const_cast<CreatureRecord *>(SummaryScreen_GetCreature(screen, screen->args->index, &scratch));
    // The three strings are buffers reused from creature to creature. Their pointers are saved
    // across the memset, which would otherwise lose them.
    String *speciesName = d.speciesName;
    String *nickname = d.nickname;
    String *trainerName = d.trainerName;
    std::memset(&d, 0, sizeof(d));
    d.speciesName = speciesName;
    d.nickname = nickname;
    d.trainerName = trainerName;
    // The ribbon count lies outside data, so the memset does not reset it, and the loop below only
    // adds to it.
    screen->ribbonCount = 0;
    if (creature == nullptr) {
        return;
    }
    // The record stays decoded for all the reads below, and the returned state goes back to
    // Creature_Encode at the end. Do not return early between the two.
    const u32 decoded = Creature_Decode(creature);
    const BoxCreatureRecord *boxed = Creature_GetBoxForm(creature);
    auto get = [creature](u32 field) { return Creature_GetValue(creature, field, nullptr); };
    StringTemplate *t = screen->stringTemplate;
    // Expands an entry and copies the result into a lasting string. The temporary one is freed
    // here.
    auto format = [screen](u32 entry, String *into) {
        if (into == nullptr || screen->messages == nullptr || screen->stringTemplate == nullptr) {
            return;
        }
        String *text = MessageLoader_GetNewFormattedString(screen->stringTemplate, screen->messages, entry,
            SUMMARY_HEAP);
        if (text != nullptr) {
            String_Copy(into, text);
            String_Free(text);
        }
    };
    // The three names share slot 0, so each is set and formatted before the next is set.
    if (t != nullptr) {
        StringTemplate_SetSpeciesName(t, 0, boxed);
        format(11, d.speciesName);
        StringTemplate_SetNickname(t, 0, boxed);
        format(0, d.nickname);
        StringTemplate_SetOriginalTrainerName(t, 0, boxed);
        format(14, d.trainerName);
    }
    d.species = static_cast<u16>(get(CREATURE_VALUE_SPECIES));
    d.heldItem = static_cast<u16>(get(CREATURE_VALUE_HELD_ITEM));
    d.types[0] = static_cast<u8>(get(CREATURE_VALUE_TYPE_1));
    d.types[1] = static_cast<u8>(get(CREATURE_VALUE_TYPE_2));
    const bool egg = (get(CREATURE_VALUE_EGG_FLAG) & 1) != 0;
    // The level has seven bits of levelByte, as readers mask it with 0x7F; a larger value would
    // spill into the flag added below.
    const u32 level = std::min<u32>(get(CREATURE_VALUE_LEVEL), 127);
    d.levelByte = static_cast<u8>(level | (get(CREATURE_VALUE_SHOWS_GENDER) != 1 || egg ? SUMMARY_LEVEL_NO_GENDER : 0));
    // Gender takes bits 0 and 1 and the ball bits 2 to 7: gender 1 with ball 4 gives 1 + 16 = 17.
    d.genderBall = static_cast<u8>((Creature_GetGender(creature) & 3) | (get(CREATURE_VALUE_BALL) & 63) << 2);
    d.trainerId = get(CREATURE_VALUE_OWNER_ID);
    d.experience = get(CREATURE_VALUE_EXPERIENCE);
    // Both archives are needed for the experience thresholds. If one is missing they stay 0, and
    // the experience left and the bar come out as 0.
    if (SummaryScreen_HasArchive(kGrowthArchive) && SummaryScreen_HasArchive(kSpeciesArchive)) {
        d.levelStart = Species_GetExpForLevel(d.species, level);
        // At level 100 there is no next threshold, so both are made equal, which the bar treats as
        // empty.
        d.nextLevelStart = level >= kMaxLevel ? d.levelStart : Species_GetExpForLevel(d.species, level + 1);
    }
    const bool moveData = SummaryScreen_HasArchive(kMovesArchive);
    d.hp = static_cast<u16>(get(CREATURE_VALUE_HP));
    d.maxHp = static_cast<u16>(get(CREATURE_VALUE_MAX_HP));
    // Field 167 comes last because the array follows the order of the skills page's windows, not
    // that of the fields.
    constexpr u32 kStats[5] = { 165, 166, 168, 169, 167 };
    for (u32 i = 0; i < 5; ++i) {
        d.stats[i] = static_cast<u16>(get(kStats[i]));
    }
    d.ability = static_cast<u8>(get(CREATURE_VALUE_ABILITY));
    d.nature = static_cast<u8>(Creature_GetNature(creature));
    for (u32 i = 0; i < 4; ++i) {
        // A move past the table shows as an empty slot.
        const u32 move = get(CREATURE_VALUE_MOVE_1 + i);
        d.moves[i] = static_cast<u16>(move < MOVE_COUNT ? move : 0);
        d.pp[i] = static_cast<u8>(get(CREATURE_VALUE_PP_1 + i));
        // The checked move is used, not the raw one, so a move outside the table is not looked up.
        d.maxPp[i] = moveData ? static_cast<u8>(Move_GetMaxPp(d.moves[i], get(CREATURE_VALUE_PP_UPS_1 + i))) : 0;
    }
    d.trainerGender = static_cast<u8>(get(CREATURE_VALUE_OWNER_GENDER));
    for (u32 i = 0; i < 6; ++i) {
        d.contest[i] = static_cast<u8>(get(CREATURE_VALUE_CONTEST_FIRST + i));
    }
    // Five means that no flavour is liked. The loop keeps the first flavour that answers 1.
    d.likedFlavour = 5;
    for (u32 f = 0; f < 5; ++f) {
        if (Creature_LikesFlavour(creature, f) == 1) {
            d.likedFlavour = static_cast<u8>(f);
            break;
        }
    }
    d.markings = static_cast<u16>(get(CREATURE_VALUE_MARKINGS));
    d.form = static_cast<u16>(get(CREATURE_VALUE_FORM));
    u32 status = StatusIcon_GetForCreature(creature);
    const u32 infection = get(CREATURE_VALUE_INFECTION);
    bool cured = false;
    bool infected = false;
    // The low four bits tell a running infection, the high four a past one: 0x30 is cured, 0x32
    // still infected.
    if ((infection & 0x0F) == 0 && (infection & 0xF0) != 0) {
        cured = true;
    } else if ((infection & 0x0F) != 0) {
        infected = true;
        // An infected creature without another status gets status 0 in place of the "none" value,
        // so the word does not claim there is nothing to show.
        if (status == STATUS_ICON_NONE) {
            status = 0;
        }
    }
    d.statusWord = (status & SUMMARY_STATUS_ICON_MASK) | (egg ? SUMMARY_STATUS_EGG : 0)
        | (Creature_IsShiny(creature) ? SUMMARY_STATUS_SHINY : 0) | (infected ? SUMMARY_STATUS_INFECTED : 0)
        | (cured ? SUMMARY_STATUS_CURED : 0);
    for (u32 j = 0; j < RIBBON_COUNT; ++j) {
        if (get(Ribbon_GetInfo(j, RIBBON_COLUMN_FIELD)) != 0) {
            // One bit per ribbon, 32 to a word: ribbon 40 is bit 8 of word 1.
            d.ribbons[j / 32] |= 1u << (j % 32);
            ++screen->ribbonCount;
        }
    }
    Creature_Encode(creature, decoded);
}

u32 SummaryScreen_GetExpToNextLevel(const SummaryData *data)
{
    const u32 level = data->levelByte & 0x7F;
    // Returning 0 here also keeps the unsigned subtraction from wrapping when the experience is
    // already past the threshold.
    if (level >= kMaxLevel || data->nextLevelStart < data->experience) {
        return 0;
    }
    return data->nextLevelStart - data->experience;
}

u32 SummaryScreen_GetExpBarPixels(const SummaryData *data)
{
    const u32 level = data->levelByte & 0x7F;
    // Beyond the level cap, this guards against a span of 0 and against experience below the
    // level's start, either of which would spoil the proportion.
    if (level >= kMaxLevel || data->nextLevelStart <= data->levelStart || data->experience < data->levelStart) {
        return 0;
    }
    return HpBar_GetPixelWidth(data->experience - data->levelStart, data->nextLevelStart - data->levelStart, 56);
}

void SummaryScreen_DrawExpBar(SummaryScreen *screen)
{
    // Seven cells of 8 pixels match the 56 that GetExpBarPixels scales to; change the two
    // together.
    PutBarCells(screen, 23, 23, 7, 172, SummaryScreen_GetExpBarPixels(&screen->data));
}

void SummaryScreen_DrawHpBar(SummaryScreen *screen)
{
    const SummaryData &d = screen->data;
    // The 48 pixels are the six cells drawn below.
    const u32 pixels = HpBar_GetPixelWidth(d.hp, d.maxHp, 48);
    const u32 level = HpBar_GetColourLevel(d.hp, d.maxHp, 48);
    // The colour level picks one of three tile groups. The top four bits of a tilemap cell are its
    // palette, 10 in each case, so the colours differ by tile.
    const u32 base = level == 1 ? 0xA100 : level == 2 ? 0xA0E0 : 0xA0C0;
    PutBarCells(screen, 24, 6, 6, base, pixels);
}

// Sets up VRAM, the five layers and their graphics. If the config cannot be made it stops early,
// and the drawing functions test bgConfig for that reason.
void SummaryScreen_InitScreens(SummaryScreen *screen)
{
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    screen->bgConfig = Bg_NewConfig(SUMMARY_HEAP);
    if (screen->bgConfig == nullptr) {
        return;
    }
    BgConfig *config = screen->bgConfig;
    for (const LayerPlace &place : kLayers) {
        BgTemplate t {};
        t.bufferSize = place.bufferSize;
        t.screenSize = place.screenSize;
        t.screenBase = place.screenBase;
        t.charBase = place.charBase;
        t.priority = place.priority;
        Bg_InitLayer(config, place.layer, &t, BG_TYPE_TEXT);
        // A cleared tilemap points at tile 0 throughout, so what tile 0 holds decides what an
        // empty layer looks like.
        Bg_ClearTilemap(config, place.layer);
    }
    Bg_SetOffset(config, kPanelLayer, BG_OP_SET_X, kPanelStartX);
    // Blanks tile 0 of the two layers that get their text or icons later; 32 bytes are one
    // 16-colour tile. The window tables start at tile 1 and leave it alone.
    Bg_ClearTilesRange(kTextLayer, 32, 0, SUMMARY_HEAP);
    Bg_ClearTilesRange(kTabLayer, 32, 0, SUMMARY_HEAP);
    // Also serves the panel, which shares the character base, so only a tilemap is loaded for that
    // layer below.
    LoadTiles(config, 0, kBackLayer);
    // Member 3 is the background of page 0; LoadPageBackground replaces it with the current
    // page's.
    LoadTilemap(config, 3, kBackLayer);
    LoadPalette(1, GRAPHICS_PALETTE_MAIN_BG);
    LoadTilemap(config, 11, kPanelLayer);
    LoadTiles(config, 2, kTabLayer);
    LoadTiles(config, 16, kSubBackLayer);
    LoadTilemap(config, 15, kSubBackLayer);
    LoadPalette(14, GRAPHICS_PALETTE_SUB_BG);
    if (SummaryScreen_HasArchive(ARCHIVE_ID_FONTS)) {
        // A 16-colour palette is 32 bytes, so palette 15 starts at byte 480. It comes after the
        // background palette, which could otherwise overwrite it.
        Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, kTextPalette * 32, SUMMARY_HEAP);
    }
    // The layers are switched on last, once their tiles and palettes have been loaded.
    Display_SetMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3
        | DISPLAY_LAYER_OBJ);
    Display_SetSubLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_OBJ);
}

// Creates the fixed windows and prints their texts once for the life of the screen. Later calls
// only put them up or take them down.
void SummaryScreen_AddFixedWindows(SummaryScreen *screen)
{
    if (screen->bgConfig == nullptr) {
        return;
    }
    for (u32 id = 0; id < SUMMARY_FIXED_WINDOWS; ++id) {
        const FixedWindow &f = kFixedWindows[id];
        Window_Add(screen->bgConfig, &screen->windows[id], kTextLayer, f.x, f.y, f.width, f.height, kTextPalette,
            f.tile);
        PrintFixedWindow(screen, id);
    }
    // Must be set before DrawCreatureWindows, which returns at once while it is false.
    screen->windowsAdded = true;
    // The item label is in none of the page lists, so it is put up here and stays through page
    // changes.
    Window_PutAndCopy(&screen->windows[WINDOW_ITEM_LABEL]);
    SummaryScreen_DrawCreatureWindows(screen);
}

// Prints the item, level and nickname, which do not depend on the page. Call it again after
// LoadCreatureData has read another creature.
void SummaryScreen_DrawCreatureWindows(SummaryScreen *screen)
{
    if (!screen->windowsAdded) {
        return;
    }
    const SummaryData &d = screen->data;
    const bool egg = SummaryScreen_IsEgg(screen);
    Window *item = &screen->windows[WINDOW_ITEM];
    Window_FillColor(item, 0);
    if (d.heldItem != 0 && screen->stringTemplate != nullptr) {
        StringTemplate_SetItemName(screen->stringTemplate, 0, d.heldItem);
        PrintExpanded(screen, item, 5, ALIGN_LEFT, 0, kDark);
    } else if (const String *none = Entry(screen, 6)) {
        Print(item, none, 0, 0, kDark);
    }
    Window_PutAndCopy(item);
    Window *level = &screen->windows[WINDOW_LEVEL];
    Window_FillColor(level, 0);
    // An egg's level window is still wiped and put, so the previous creature's level disappears.
    if (!egg) {
        if (screen->numberFont != nullptr) {
            NumberFont_DrawSymbol(screen->numberFont, 1, level, 0, 5);
        }
        SetNumber(screen, d.levelByte & 0x7F, 3, kFillLeft);
        String *text = Expand(screen, 3);
        // The number starts at 16 to leave room for the symbol drawn at the window's left edge.
        Print(level, text, 16, 0, kDark);
        if (text != nullptr) {
            String_Free(text);
        }
    }
    Window_PutAndCopy(level);
    Window *name = &screen->windows[WINDOW_NICKNAME];
    Window_FillColor(name, 0);
    Print(name, d.nickname, 0, 0, kLight);
    const u32 gender = d.genderBall & 3;
    // Gender 0 prints entry 1 in blue and 1 prints entry 2 in red; higher values print no mark. It
    // shares the nickname's window, set against the right edge.
    if ((d.levelByte & SUMMARY_LEVEL_NO_GENDER) == 0 && gender < 2) {
        if (const String *mark = Entry(screen, gender == 0 ? 1 : 2)) {
            PrintAligned(name, mark, ALIGN_RIGHT, 0, gender == 0 ? kBlue : kRed);
        }
    }
    Window_PutAndCopy(name);
}

// Makes the windows of the current page and mode, blank and not yet on the screen. The old set is
// freed first because the new one uses the same tiles. Without windows in the table pageWindows
// stays null, which DrawPage accepts.
void SummaryScreen_AllocPageWindows(SummaryScreen *screen)
{
    SummaryScreen_FreePageWindows(screen);
    const PageWindowList &list = PageWindowsOf(screen);
    if (screen->bgConfig == nullptr || list.count == 0) {
        return;
    }
    screen->pageWindows = Window_NewArray(SUMMARY_HEAP, list.count);
    if (screen->pageWindows == nullptr) {
        return;
    }
    // Set as soon as the array exists, since freeing and lookups both go by this count.
    screen->pageWindowCount = list.count;
    for (u32 i = 0; i < list.count; ++i) {
        const PageWindow &p = list.windows[i];
        Window_Add(screen->bgConfig, &screen->pageWindows[i], kTextLayer, p.x, p.y, p.width, p.height, p.palette,
            p.tile);
        Window_FillColor(&screen->pageWindows[i], 0);
    }
}

void SummaryScreen_FreePageWindows(SummaryScreen *screen)
{
    if (screen->pageWindows == nullptr) {
        return;
    }
    // Each window is removed before the array that holds it is freed. The null pointer then makes
    // a second call harmless.
    for (u32 i = 0; i < screen->pageWindowCount; ++i) {
        Window_Remove(&screen->pageWindows[i]);
    }
    Heap_Free(screen->pageWindows);
    screen->pageWindows = nullptr;
    screen->pageWindowCount = 0;
}

void SummaryScreen_ClearPageArea(SummaryScreen *screen)
{
    if (screen->bgConfig != nullptr) {
        Bg_FillTilemapRect(screen->bgConfig, kTextLayer, 0, 14, 4, 19, 20, 0);
        // Copied to VRAM directly, not scheduled as in DrawPage, so the area is emptied without
        // waiting for the scheduled copy.
        Bg_CopyTilemapToVram(screen->bgConfig, kTextLayer);
    }
}

// Redraws the page on the text layer from screen->data. The page windows must already belong to
// this page, so allocate them before calling it.
void SummaryScreen_DrawPage(SummaryScreen *screen)
{
    if (screen->bgConfig == nullptr || !screen->windowsAdded) {
        return;
    }
    // Clears the title rows and the area from column 14 to the right. The nickname, level and item
    // windows lie outside both and stay as they are.
    Bg_FillTilemapRect(screen->bgConfig, kTextLayer, 0, 0, 0, 32, 2, BG_FILL_KEEP_PALETTE);
    Bg_FillTilemapRect(screen->bgConfig, kTextLayer, 0, 14, 2, 18, 22, BG_FILL_KEEP_PALETTE);
    // The -1 at the end of a list is needed: shorter rows are padded with 0, which would put up
    // window 0, the title of the first page.
    for (s8 id : kPageFixedWindows[screen->page % SUMMARY_PAGE_COUNT]) {
        if (id < 0) {
            break;
        }
        Window_PutAndCopy(&screen->windows[id]);
    }
    if (screen->pageWindows != nullptr) {
        for (u32 i = 0; i < screen->pageWindowCount; ++i) {
            Window_FillColor(&screen->pageWindows[i], 0);
        }
        DrawPageTexts(screen);
        // Windows past this number have been wiped but are left off the screen until their owner
        // fills them.
        const u32 shown = std::min<u32>(PageWindowsOf(screen).shown, screen->pageWindowCount);
        for (u32 i = 0; i < shown; ++i) {
            Window_PutAndCopy(&screen->pageWindows[i]);
        }
    } else {
        // Pages without windows still need their hint set.
        DrawPageTexts(screen);
    }
    Bg_ScheduleTilemapCopy(screen->bgConfig, kTextLayer);
}

void SummaryScreen_LoadPageBackground(SummaryScreen *screen)
{
    if (screen->bgConfig == nullptr) {
        return;
    }
    // Pages 0 to 7 use members 3 to 10. Member 11 is the panel, and 12 and 13 replace the two move
    // pages' backgrounds while a move is being learned.
    u32 member = 3 + screen->page;
    if (screen->args->mode == SUMMARY_MODE_LEARN_MOVE && SummaryScreen_GetMoveToLearn(screen) != 0) {
        member = screen->page == SUMMARY_PAGE_BATTLE_MOVES ? 12 : 13;
    }
    LoadTilemap(screen->bgConfig, member, kBackLayer);
    Bg_ScheduleTilemapCopy(screen->bgConfig, kBackLayer);
    // The bars are cells of the back layer, so the tilemap just loaded has overwritten them and
    // they must be drawn after it.
    if (screen->page == SUMMARY_PAGE_INFO) {
        SummaryScreen_DrawExpBar(screen);
    } else if (screen->page == SUMMARY_PAGE_SKILLS) {
        SummaryScreen_DrawHpBar(screen);
    }
}

// Takes down the fixed windows, the display and the layers, in that order. The page windows are
// not included; SummaryScreen_FreePageWindows releases them.
void SummaryScreen_FreeScreens(SummaryScreen *screen)
{
    if (screen->windowsAdded) {
        for (Window &window : screen->windows) {
            Window_Remove(&window);
        }
        screen->windowsAdded = false;
    }
    // The layers go dark before their buffers are freed, and even if there was no config to free.
    Display_SetMainLayers(0);
    Display_SetSubLayers(0);
    if (screen->bgConfig == nullptr) {
        return;
    }
    for (u32 layer : { kSubBackLayer, kTabLayer, kBackLayer, kPanelLayer, kTextLayer }) {
        // The tilemap buffers are reached through the config, so they have to go before it.
        Bg_FreeTilemapBuffer(screen->bgConfig, layer);
    }
    Heap_Free(screen->bgConfig);
    screen->bgConfig = nullptr;
}

// The same index means a different window on another page, so do not keep the pointer over a page
// change. Null is returned when the page has no such window.
Window *SummaryScreen_GetPageWindow(SummaryScreen *screen, u32 index)
{
    if (screen->pageWindows == nullptr || index >= screen->pageWindowCount) {
        return nullptr;
    }
    return &screen->pageWindows[index];
}

void SummaryScreen_ShowHint(SummaryScreen *screen, s32 entry)
{
    if (entry < 0) {
        // Clearing takes the window off the tilemap; the icon is a sprite and has to be hidden
        // separately.
        SummaryScreen_ClearFixedWindow(screen, WINDOW_HINT);
        SummaryScreen_PlaceHintIcon(screen, -1);
        return;
    }
    ShowHint(screen, entry);
}

// Expands an entry with the template's present values and prints it at x, or centred if x is
// negative. Returns the text's width in pixels, or 0 if nothing was printed. The caller copies the
// window.
u32 SummaryScreen_PrintEntry(SummaryScreen *screen, Window *window, u32 entry, s32 x, u32 y, u32 colours, u32 font)
{
    String *text = Expand(screen, entry);
    if (text == nullptr || window == nullptr) {
        // The window may be what is missing, so a text that was made still has to be freed.
        if (text != nullptr) {
            String_Free(text);
        }
        return 0;
    }
    const u32 width = static_cast<u32>(std::max<s32>(Font_GetStringWidth(font, text, 0), 0));
    const u32 left = x >= 0 ? static_cast<u32>(x) : X(window, text, ALIGN_CENTRE);
    TextPrinter_AddWithColors(window, font, text, left, y, TEXT_PRINTER_INSTANT_NO_COPY, colours, nullptr);
    String_Free(text);
    return width;
}

// Prints a text so that it ends at x and returns where it starts, so several can be set from right
// to left. With x 80 and a width of 24 it starts at 56 and returns that.
u32 SummaryScreen_PrintNumberEndingAt(SummaryScreen *screen, Window *window, u32 entry, s32 number, u32 digits,
    u32 fill, u32 x)
{
    // A negative number leaves the template as it is, for entries that hold no number.
    if (number >= 0) {
        SetNumber(screen, static_cast<u32>(number), digits, fill);
    }
    String *text = Expand(screen, entry);
    if (text == nullptr) {
        // Returning x unchanged lets the caller go on as if the text had no width.
        return x;
    }
    const u32 width = static_cast<u32>(std::max<s32>(Font_GetStringWidth(0, text, 0), 0));
    const u32 start = x > width ? x - width : 0;
    Print(window, text, start, 0, kDark);
    String_Free(text);
    return start;
}

void SummaryScreen_SetNumber(SummaryScreen *screen, u32 value, u32 digits, u32 fill)
{
    SetNumber(screen, value, digits, fill);
}

// Wipes, prints and shows one row by itself, for a swap or for the new move. Slots above 4 count
// as 4, and a page without that window is left alone.
void SummaryScreen_DrawMoveRow(SummaryScreen *screen, u32 slot)
{
    Window *window = SummaryScreen_GetPageWindow(screen, std::min<u32>(slot, 4));
    if (window == nullptr) {
        return;
    }
    Window_FillColor(window, 0);
    DrawMoveRow(screen, window, std::min<u32>(slot, 4));
    Window_PutAndCopy(window);
}

// Puts a fixed window up with the pixels it already has; nothing is printed again.
void SummaryScreen_CopyFixedWindow(SummaryScreen *screen, u32 id)
{
    if (screen->windowsAdded && id < SUMMARY_FIXED_WINDOWS) {
        Window_PutAndCopy(&screen->windows[id]);
    }
}

// Takes the window off the screen without refilling its pixels, so SummaryScreen_CopyFixedWindow
// can bring the same text back.
void SummaryScreen_ClearFixedWindow(SummaryScreen *screen, u32 id)
{
    if (screen->windowsAdded && id < SUMMARY_FIXED_WINDOWS) {
        Window_ClearAndCopyToVram(&screen->windows[id]);
    }
}
