#pragma once
// The underground's item lists: a list menu whose items the player picks
// up with Select and drops after another item (A or Select), with the
// cursor sound. The last item (the closing entry) never moves and is never
// a drop target; B while moving cancels the whole list. Without a move
// callback it is a plain list menu with sounds.
//
// The goods list re-encodes each value after a move: 2i for goods placed
// in the base, 2i + 1 for the others and for the closing entry. Whether
// goods i is placed is the caller's answer (isPlaced, null: values become
// the item index and the closing entry keeps its value).
//
// Sources: movable_list_menu.cpp.
#include "game/system/menu/list_menu.h"
#include "zul/types.h"

#include <cstdint>

struct MovableListMenu;

// Called before the list is rebuilt, with the item's old index and the
// index of the item it was dropped after.
using MovableListMoveFn = void (*)(void *userData, u32 from, u32 to);
using MovableListPlacedFn = u32 (*)(void *userData, u32 index);

// Null when the heap has no room. With a move callback the menu keeps its
// own copy of the template's items (sharing their strings).
MovableListMenu *MovableListMenu_New(const ListMenuTemplate *menuTemplate, u16 scroll, u16 cursor, u32 heapId,
    MovableListMoveFn onMove, void *userData, MovableListPlacedFn isPlaced);
// The chosen value, MENU_NOTHING_CHOSEN, or MENU_CANCELLED.
intptr_t MovableListMenu_ProcessInput(MovableListMenu *menu);
// The value of item index in the current order (MENU_NOTHING_CHOSEN past
// the end).
intptr_t MovableListMenu_GetItemValue(const MovableListMenu *menu, u32 index);
const String *MovableListMenu_GetItemText(const MovableListMenu *menu, u32 index);
u32 MovableListMenu_IsMoving(const MovableListMenu *menu);
// Where the list stands (0, 0 for a null menu); either pointer may be null.
void MovableListMenu_GetScrollAndCursor(const MovableListMenu *menu, u16 *scroll, u16 *cursor);
// The position out pointers may be null.
void MovableListMenu_Free(MovableListMenu *menu, u16 *scroll, u16 *cursor);
