#pragma once
// List menus: a window showing a fixed number of rows of a longer list,
// with a cursor glyph on the chosen row and the list scrolling under it.
// The screen supplies the window and the items and drives the menu once a
// frame; the menu never plays sounds (screens do that in their cursor
// callbacks). Entries whose value is STRING_LIST_HEADER are header rows,
// printed at their own x and never chosen by moving.
#include "game/system/menu/string_list.h"
#include "zul/types.h"

#include <cstdint>

struct ListMenu;
struct MenuCursor;
struct Window;

// After every cursor move and once at creation (onCreate 1).
using ListMenuCursorCallback = void (*)(ListMenu *menu, intptr_t value, u8 onCreate);
// Just before each row is printed, with the row's pixel y.
using ListMenuPrintCallback = void (*)(ListMenu *menu, intptr_t value, u8 y);

enum ListMenuPageMode : u8 {
    LIST_MENU_PAGE_NONE = 0,
    LIST_MENU_PAGE_LEFT_RIGHT = 1,
    LIST_MENU_PAGE_L_R = 2,
};

enum ListMenuAction : u8 {
    LIST_MENU_ACTION_NONE = 0,
    LIST_MENU_ACTION_UP = 1,
    LIST_MENU_ACTION_DOWN = 2,
    LIST_MENU_ACTION_PAGE_UP = 3,
    LIST_MENU_ACTION_PAGE_DOWN = 4,
};

enum ListMenuAttribute : u8 {
    LIST_MENU_ATTRIBUTE_CURSOR_CALLBACK = 0,
    LIST_MENU_ATTRIBUTE_PRINT_CALLBACK = 1,
    LIST_MENU_ATTRIBUTE_ITEM_COUNT = 2,
    LIST_MENU_ATTRIBUTE_ROWS_SHOWN = 3,
    LIST_MENU_ATTRIBUTE_HEADER_X = 5,
    LIST_MENU_ATTRIBUTE_ITEM_X = 6,
    LIST_MENU_ATTRIBUTE_CURSOR_X = 7,
    LIST_MENU_ATTRIBUTE_TOP_Y = 8,
    LIST_MENU_ATTRIBUTE_ROW_HEIGHT = 9,
    LIST_MENU_ATTRIBUTE_LETTER_COLOR = 10,
    LIST_MENU_ATTRIBUTE_BACKGROUND_COLOR = 11,
    LIST_MENU_ATTRIBUTE_SHADOW_COLOR = 12,
    LIST_MENU_ATTRIBUTE_LETTER_SPACING = 13,
    LIST_MENU_ATTRIBUTE_EXTRA_ROW_SPACING = 14,
    LIST_MENU_ATTRIBUTE_PAGE_MODE = 15,
    LIST_MENU_ATTRIBUTE_FONT = 16,
    LIST_MENU_ATTRIBUTE_CURSOR_HIDDEN = 17,
    LIST_MENU_ATTRIBUTE_WINDOW = 18,
    LIST_MENU_ATTRIBUTE_USER_DATA = 19,
};

inline constexpr intptr_t LIST_MENU_NO_ATTRIBUTE = -1;

struct ListMenuTemplate {
    StringList *items;
    ListMenuCursorCallback cursorCallback;
    ListMenuPrintCallback printCallback;
    Window *window;
    u16 itemCount;
    u16 rowsShown;
    u8 headerX;
    u8 itemX;
    u8 cursorX;
    u8 topY : 4;
    u8 letterColor : 4;
    u8 backgroundColor : 4;
    u8 shadowColor : 4;
    u8 letterSpacing : 3;
    u8 extraRowSpacing : 4;
    u8 pageMode : 2;
    u8 font : 6;
    u8 cursorHidden : 1;
    void *userData;
};

struct ListMenu {
    ListMenuTemplate menuTemplate;
    u8 altLetterColor : 4;
    u8 altBackgroundColor : 4;
    u8 altShadowColor : 4;
    u8 altLetterSpacing : 6;
    u8 altFont : 7;
    u8 useAltSettings : 1;
    MenuCursor *cursor;
    u16 scrollOffset;  // the entry shown in row 0
    u16 cursorRow;
    u8 lastAction;
    u8 heapId;
};

// Copies the template, then draws and shows the menu. The position is used
// as given. Null after a failed check when the heap cannot supply the menu;
// the operations below take a null menu as one that was cancelled.
ListMenu *ListMenu_New(const ListMenuTemplate *menuTemplate, u16 scrollOffset, u16 cursorRow, u8 heapId);
// A, B, then Up/Down (with auto-repeat), then paging: the chosen entry's
// value (a header's included), MENU_CANCELLED or MENU_NOTHING_CHOSEN.
intptr_t ListMenu_ProcessInput(ListMenu *menu);
void ListMenu_Free(ListMenu *menu, u16 *scrollOffset, u16 *cursorRow);
void ListMenu_Redraw(ListMenu *menu);
ListMenu *ListMenu_SetTextColors(ListMenu *menu, u8 letter, u8 background, u8 shadow);
// Item texts only; the cursor and the erase rectangle keep the template's.
ListMenu *ListMenu_SetAltTextColors(ListMenu *menu, u8 letter, u8 background, u8 shadow);
// A template, if given, replaces the menu's; then the position is set and
// key Up or Down moves one step. Always MENU_NOTHING_CHOSEN.
intptr_t ListMenu_ResetPosition(ListMenu *menu, const ListMenuTemplate *menuTemplate, u16 scrollOffset,
    u16 cursorRow, u16 redraw, u16 key, u16 *outScrollOffset, u16 *outCursorRow);
void ListMenu_GetCurrentIndex(const ListMenu *menu, u16 *index);
void ListMenu_GetScrollAndCursor(const ListMenu *menu, u16 *scrollOffset, u16 *cursorRow);
u8 ListMenu_GetLastAction(const ListMenu *menu);
// MENU_NOTHING_CHOSEN for an index past the item count.
intptr_t ListMenu_GetItemValue(const ListMenu *menu, u16 index);
// Template fields (never the alternative settings); LIST_MENU_NO_ATTRIBUTE
// for id 4 and ids above 19.
intptr_t ListMenu_GetAttribute(const ListMenu *menu, u8 attribute);
void ListMenu_SetItems(ListMenu *menu, StringList *items);
// 1 when a redraw was asked for and nothing moved, else 0.
u8 ListMenu_Move(ListMenu *menu, u8 redraw, u8 steps, u8 down);
