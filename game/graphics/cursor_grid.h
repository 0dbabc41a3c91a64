#pragma once
// Cursor grids: tables of cursor positions in which each entry names its
// neighbour above, below, left and right. Stateless.
#include "zul/types.h"

struct CursorGridEntry {
    u8 x;  // where the cursor is drawn
    u8 y;
    u8 a;  // the screen's second pair
    u8 b;
    u8 up;
    u8 down;
    u8 left;
    u8 right;
};
static_assert(sizeof(CursorGridEntry) == 8);

enum CursorGridDirection : u32 {
    CURSOR_GRID_UP = 0,
    CURSOR_GRID_DOWN = 1,
    CURSOR_GRID_LEFT = 2,
    CURSOR_GRID_RIGHT = 3,
};

void CursorGrid_GetPosition(const CursorGridEntry *entry, u8 *x, u8 *y);
void CursorGrid_GetSecondPair(const CursorGridEntry *entry, u8 *a, u8 *b);
// The neighbour in the direction (any other direction keeps the index);
// the new entry's pairs go to the outputs that are not null.
u8 CursorGrid_Move(const CursorGridEntry *table, u8 *x, u8 *y, u8 *a, u8 *b, u8 index, u32 direction);
