/*
 * Looks up cursor positions in a caller's table and steps between neighbouring entries. The caller
 * keeps the returned index for its next move.
 */
#include "game/graphics/cursor_grid.h"

void CursorGrid_GetPosition(const CursorGridEntry *entry, u8 *x, u8 *y)
{
    *x = entry->x;
    *y = entry->y;
}

void CursorGrid_GetSecondPair(const CursorGridEntry *entry, u8 *a, u8 *b)
{
    *a = entry->a;
    *b = entry->b;
}

u8 CursorGrid_Move(const CursorGridEntry *table, u8 *x, u8 *y, u8 *a, u8 *b, u8 index, u32 direction)
{
    // Indices are not checked, so a table must name only its own entries as neighbours.
    const CursorGridEntry &from = table[index];
    const u8 neighbours[4] = { from.up, from.down, from.left, from.right };
    u8 next = direction < 4 ? neighbours[direction] : index;
    const CursorGridEntry &to = table[next];
    if (x != nullptr) {
        *x = to.x;
    }
    if (y != nullptr) {
        *y = to.y;
    }
    if (a != nullptr) {
        *a = to.a;
    }
    if (b != nullptr) {
        *b = to.b;
    }
    return next;
}
