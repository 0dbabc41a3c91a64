/*
 * Draws text windows, framed list menus and record panels over the exchange's display, keeping
 * everything it makes in one record hung on work->screenData. TradeDeposit_Draw has to run first;
 * the printing, list and panel calls look that record up again through TradeDeposit_Drawing and do
 * nothing when it is absent. Text takes one path: a window is found by number, a string is made,
 * PrintString puts it into the window and copies it out, and the string is freed. The panel
 * functions at the end are built from those printers and only read what work already holds.
 * TradeDeposit_Undraw releases the windows, views, loaders and record.
 */
#include "game/online/trade/trade_deposit_drawing.h"

#include "game/online/trade/trade_deposit_screens.h"

#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/online/trade/trade_exchange_app.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/menu/list_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/window/window_frame.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kHeap = TRADE_EXCHANGE_HEAP;
// Written into the record by TradeDeposit_Draw and compared by TradeDeposit_Drawing.
// work->screenData is an untyped pointer, so this value is what tells whether the cast to
// TradeDepositDrawing is right.
constexpr u32 kTag = 0x54445044;
constexpr u32 kSpeciesMax = 493;
constexpr u32 kTextChars = 180;
constexpr u32 kNameMost = 10;
constexpr u16 kStandardFrameTile = 31;
constexpr u8 kStandardFramePalette = 11;
constexpr u8 kLetterColour = 1;
constexpr u8 kListBackground = 15;
constexpr u8 kShadowColour = 2;

struct GenderLabel {
    u32 message;
    u32 colours;
};
// Indexed by gender code less one: code 1 gives message 119 and code 2 gives message 120.
// GenderCode maps the same two message numbers back to codes, so the two must be changed together.
constexpr GenderLabel kGenderLabels[] = { { 119, TradeColours(5, 6, 0) }, { 120, TradeColours(3, 4, 0) } };

// A display without its background system counts as no display, because the windows are added to
// display->bg.
TradeExchangeDisplay *Display(TradeExchangeWork *work)
{
    auto *display = static_cast<TradeExchangeDisplay *>(work->display);
    return display != nullptr && display->bg != nullptr ? display : nullptr;
}

// Window numbers are positions in the template array given to TradeDeposit_Draw. Null covers no
// drawing, a number at or past the count, and a window not in use; the printers treat all three as
// nothing to do.
Window *WindowAt(TradeExchangeWork *work, u32 n)
{
    TradeDepositDrawing *d = TradeDeposit_Drawing(work);
    if (d == nullptr || n >= d->count || !Window_IsInUse(&d->windows[n])) {
        return nullptr;
    }
    return &d->windows[n];
}

// Display(work) is dereferenced unchecked, so a caller must already hold a drawing from
// TradeDeposit_Drawing, which is null without a display. The result can be null when a loader
// could not be made.
MessageLoader *LoaderOf(TradeExchangeWork *work, TradeDepositDrawing *d, u32 bank)
{
    switch (bank) {
    case TRADE_LIST_SPECIES_BANK:
        return d->speciesNames;
    case TRADE_LIST_YES_NO:
        return d->answers;
    default:
        return Display(work)->messages;
    }
}

MessageLoader *NewLoader(u32 bank, u32 mode = MESSAGE_LOADER_WHOLE_BANK)
{
    return Archive_Exists(ARCHIVE_ID_MESSAGES) ? MessageLoader_New(mode, ARCHIVE_ID_MESSAGES, bank, kHeap)
        : nullptr;
}

// Takes a view in any state, including one never built, since each part is tested before it is
// released. With keepDrawn the window stays in use with its picture while the menu and items go; a
// later call without keepDrawn then erases and removes it.
void FreeView(TradeListView *view, bool keepDrawn)
{
    // The menu goes before the items because it was created over that string list.
    if (view->menu != nullptr) {
        ListMenu_Free(view->menu, nullptr, nullptr);
        view->menu = nullptr;
    }
    if (view->items != nullptr) {
        StringList_Free(view->items);
        view->items = nullptr;
    }
    if (!keepDrawn && Window_IsInUse(&view->window)) {
        WindowFrame_ClearStandard(&view->window, 0);
        Window_ClearAndCopyToVram(&view->window);
        Window_Remove(&view->window);
    }
    view->count = 0;
}

// Only position, size and layer are compared; other template fields do not make a place different.
bool SamePlace(const WindowTemplate &a, const WindowTemplate &b)
{
    return a.layer == b.layer && a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

// Labels past the bank stay blank rows.
void BuildView(TradeExchangeWork *work, TradeDepositDrawing *d, TradeListView *view, const TradeList *list,
    const WindowTemplate &place, u32 bank)
{
    // Also removes a window that an earlier close left drawn, so the new window is not added over
    // one still in use.
    FreeView(view, false);
    MessageLoader *loader = LoaderOf(work, d, bank);
    view->items = StringList_New(list->count, kHeap);
    // The view is left empty here, with a null menu, so the next TradeDeposit_ShowList call for an
    // open list tries to build it again.
    if (view->items == nullptr) {
        return;
    }
    String *blank = String_New(1, kHeap);
    for (u16 i = 0; i < list->count; i++) {
        u32 label = list->labels[i];
        MessageLoader *from = loader;
        // Yes/no rows take their text from the value, not from the list's label: 1 reads yes and
        // anything else reads no.
        if (bank == TRADE_LIST_YES_NO) {
            label = list->values[i] == 1 ? YES_NO_MESSAGE_YES : YES_NO_MESSAGE_NO;
        } else if (list->values[i] == TRADE_LIST_BACK) {
            from = Display(work)->messages; // a species list's back entry is the screens' own
        }
        // A label outside the bank, or a missing loader, still adds a row carrying its value, so
        // row positions keep matching the TradeList.
        if (from != nullptr && label < MessageLoader_GetCount(from)) {
            StringList_AddFromMessage(view->items, from, label, list->values[i]);
        } else if (blank != nullptr) {
            StringList_AddString(view->items, blank, list->values[i]);
        }
    }
    if (blank != nullptr) {
        String_Free(blank);
    }
    view->place = place;
    Window_AddFromTemplate(Display(work)->bg, &view->window, &place);
    Window_FillColor(&view->window, kListBackground);
    WindowFrame_DrawStandard(&view->window, 1, kStandardFrameTile, kStandardFramePalette);
    ListMenuTemplate t {};
    t.items = view->items;
    t.window = &view->window;
    t.itemCount = list->count;
    // Ten entries show 6 rows and scroll; three entries show 3.
    t.rowsShown = list->count < TRADE_LIST_ROWS ? list->count : TRADE_LIST_ROWS;
    t.headerX = 4;
    t.itemX = 8;
    t.cursorX = 0;
    t.topY = 2;
    t.letterColor = kLetterColour;
    t.backgroundColor = kListBackground;
    t.shadowColor = kShadowColour;
    t.pageMode = LIST_MENU_PAGE_LEFT_RIGHT;
    t.font = 0;
    view->menu = ListMenu_New(&t, list->scroll, list->cursor, static_cast<u8>(kHeap));
    // These copies record what is on screen. TradeDeposit_ShowList compares them with the list on
    // its next call to choose between rebuilding, moving and leaving the view alone.
    view->count = list->count;
    view->firstLabel = list->labels[0];
    view->scroll = list->scroll;
    view->cursor = list->cursor;
    Window_PutAndCopy(&view->window);
}

// With null text it still fills, when asked, and copies the window out, which is how a window is
// blanked. The fill colour is the low four bits of colours, where TradeColours puts the
// background: kPanelColours is 0xF0200, so it fills with 0.
void PrintString(Window *window, const String *text, u32 x, u32 y, u32 alignment, u32 colours, bool clear)
{
    if (clear) {
        Window_FillColor(window, static_cast<u8>(colours & 0xF));
    }
    if (text != nullptr) {
        Window_PrintAligned(window, text, x, y, alignment, colours);
    }
    Window_PutAndCopy(window);
}

} // namespace

TradeDepositDrawing *TradeDeposit_Drawing(TradeExchangeWork *work)
{
    auto *d = static_cast<TradeDepositDrawing *>(work->screenData);
    return Display(work) != nullptr && d != nullptr && d->tag == kTag ? d : nullptr;
}

// Refuses to start while work->screenData holds anything, so a previous screen's record has to be
// released first. The windows array must have at least count entries, up to the limit of
// TRADE_DEPOSIT_WINDOWS.
TradeDepositDrawing *TradeDeposit_Draw(TradeExchangeWork *work, const TradeLayer *layers, u32 layerCount,
    const TradeDepositPicture &picture, const WindowTemplate *windows, u32 count)
{
    TradeExchangeDisplay *display = Display(work);
    if (display == nullptr || work->screenData != nullptr) {
        return nullptr;
    }
    auto *d = static_cast<TradeDepositDrawing *>(Heap_AllocFromHead(kHeap, sizeof(TradeDepositDrawing)));
    if (d == nullptr) {
        return nullptr;
    }
    // Zeroing gives the views null menus and items and the sprite handles null pointers, which
    // FreeView relies on for views that are never opened.
    std::memset(d, 0, sizeof *d);
    d->tag = kTag;
    // Only the pointer is kept, and TradeDeposit_Undraw reads the array again, so the layers must
    // outlive the drawing.
    d->layers = layers;
    d->layerCount = layerCount;
    work->screenData = d;
    TradeExchange_InitLayers(work, layers, layerCount);
    TradeExchange_LoadPalette(picture.palette, GRAPHICS_PALETTE_MAIN_BG, picture.paletteSize);
    TradeExchange_LoadTiles(work, picture.tiles, 1);
    TradeExchange_LoadTilemap(work, picture.tilemap, 1);
    if (picture.backTilemap != 0) {
        TradeExchange_LoadTilemap(work, picture.backTilemap, 2);
    }
    TradeExchange_LoadTextFrames(work);
    TradeExchange_LoadLowerFrame(work);
    d->speciesNames = NewLoader(MESSAGE_BANK_SPECIES_NAMES);
    d->answers = NewLoader(YES_NO_MESSAGE_BANK);
    // Templates beyond 14 are ignored; printing to their numbers then does nothing, as WindowAt
    // checks against this count.
    d->count = count < TRADE_DEPOSIT_WINDOWS ? count : TRADE_DEPOSIT_WINDOWS;
    for (u32 i = 0; i < d->count; i++) {
        Window_Init(&d->windows[i]);
        Window_AddFromTemplate(display->bg, &d->windows[i], &windows[i]);
        Window_FillColor(&d->windows[i], 0);
        Window_PutAndCopy(&d->windows[i]);
    }
    // The views' windows are only initialised here, so that Window_IsInUse can be asked about
    // them; BuildView adds them when a list opens.
    for (TradeListView &view : d->views) {
        Window_Init(&view.window);
    }
    Display_ShowMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_OBJ, 1);
    Display_ShowSubLayers(DISPLAY_LAYER_OBJ | DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1, 1);
    return d;
}

// Does nothing without a drawing, so a second call is harmless. The record's sprite handles are
// not released here and their pointers go with the record, so they have to be dealt with before
// this runs.
void TradeDeposit_Undraw(TradeExchangeWork *work)
{
    TradeDepositDrawing *d = TradeDeposit_Drawing(work);
    if (d == nullptr) {
        return;
    }
    // Views and windows go before the layers they were added to are freed.
    for (TradeListView &view : d->views) {
        FreeView(&view, false);
    }
    for (u32 i = 0; i < d->count; i++) {
        if (Window_IsInUse(&d->windows[i])) {
            Window_Remove(&d->windows[i]);
        }
    }
    for (MessageLoader *loader : { d->speciesNames, d->answers }) {
        if (loader != nullptr) {
            MessageLoader_Free(loader);
        }
    }
    TradeExchange_RemoveMessageWindow(work);
    TradeExchange_FreeLayers(work, d->layers, d->layerCount);
    Heap_Free(d);
    // Null lets the next TradeDeposit_Draw pass its check and makes later print calls return at
    // once.
    work->screenData = nullptr;
}

void TradeDeposit_Clear(TradeExchangeWork *work, u32 window)
{
    if (Window *w = WindowAt(work, window); w != nullptr) {
        PrintString(w, nullptr, 0, 0, 0, 0, true);
    }
}

// Two strings are needed: the raw message with its placeholders and the formatted result. Values
// for the placeholders must be set in the display's template beforehand, since formatting happens
// here. If either string cannot be made, no text is printed, but clear still takes effect.
void TradeDeposit_PrintEntry(TradeExchangeWork *work, u32 window, u32 entry, u32 x, u32 y, u32 alignment,
    u32 colours, bool clear)
{
    Window *w = WindowAt(work, window);
    if (w == nullptr) {
        return;
    }
    String *raw = TradeExchange_NewMessage(work, entry);
    String *text = String_New(kTextChars, kHeap);
    if (raw != nullptr && text != nullptr) {
        StringTemplate_Format(Display(work)->strings, text, raw);
    }
    PrintString(w, raw != nullptr ? text : nullptr, x, y, alignment, colours, clear);
    if (text != nullptr) {
        String_Free(text);
    }
    if (raw != nullptr) {
        String_Free(raw);
    }
}

void TradeDeposit_PrintChars(TradeExchangeWork *work, u32 window, const u16 *chars, u32 length, u32 x, u32 y,
    u32 colours, bool clear)
{
    Window *w = WindowAt(work, window);
    if (w == nullptr) {
        return;
    }
    // Names arrive unterminated when they fill their field.
    u16 terminated[kNameMost + 1];
    // At most 10 characters are copied, leaving room for the 0xFFFF end mark: length 12 copies 10
    // and puts the mark at index 10, the array's last element; length 0 gives an empty string.
    const u32 n = length < kNameMost ? length : kNameMost;
    std::memcpy(terminated, chars, n * sizeof(u16));
    terminated[n] = 0xFFFF;
    String *text = String_New(kNameMost + 1, kHeap);
    if (text != nullptr) {
        String_CopyChars(text, terminated);
    }
    PrintString(w, text, x, y, 0, colours, clear);
    if (text != nullptr) {
        String_Free(text);
    }
}

// A number outside the range, or one the bank lacks, leaves the name null, so with clear set the
// window is blanked. The wanted panel uses this for species 0.
void TradeDeposit_PrintSpecies(TradeExchangeWork *work, u32 window, u32 species, u32 x, u32 y, u32 colours,
    bool clear)
{
    Window *w = WindowAt(work, window);
    TradeDepositDrawing *d = TradeDeposit_Drawing(work);
    // Testing w is enough for d as well: WindowAt returns a window only when the drawing exists.
    if (w == nullptr) {
        return;
    }
    String *name = nullptr;
    if (species >= 1 && species <= kSpeciesMax && d->speciesNames != nullptr
        && species < MessageLoader_GetCount(d->speciesNames)) {
        name = MessageLoader_GetNewString(d->speciesNames, species);
    }
    PrintString(w, name, x, y, 0, colours, clear);
    if (name != nullptr) {
        String_Free(name);
    }
}

void TradeDeposit_PrintGender(TradeExchangeWork *work, u32 window, u32 code, u32 x, u32 y)
{
    if (code == 1 || code == 2) {
        const GenderLabel &label = kGenderLabels[code - 1];
        // Printed without clearing, because the sign shares its window with a name already there.
        TradeDeposit_PrintEntry(work, window, label.message, x, y, 0, label.colours, false);
    }
}

// Can be called repeatedly with the same list: it draws only when something differs from what the
// view recorded.
void TradeDeposit_ShowList(TradeExchangeWork *work, u32 n, const TradeList *list, const WindowTemplate *place,
    u32 bank, bool keepDrawn)
{
    TradeDepositDrawing *d = TradeDeposit_Drawing(work);
    if (d == nullptr || n >= TRADE_DEPOSIT_VIEWS) {
        return;
    }
    TradeListView *view = &d->views[n];
    if (list == nullptr || list->open == 0 || list->count == 0 || place == nullptr) {
        FreeView(view, keepDrawn);
        return;
    }
    // A null menu, left by a closed list or a failed build, forces a rebuild. Otherwise the list
    // counts as the same one when its entry count, first label and place all match.
    const bool same = view->menu != nullptr && view->count == list->count && view->firstLabel == list->labels[0]
        && SamePlace(view->place, *place);
    if (!same) {
        BuildView(work, d, view, list, *place, bank);
        return;
    }
    // The list's own scroll and cursor are the authority here; the menu is moved to follow them
    // and does not feed a position back.
    if (view->scroll != list->scroll || view->cursor != list->cursor) {
        ListMenu_ResetPosition(view->menu, nullptr, list->scroll, list->cursor, 1, 0, nullptr, nullptr);
        ListMenu_Redraw(view->menu);
        view->scroll = list->scroll;
        view->cursor = list->cursor;
    }
}

namespace {

constexpr u32 kPanelColours = TradeColours(15, 2, 0);
constexpr u32 kGenderX = 70;
constexpr u32 kWantedHeader = 97;
constexpr u32 kOfferedHeader = 100;
constexpr u32 kLevelEntry = 102;
constexpr u32 kItemHeading = 70;
constexpr u32 kTrainerHeading = 48;
constexpr u32 kFirstOwnerHeading = 172;
constexpr u32 kLevelSlot = 3;
constexpr u32 kNameChars = 11;
constexpr u32 kItemNamesBank = 392;

// Works back from the recorded message number to a code: 119 gives 1, 120 gives 2, and anything
// else, 0 included, gives 3, for which TradeDeposit_PrintGender prints nothing.
u32 GenderCode(s32 sign)
{
    return sign == 119 ? 1 : (sign == 120 ? 2 : 3);
}

// Only stores the number in the template shared by the messages; nothing appears until an entry is
// printed. It must therefore come before the kLevelEntry print, or that print would use whatever
// the slot held before.
void SetLevel(TradeExchangeWork *work, u32 level)
{
    if (TradeExchangeDisplay *display = Display(work); display != nullptr && display->strings != nullptr) {
        StringTemplate_SetNumber(display->strings, kLevelSlot, static_cast<s32>(level), 3, NUMBER_FILL_LEFT_ALIGN, 1);
    }
}

// Counts up to the 0xFFFF mark or to most, whichever comes first. The bound is tested before the
// character is read, so a name filling its field is not read past most.
u32 NameLength(const u16 *name, u32 most)
{
    u32 n = 0;
    while (n < most && name[n] != 0xFFFF) {
        n++;
    }
    return n;
}

} // namespace

// Uses windows first to first + 2: the heading, the species with its gender sign, and the level
// range.
void TradeDeposit_DrawWantedPanel(TradeExchangeWork *work, u32 first)
{
    if (TradeDeposit_Drawing(work) == nullptr) {
        return;
    }
    const TradeWantedPanel &panel = work->wantedPanel;
    TradeDeposit_PrintEntry(work, first, kWantedHeader, 0, 0, 0, kPanelColours, true);
    TradeDeposit_PrintSpecies(work, first + 1, panel.speciesName, 0, 0, kPanelColours, true);
    // Without a species the row has just been blanked, and the sign is left out too.
    if (panel.speciesName != 0) {
        TradeDeposit_PrintGender(work, first + 1, GenderCode(panel.genderMessage), kGenderX, 0);
    }
    // Cleared separately so that an old level line disappears even when there is no new message to
    // print.
    TradeDeposit_Clear(work, first + 2);
    if (panel.levelMessage != 0) {
        TradeDeposit_PrintEntry(work, first + 2, static_cast<u32>(panel.levelMessage), 0, 0, 2, kPanelColours, false);
    }
}

void TradeDeposit_DrawOfferedPanel(TradeExchangeWork *work, u32 first)
{
    if (TradeDeposit_Drawing(work) == nullptr) {
        return;
    }
    const TradeCreaturePanel &panel = work->offeredPanel;
    TradeDeposit_PrintEntry(work, first, kOfferedHeader, 0, 0, 0, kPanelColours, true);
    // The limit is 10, the same number of characters TradeDeposit_PrintChars accepts. This print
    // clears the window, so it has to come before the gender sign, which would otherwise be wiped.
    TradeDeposit_PrintChars(work, first + 1, panel.nickname, NameLength(panel.nickname, kNameChars - 1), 0, 0,
        kPanelColours, true);
    TradeDeposit_PrintGender(work, first + 1, GenderCode(panel.genderMessage), kGenderX, 0);
    SetLevel(work, panel.level);
    TradeDeposit_PrintEntry(work, first + 2, kLevelEntry, 0, 0, 2, kPanelColours, true);
}

// Fills windows first to first + 4: nickname with sign, species, level, item heading and item
// name. The level is aligned left here, while the offered panel aligns it right.
void TradeDeposit_DrawCreaturePanel(TradeExchangeWork *work, u32 first)
{
    if (TradeDeposit_Drawing(work) == nullptr) {
        return;
    }
    const TradeCreaturePanel &panel = work->creaturePanel;
    TradeDeposit_PrintChars(work, first, panel.nickname, NameLength(panel.nickname, kNameChars - 1), 0, 0,
        kPanelColours, true);
    TradeDeposit_PrintGender(work, first, GenderCode(panel.genderMessage), kGenderX, 0);
    TradeDeposit_PrintSpecies(work, first + 1, panel.speciesName, 0, 0, kPanelColours, true);
    SetLevel(work, panel.level);
    TradeDeposit_PrintEntry(work, first + 2, kLevelEntry, 0, 0, 0, kPanelColours, true);
    TradeDeposit_PrintEntry(work, first + 3, kItemHeading, 0, 0, 0, kPanelColours, true);
    // Blanked ahead of the lookup, so item 0, a missing bank or a number outside the bank leaves
    // an empty row and not the previous item's name.
    TradeDeposit_Clear(work, first + 4);
    // The item names are opened on demand for this one lookup and freed again below, unlike the
    // species names, which stay loaded with the drawing.
    MessageLoader *items = panel.item != 0 ? NewLoader(kItemNamesBank, MESSAGE_LOADER_ON_DEMAND) : nullptr;
    if (items != nullptr) {
        if (panel.item < MessageLoader_GetCount(items)) {
            String *name = MessageLoader_GetNewString(items, panel.item);
            if (Window *w = WindowAt(work, first + 4); w != nullptr && name != nullptr) {
                PrintString(w, name, 0, 0, 0, kPanelColours, false);
            }
            if (name != nullptr) {
                String_Free(name);
            }
        }
        MessageLoader_Free(items);
    }
}

// Takes four separate window numbers, so they need not be consecutive: heading, name, second
// heading, first owner's name. Both names are cut at 8 characters.
void TradeDeposit_DrawTrainerPanel(TradeExchangeWork *work, const u32 (&windows)[4])
{
    if (TradeDeposit_Drawing(work) == nullptr) {
        return;
    }
    const TradeTrainerPanel &panel = work->trainerPanel;
    TradeDeposit_PrintEntry(work, windows[0], kTrainerHeading, 0, 0, 0, kPanelColours, true);
    TradeDeposit_PrintChars(work, windows[1], panel.name, NameLength(panel.name, 8), 0, 0, kPanelColours, true);
    TradeDeposit_PrintEntry(work, windows[2], kFirstOwnerHeading, 0, 0, 0, kPanelColours, true);
    TradeDeposit_PrintChars(work, windows[3], panel.firstOwner, NameLength(panel.firstOwner, 8), 0, 0,
        kPanelColours, true);
}
