/*
 * Wraps a ListMenu so that one item can be picked up and set down after another, and adds cursor
 * sounds. Each input call reads the list's position first, then goes one of three ways: it
 * finishes a move, starts one, or hands the input to the wrapped list. A move is remembered as the
 * scroll and row where it began, and the drop reports it through onMove before building a fresh
 * item array. Without a move callback, or with fewer than two items, the move state stays unused
 * and input goes straight to the list.
 */
#include "game/underground/movable_list_menu.h"

#include "game/sound/sound.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/menu/menu_cursor.h"
#include "game/system/menu/string_list.h"

#include <cstring>

struct MovableListMenu {
    MovableListMoveFn onMove;
    void *userData;
    // The menu's own array, replaced on every completed move; null for a plain list. Its strings
    // belong to the caller.
    StringList *items;
    ListMenu *list;
    MenuCursor *marker;
    // Where the picked-up item sits, as scroll plus row; meaningful only while moving is set.
    u16 originScroll;
    u16 originRow;
    // The cursor position DrawMarker last dealt with, so that an unchanged position costs no
    // redraw.
    u16 drawnScroll;
    u16 drawnRow;
    u8 moving;
    u8 heapId;
    MovableListPlacedFn isPlaced;
    // Includes the closing entry, so the last movable index is count - 2.
    u16 count;
    u16 currentIndex;
};

namespace {

constexpr u32 kSoundCursor = 1500;
constexpr u32 kMarkerLetter = 8;
constexpr u32 kMarkerShadow = 9;
constexpr u32 kMarkerBackground = 15;

u16 CurrentIndex(const ListMenu *list)
{
    u16 index = 0;
    ListMenu_GetCurrentIndex(list, &index);
    return index;
}

// Marks the picked-up item's row while the cursor is elsewhere. The new position is recorded even
// when that row is scrolled out of view, so the check is not repeated until the cursor moves
// again.
void DrawMarker(MovableListMenu *menu, u16 scroll, u16 row)
{
    if (scroll == menu->drawnScroll && row == menu->drawnRow) {
        return;
    }
    menu->drawnScroll = scroll;
    menu->drawnRow = row;
    const u32 origin = menu->originScroll + menu->originRow;
    const u32 rows = static_cast<u32>(ListMenu_GetAttribute(menu->list, LIST_MENU_ATTRIBUTE_ROWS_SHOWN));
    // Only a row inside the window: past it the marker would land below.
    if (origin < scroll || origin >= scroll + rows) {
        return;
    }
    auto *window = reinterpret_cast<Window *>(ListMenu_GetAttribute(menu->list, LIST_MENU_ATTRIBUTE_WINDOW));
    const u32 x = static_cast<u32>(ListMenu_GetAttribute(menu->list, LIST_MENU_ATTRIBUTE_CURSOR_X));
    const u32 top = static_cast<u32>(ListMenu_GetAttribute(menu->list, LIST_MENU_ATTRIBUTE_TOP_Y));
    const u32 height = static_cast<u32>(ListMenu_GetAttribute(menu->list, LIST_MENU_ATTRIBUTE_ROW_HEIGHT));
    if (window != nullptr) {
        // With origin 6, scroll 4 and rows 16 high, the marker is drawn 32 below the top.
        MenuCursor_Draw(menu->marker, window, x, top + (origin - scroll) * height);
    }
}

// Item from goes right after item to; the values are renumbered.
void ApplyMove(MovableListMenu *menu, u32 from, u32 to)
{
    const u32 n = menu->count;
    menu->onMove(menu->userData, from, to);
    StringList *moved = StringList_New(n, menu->heapId);
    if (moved == nullptr) {
        return;
    }
    // With n = 5, from = 1 and to = 3 the new order is 0, 2, 3, 1, 4; with from = 3 and to = 0 it
    // is 0, 3, 1, 2, 4.
    for (u32 i = 0; i < n; i++) {
        if (i != from) {
            StringList_AddEntry(moved, &menu->items[i]);
        }
        if (i == to) {
            StringList_AddEntry(moved, &menu->items[from]);
        }
    }
    // Stops before the closing entry. isPlaced is asked after onMove has run, with indices in the
    // new order: an item at index 3 gets 6 if placed, 7 if not.
    for (u32 i = 0; i + 1 < n; i++) {
        if (menu->isPlaced != nullptr) {
            moved[i].value = static_cast<intptr_t>(2 * i + (menu->isPlaced(menu->userData, i) != 0 ? 0 : 1));
        } else {
            moved[i].value = static_cast<intptr_t>(i);
        }
    }
    if (menu->isPlaced != nullptr) {
        moved[n - 1].value = static_cast<intptr_t>(2 * (n - 1) + 1);
    }
    // The strings are shared with the caller's list: only the array goes.
    Heap_Free(menu->items);
    menu->items = moved;
    ListMenu_SetItems(menu->list, moved);
    ListMenu_Redraw(menu->list);
}

// Sets handled to false when neither A nor Select is pressed, so the caller passes the keys on to
// the list and the cursor can still travel during a move.
intptr_t ProcessMoving(MovableListMenu *menu, u16 scroll, u16 row, u32 keys, bool *handled)
{
    DrawMarker(menu, scroll, row);
    if ((keys & (INPUT_KEY_A | INPUT_KEY_SELECT)) == 0) {
        *handled = false;
        return MENU_NOTHING_CHOSEN;
    }
    *handled = true;
    Sound_PlayEffect(kSoundCursor);
    const u32 target = scroll + row;
    const u32 origin = menu->originScroll + menu->originRow;
    // Dropping on the closing entry or on the item itself is refused, but the key is still
    // consumed and the move goes on. With count 5, targets 0 to 3 pass the first test and 4 does
    // not.
    if (target + 1 >= menu->count || target == origin) {
        return MENU_NOTHING_CHOSEN;
    }
    menu->moving = 0;
    ApplyMove(menu, origin, target);
    return MENU_NOTHING_CHOSEN;
}

} // namespace

MovableListMenu *MovableListMenu_New(const ListMenuTemplate *menuTemplate, u16 scroll, u16 cursor, u32 heapId,
    MovableListMoveFn onMove, void *userData, MovableListPlacedFn isPlaced)
{
    if (menuTemplate == nullptr) {
        return nullptr;
    }
    auto *menu = static_cast<MovableListMenu *>(Heap_AllocFromHead(heapId, sizeof(MovableListMenu)));
    if (menu == nullptr) {
        return nullptr;
    }
    // The zeroed fields let MovableListMenu_Free take a half-built menu, and leave onMove null for
    // a plain list.
    std::memset(menu, 0, sizeof *menu);
    menu->heapId = static_cast<u8>(heapId);
    menu->count = menuTemplate->itemCount;
    ListMenuTemplate own = *menuTemplate;
    // Moving needs at least one item besides the closing entry.
    if (onMove != nullptr && menuTemplate->items != nullptr && menu->count >= 2) {
        // Stored only in this branch, so a non-null onMove in a finished menu means that marker
        // and items exist too.
        menu->onMove = onMove;
        menu->userData = userData;
        menu->isPlaced = isPlaced;
        menu->marker = MenuCursor_New(heapId);
        menu->items = StringList_New(menu->count, heapId);
        if (menu->marker == nullptr || menu->items == nullptr) {
            MovableListMenu_Free(menu, nullptr, nullptr);
            return nullptr;
        }
        MenuCursor_SetColors(menu->marker, MenuCursor_PackColors(kMarkerLetter, kMarkerShadow, kMarkerBackground));
        for (u32 i = 0; i < menu->count; i++) {
            StringList_AddEntry(menu->items, &menuTemplate->items[i]);
        }
        // Only the local template is redirected to the copied array; the caller's template is
        // untouched.
        own.items = menu->items;
    }
    // Starts at the opening position, so the first input call plays no sound unless the cursor
    // really moves.
    menu->currentIndex = static_cast<u16>(scroll + cursor);
    menu->list = ListMenu_New(&own, scroll, cursor, static_cast<u8>(heapId));
    if (menu->list == nullptr) {
        MovableListMenu_Free(menu, nullptr, nullptr);
        return nullptr;
    }
    return menu;
}

intptr_t MovableListMenu_ProcessInput(MovableListMenu *menu)
{
    if (menu == nullptr || menu->list == nullptr) {
        return MENU_CANCELLED;
    }
    u16 scroll = 0;
    u16 row = 0;
    ListMenu_GetScrollAndCursor(menu->list, &scroll, &row);
    const u32 keys = Input_NewKeys();
    // Must come before ListMenu_ProcessInput: A during a move drops the item, and the list would
    // otherwise take it as a choice.
    if (menu->onMove != nullptr) {
        if (menu->moving != 0) {
            bool handled = false;
            const intptr_t result = ProcessMoving(menu, scroll, row, keys, &handled);
            if (handled) {
                return result;
            }
        } else if ((keys & INPUT_KEY_SELECT) != 0) {
            Sound_PlayEffect(kSoundCursor);
            if (scroll + row + 1u >= menu->count) {
                return MENU_NOTHING_CHOSEN;
            }
            // The list's cursor covers the item until the cursor moves on.
            menu->originScroll = menu->drawnScroll = scroll;
            menu->originRow = menu->drawnRow = row;
            menu->moving = 1;
            return MENU_NOTHING_CHOSEN;
        }
    }
    const intptr_t result = ListMenu_ProcessInput(menu->list);
    const u16 index = CurrentIndex(menu->list);
    if (index != menu->currentIndex) {
        menu->currentIndex = index;
        Sound_PlayEffect(kSoundCursor);
    }
    // Any final result, cancelling included, also ends a move in progress without calling onMove.
    if (result != MENU_NOTHING_CHOSEN) {
        menu->moving = 0;
        Sound_PlayEffect(kSoundCursor);
    }
    return result;
}

intptr_t MovableListMenu_GetItemValue(const MovableListMenu *menu, u32 index)
{
    if (menu == nullptr || menu->list == nullptr || index >= menu->count) {
        return MENU_NOTHING_CHOSEN;
    }
    return ListMenu_GetItemValue(menu->list, static_cast<u16>(index));
}

const String *MovableListMenu_GetItemText(const MovableListMenu *menu, u32 index)
{
    if (menu == nullptr || menu->list == nullptr || index >= menu->count || menu->list->menuTemplate.items == nullptr) {
        return nullptr;
    }
    return menu->list->menuTemplate.items[index].text;
}

u32 MovableListMenu_IsMoving(const MovableListMenu *menu)
{
    return menu != nullptr && menu->moving != 0 ? 1 : 0;
}

void MovableListMenu_GetScrollAndCursor(const MovableListMenu *menu, u16 *scroll, u16 *cursor)
{
    u16 s = 0;
    u16 c = 0;
    if (menu != nullptr && menu->list != nullptr) {
        ListMenu_GetScrollAndCursor(menu->list, &s, &c);
    }
    if (scroll != nullptr) {
        *scroll = s;
    }
    if (cursor != nullptr) {
        *cursor = c;
    }
}

// Also the cleanup for a failed MovableListMenu_New, hence the check on each part. The list goes
// before the item array it uses. Without a list, scroll and cursor are left unwritten.
void MovableListMenu_Free(MovableListMenu *menu, u16 *scroll, u16 *cursor)
{
    if (menu == nullptr) {
        return;
    }
    if (menu->list != nullptr) {
        ListMenu_Free(menu->list, scroll, cursor);
    }
    if (menu->marker != nullptr) {
        MenuCursor_Free(menu->marker);
    }
    if (menu->items != nullptr) {
        Heap_Free(menu->items);
    }
    Heap_Free(menu);
}
