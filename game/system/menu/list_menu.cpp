/*
 * Shows a few rows of a longer list and moves a cursor through them, scrolling once the cursor
 * reaches a turning row near the middle. scrollOffset plus cursorRow is the selected entry. Input
 * becomes a number of single steps that only change this pair; the drawing that follows shifts the
 * existing pixels and prints just the rows that came into view, so it relies on the window still
 * holding what was last drawn. The window and the items stay the caller's and have to outlive the
 * menu.
 */
#include "game/system/menu/list_menu.h"

#include "game/graphics/bg/window.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/menu/menu_cursor.h"
#include "game/system/menu/string_list.h"
#include "game/system/text/font.h"
#include "game/system/text/text_printer.h"

namespace {

// The values are separate bits, so ListMenu_Move can OR several steps together; 3 means that the
// cursor moved and the list scrolled.
enum StepResult : u8 {
    STEP_NONE = 0,
    STEP_CURSOR_MOVED = 1,
    STEP_SCROLLED = 2,
};

constexpr u8 kTilePixels = 8;

// Entries past the item count read as missing: nothing is printed for them
// and they cannot be chosen, so a position restored from elsewhere never
// reads past the caller's list.
const StringList *Entry(const ListMenu *menu, u32 index)
{
    return index < menu->menuTemplate.itemCount ? &menu->menuTemplate.items[index] : nullptr;
}

intptr_t EntryValue(const ListMenu *menu, u32 index)
{
    const StringList *entry = Entry(menu, index);
    return entry != nullptr ? entry->value : MENU_NOTHING_CHOSEN;
}

bool IsHeader(const ListMenu *menu, u32 index)
{
    return EntryValue(menu, index) == STRING_LIST_HEADER;
}

// Uses the template's font even while the alternate settings are on, so the rows keep their
// distance whatever font the text is printed in.
u8 RowHeight(const ListMenu *menu)
{
    return static_cast<u8>(Font_GetAttribute(menu->menuTemplate.font, FONT_ATTRIBUTE_HEIGHT)
        + menu->menuTemplate.extraRowSpacing);
}

u8 RowY(const ListMenu *menu, u32 row)
{
    return static_cast<u8>(RowHeight(menu) * row + menu->menuTemplate.topY);
}

void ListMenu_PrintItem(ListMenu *menu, const String *text, u8 x, u8 y)
{
    if (text == nullptr) {
        return;
    }
    const ListMenuTemplate &t = menu->menuTemplate;
    if (menu->useAltSettings) {
        TextPrinter_AddWithSpacing(t.window, menu->altFont, text, x, y, TEXT_PRINTER_INSTANT_NO_COPY,
            MenuCursor_PackColors(menu->altLetterColor, menu->altShadowColor, menu->altBackgroundColor),
            menu->altLetterSpacing, 0, nullptr);
    } else {
        TextPrinter_AddWithSpacing(t.window, t.font, text, x, y, TEXT_PRINTER_INSTANT_NO_COPY,
            MenuCursor_PackColors(t.letterColor, t.shadowColor, t.backgroundColor), t.letterSpacing, 0, nullptr);
    }
}

// Prints the entries from index on into the screen rows from row on. Nothing is cleared here, so
// the rows must hold plain background already; entries past the end leave theirs that way.
void ListMenu_PrintItems(ListMenu *menu, u32 index, u32 row, u32 count)
{
    const ListMenuTemplate &t = menu->menuTemplate;
    for (u32 i = 0; i < count; i++) {
        const StringList *entry = Entry(menu, index + i);
        if (entry == nullptr) {
            continue;
        }
        const u8 x = entry->value == STRING_LIST_HEADER ? t.headerX : t.itemX;
        const u8 y = RowY(menu, row + i);
        // The callback runs before the text is printed and gets the menu, so alternate colours it
        // sets apply to this very row and to those after it. It is called for headers and for
        // entries without text as well.
        if (t.printCallback != nullptr) {
            t.printCallback(menu, entry->value, y);
        }
        ListMenu_PrintItem(menu, entry->text, x, y);
    }
}

void FillAndPrintRows(ListMenu *menu)
{
    Window_FillColor(menu->menuTemplate.window, menu->menuTemplate.backgroundColor);
    ListMenu_PrintItems(menu, menu->scrollOffset, 0, menu->menuTemplate.rowsShown);
}

void ListMenu_DrawCursor(ListMenu *menu)
{
    if (!menu->menuTemplate.cursorHidden) {
        MenuCursor_Draw(menu->cursor, menu->menuTemplate.window, menu->menuTemplate.cursorX,
            RowY(menu, menu->cursorRow));
    }
}

// Takes the row as an argument because ListMenu_Move erases after cursorRow has changed.
void ListMenu_EraseCursor(ListMenu *menu, u32 row)
{
    if (!menu->menuTemplate.cursorHidden) {
        Window_FillRectWithColor(menu->menuTemplate.window, menu->menuTemplate.backgroundColor,
            menu->menuTemplate.cursorX, RowY(menu, row), MENU_CURSOR_WIDTH, MENU_CURSOR_HEIGHT);
    }
}

void ListMenu_CallCursorCallback(ListMenu *menu, u8 onCreate)
{
    if (menu->menuTemplate.cursorCallback != nullptr) {
        menu->menuTemplate.cursorCallback(menu, EntryValue(menu, menu->scrollOffset + menu->cursorRow), onCreate);
    }
}

// Up: the cursor runs freely down to row t and the list scrolls under it
// there, except on the first page, where it goes on to row 0.
StepResult StepUp(ListMenu *menu)
{
    const s32 shown = menu->menuTemplate.rowsShown;
    const s32 top = menu->scrollOffset;
    s32 row = menu->cursorRow;
    // With 8 rows t is 8 - 4 - 1 = 3, with 7 rows 7 - 4 - 1 = 2. One row is its own case, as the
    // formula would give -1.
    const s32 t = shown == 1 ? 0 : shown - (shown / 2 + shown % 2) - 1;
    const s32 stop = top == 0 ? 0 : t;
    // Headers are passed over without storing the row, so the cursor stays put if only headers lie
    // above it on the first page. Elsewhere the search falls through to a scroll: with 8 rows,
    // offset 5 and row 4, a header at entry 8 leads to offset 4 and row 3, which is entry 7.
    while (row > stop) {
        row--;
        if (!IsHeader(menu, top + row)) {
            menu->cursorRow = static_cast<u16>(row);
            return STEP_CURSOR_MOVED;
        }
    }
    if (top == 0) {
        return STEP_NONE;
    }
    menu->scrollOffset--;
    menu->cursorRow = static_cast<u16>(t);
    return STEP_SCROLLED;
}

// Down mirrors Up, going on to the last row on the last page. An offset
// past the last page counts as the last page, so the list never scrolls
// beyond its end.
StepResult StepDown(ListMenu *menu)
{
    const s32 shown = menu->menuTemplate.rowsShown;
    const s32 top = menu->scrollOffset;
    s32 row = menu->cursorRow;
    const s32 t = shown == 1 ? 0 : shown / 2 + shown % 2;
    // Signed arithmetic, so a list shorter than its rows gives a negative limit and counts as the
    // last page. With 20 items and 8 rows the last page starts at offset 12.
    const bool lastPage = top >= static_cast<s32>(menu->menuTemplate.itemCount) - shown;
    const s32 stop = lastPage ? shown - 1 : t;
    while (row < stop) {
        row++;
        if (!IsHeader(menu, top + row)) {
            menu->cursorRow = static_cast<u16>(row);
            return STEP_CURSOR_MOVED;
        }
    }
    if (lastPage) {
        return STEP_NONE;
    }
    menu->scrollOffset++;
    menu->cursorRow = static_cast<u16>(t);
    return STEP_SCROLLED;
}

StepResult ListMenu_MoveCursorOneStep(ListMenu *menu, u8 down)
{
    return down ? StepDown(menu) : StepUp(menu);
}

// Expects scrollOffset to hold the new offset already. From a full page on no old row remains in
// view, so everything is printed anew.
void ListMenu_ScrollRows(ListMenu *menu, u32 count, u8 down)
{
    const ListMenuTemplate &t = menu->menuTemplate;
    if (count >= t.rowsShown) {
        FillAndPrintRows(menu);
        return;
    }
    const u8 height = RowHeight(menu);
    const u8 distance = static_cast<u8>(count * height);
    // Times 17 repeats a 4-bit colour in both halves of the byte: 15 becomes 0xFF.
    const u8 fill = static_cast<u8>(t.backgroundColor * 17);
    const u16 width = static_cast<u16>(Window_GetWidth(t.window) * kTilePixels);
    // With 8 rows, a new offset of 7 and a count of 2, entries 13 and 14 are printed in rows 6 and
    // 7. The strip above topY is cleared because the shift pushes old rows into it.
    if (down) {
        Window_Scroll(t.window, WINDOW_SCROLL_UP, distance, fill);
        ListMenu_PrintItems(menu, menu->scrollOffset + t.rowsShown - count, t.rowsShown - count, count);
        Window_FillRectWithColor(t.window, t.backgroundColor, 0, 0, width, t.topY);
    } else {
        Window_Scroll(t.window, WINDOW_SCROLL_DOWN, distance, fill);
        ListMenu_PrintItems(menu, menu->scrollOffset, 0, count);
        // Shifting down pushes old rows below the last one, so that strip is cleared, unless the
        // rows already reach the window's bottom and no height is left.
        const u16 below = static_cast<u16>(t.rowsShown * height + t.topY);
        const u16 bottom = static_cast<u16>(Window_GetHeight(t.window) * kTilePixels);
        if (below < bottom) {
            Window_FillRectWithColor(t.window, t.backgroundColor, 0, below, width, bottom - below);
        }
    }
}

} // namespace

ListMenu *ListMenu_New(const ListMenuTemplate *menuTemplate, u16 scrollOffset, u16 cursorRow, u8 heapId)
{
    auto *menu = static_cast<ListMenu *>(Heap_AllocFromHead(heapId, sizeof(ListMenu)));
    if (menu == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    menu->menuTemplate = *menuTemplate;
    menu->cursor = MenuCursor_New(heapId);
    menu->scrollOffset = scrollOffset;
    menu->cursorRow = cursorRow;
    menu->lastAction = LIST_MENU_ACTION_NONE;
    menu->heapId = heapId;
    ListMenuTemplate &t = menu->menuTemplate;
    menu->altLetterColor = t.letterColor;
    menu->altBackgroundColor = t.backgroundColor;
    menu->altShadowColor = t.shadowColor;
    menu->altLetterSpacing = t.letterSpacing;
    menu->altFont = t.font;
    menu->useAltSettings = 0;
    // Only the menu's copy is reduced, so 3 items in 8 rows show and page as 3. This has to come
    // before the first print, and the steps depend on it too.
    if (t.itemCount < t.rowsShown) {
        t.rowsShown = t.itemCount;
    }
    if (menu->cursor != nullptr) {
        MenuCursor_SetColors(menu->cursor, MenuCursor_PackColors(t.letterColor, t.shadowColor, t.backgroundColor));
    }
    FillAndPrintRows(menu);
    ListMenu_DrawCursor(menu);
    // The callback gets the menu before the caller has its pointer. Showing the window comes last,
    // so that pixels the callback draws into it are shown too.
    ListMenu_CallCursorCallback(menu, 1);
    Window_PutAndCopy(t.window);
    return menu;
}

intptr_t ListMenu_ProcessInput(ListMenu *menu)
{
    if (menu == nullptr) {
        return MENU_CANCELLED;
    }
    menu->lastAction = LIST_MENU_ACTION_NONE;
    const u32 newKeys = Input_NewKeys();
    const u32 repeat = Input_RepeatKeys();
    if (newKeys & INPUT_KEY_A) {
        return EntryValue(menu, menu->scrollOffset + menu->cursorRow);
    }
    if (newKeys & INPUT_KEY_B) {
        return MENU_CANCELLED;
    }
    u8 steps = 1;
    u8 down = 0;
    u8 action = LIST_MENU_ACTION_NONE;
    // Left at zero without a page mode, so the tests below match no key.
    u32 pageUp = 0;
    u32 pageDown = 0;
    if (menu->menuTemplate.pageMode == LIST_MENU_PAGE_LEFT_RIGHT) {
        pageUp = INPUT_KEY_LEFT;
        pageDown = INPUT_KEY_RIGHT;
    } else if (menu->menuTemplate.pageMode == LIST_MENU_PAGE_L_R) {
        pageUp = INPUT_KEY_L;
        pageDown = INPUT_KEY_R;
    }
    if (repeat & INPUT_KEY_UP) {
        action = LIST_MENU_ACTION_UP;
    } else if (repeat & INPUT_KEY_DOWN) {
        action = LIST_MENU_ACTION_DOWN;
        down = 1;
    } else if (repeat & pageUp) {
        action = LIST_MENU_ACTION_PAGE_UP;
        steps = static_cast<u8>(menu->menuTemplate.rowsShown);
    } else if (repeat & pageDown) {
        action = LIST_MENU_ACTION_PAGE_DOWN;
        steps = static_cast<u8>(menu->menuTemplate.rowsShown);
        down = 1;
    }
    // Here ListMenu_Move returns 0 for a move and 1 when nothing moved. lastAction is set only
    // afterwards, so a cursor callback asking for it during the move still gets
    // LIST_MENU_ACTION_NONE.
    if (action != LIST_MENU_ACTION_NONE && ListMenu_Move(menu, 1, steps, down) == 0) {
        menu->lastAction = action;
    }
    return MENU_NOTHING_CHOSEN;
}

void ListMenu_Free(ListMenu *menu, u16 *scrollOffset, u16 *cursorRow)
{
    if (menu == nullptr) {
        return;
    }
    ListMenu_GetScrollAndCursor(menu, scrollOffset, cursorRow);
    if (menu->cursor != nullptr) {
        MenuCursor_Free(menu->cursor);
    }
    Heap_FreeToHeap(menu->heapId, menu);
}

// Makes changed items or colours visible, since their setters only store the new values. The
// cursor callback is not called.
void ListMenu_Redraw(ListMenu *menu)
{
    if (menu == nullptr) {
        return;
    }
    FillAndPrintRows(menu);
    ListMenu_DrawCursor(menu);
    Window_PutAndCopy(menu->menuTemplate.window);
}

ListMenu *ListMenu_SetTextColors(ListMenu *menu, u8 letter, u8 background, u8 shadow)
{
    if (menu != nullptr) {
        menu->menuTemplate.letterColor = letter;
        menu->menuTemplate.backgroundColor = background;
        menu->menuTemplate.shadowColor = shadow;
    }
    return menu;
}

// Also switches printing to the alternate font and letter spacing, which start out equal to the
// template's.
ListMenu *ListMenu_SetAltTextColors(ListMenu *menu, u8 letter, u8 background, u8 shadow)
{
    if (menu != nullptr) {
        menu->altLetterColor = letter;
        menu->altBackgroundColor = background;
        menu->altShadowColor = shadow;
        menu->useAltSettings = 1;
    }
    return menu;
}

// Stores the position without drawing it. The key must be exactly up or down to add one step, as a
// combination matches neither; with redraw zero that step neither draws nor calls the cursor
// callback. The outcome is in the out parameters, not in the returned value.
intptr_t ListMenu_ResetPosition(ListMenu *menu, const ListMenuTemplate *menuTemplate, u16 scrollOffset,
    u16 cursorRow, u16 redraw, u16 key, u16 *outScrollOffset, u16 *outCursorRow)
{
    if (menu == nullptr) {
        return MENU_NOTHING_CHOSEN;
    }
    if (menuTemplate != nullptr) {
        menu->menuTemplate = *menuTemplate;
    }
    menu->scrollOffset = scrollOffset;
    menu->cursorRow = cursorRow;
    if (key == INPUT_KEY_UP) {
        ListMenu_Move(menu, static_cast<u8>(redraw), 1, 0);
    } else if (key == INPUT_KEY_DOWN) {
        ListMenu_Move(menu, static_cast<u8>(redraw), 1, 1);
    }
    ListMenu_GetScrollAndCursor(menu, outScrollOffset, outCursorRow);
    return MENU_NOTHING_CHOSEN;
}

void ListMenu_GetCurrentIndex(const ListMenu *menu, u16 *index)
{
    if (menu != nullptr && index != nullptr) {
        *index = static_cast<u16>(menu->scrollOffset + menu->cursorRow);
    }
}

void ListMenu_GetScrollAndCursor(const ListMenu *menu, u16 *scrollOffset, u16 *cursorRow)
{
    if (menu == nullptr) {
        return;
    }
    if (scrollOffset != nullptr) {
        *scrollOffset = menu->scrollOffset;
    }
    if (cursorRow != nullptr) {
        *cursorRow = menu->cursorRow;
    }
}

u8 ListMenu_GetLastAction(const ListMenu *menu)
{
    return menu != nullptr ? menu->lastAction : static_cast<u8>(LIST_MENU_ACTION_NONE);
}

intptr_t ListMenu_GetItemValue(const ListMenu *menu, u16 index)
{
    return menu != nullptr ? EntryValue(menu, index) : MENU_NOTHING_CHOSEN;
}

intptr_t ListMenu_GetAttribute(const ListMenu *menu, u8 attribute)
{
    if (menu == nullptr) {
        return LIST_MENU_NO_ATTRIBUTE;
    }
    const ListMenuTemplate &t = menu->menuTemplate;
    switch (attribute) {
    case LIST_MENU_ATTRIBUTE_CURSOR_CALLBACK:
        return reinterpret_cast<intptr_t>(t.cursorCallback);
    case LIST_MENU_ATTRIBUTE_PRINT_CALLBACK:
        return reinterpret_cast<intptr_t>(t.printCallback);
    case LIST_MENU_ATTRIBUTE_ITEM_COUNT:
        return t.itemCount;
    case LIST_MENU_ATTRIBUTE_ROWS_SHOWN:
        return t.rowsShown;
    case LIST_MENU_ATTRIBUTE_HEADER_X:
        return t.headerX;
    case LIST_MENU_ATTRIBUTE_ITEM_X:
        return t.itemX;
    case LIST_MENU_ATTRIBUTE_CURSOR_X:
        return t.cursorX;
    case LIST_MENU_ATTRIBUTE_TOP_Y:
        return t.topY;
    case LIST_MENU_ATTRIBUTE_ROW_HEIGHT:
        return RowHeight(menu);
    case LIST_MENU_ATTRIBUTE_LETTER_COLOR:
        return t.letterColor;
    case LIST_MENU_ATTRIBUTE_BACKGROUND_COLOR:
        return t.backgroundColor;
    case LIST_MENU_ATTRIBUTE_SHADOW_COLOR:
        return t.shadowColor;
    case LIST_MENU_ATTRIBUTE_LETTER_SPACING:
        return t.letterSpacing;
    case LIST_MENU_ATTRIBUTE_EXTRA_ROW_SPACING:
        return t.extraRowSpacing;
    case LIST_MENU_ATTRIBUTE_PAGE_MODE:
        return t.pageMode;
    case LIST_MENU_ATTRIBUTE_FONT:
        return t.font;
    case LIST_MENU_ATTRIBUTE_CURSOR_HIDDEN:
        return t.cursorHidden;
    case LIST_MENU_ATTRIBUTE_WINDOW:
        return reinterpret_cast<intptr_t>(t.window);
    case LIST_MENU_ATTRIBUTE_USER_DATA:
        return reinterpret_cast<intptr_t>(t.userData);
    default:
        return LIST_MENU_NO_ATTRIBUTE;
    }
}

// itemCount stays as it was and is the only bound on reads, so the new list needs at least that
// many entries.
void ListMenu_SetItems(ListMenu *menu, StringList *items)
{
    if (menu != nullptr) {
        menu->menuTemplate.items = items;
    }
}

// Takes all the steps first and draws once at the end. With redraw zero the result is 0 whether or
// not anything moved; otherwise 0 means moved and 1 means nothing could move.
u8 ListMenu_Move(ListMenu *menu, u8 redraw, u8 steps, u8 down)
{
    if (menu == nullptr) {
        return 0;
    }
    const u16 oldRow = menu->cursorRow;
    u8 moved = STEP_NONE;
    u32 scrolled = 0;
    for (u32 i = 0; i < steps; i++) {
        // A scroll that brings a header under the cursor takes another step.
        StepResult result;
        do {
            result = ListMenu_MoveCursorOneStep(menu, down);
            moved |= result;
            if (result == STEP_SCROLLED) {
                // Counts the extra steps too: with 8 rows, offset 4 and row 4 in a long list, a
                // header at entry 9 takes the offset to 5 and then 6, so two rows are printed.
                scrolled++;
            }
        } while (result == STEP_SCROLLED && IsHeader(menu, menu->scrollOffset + menu->cursorRow));
    }
    if (redraw == 0) {
        return 0;
    }
    if (moved == STEP_NONE) {
        return 1;
    }
    // The old cursor goes before the pixels are shifted, as the shift would carry it along to
    // another row.
    ListMenu_EraseCursor(menu, oldRow);
    if (moved != STEP_CURSOR_MOVED) {
        ListMenu_ScrollRows(menu, scrolled, down);
    }
    ListMenu_DrawCursor(menu);
    ListMenu_CallCursorCallback(menu, 0);
    Window_PutAndCopy(menu->menuTemplate.window);
    return 0;
}
