#pragma once
// The cursor glyph that both menu kinds draw beside the chosen item, and a
// built-in 8 x 16 arrow bitmap that screens copy into windows as a cursor.
#include "zul/types.h"

struct String;
struct Window;

inline constexpr u16 MENU_CURSOR_GLYPH = 0x011F;
inline constexpr u32 MENU_CURSOR_WIDTH = 8;
inline constexpr u32 MENU_CURSOR_HEIGHT = 16;

// Letter << 16 | shadow << 8 | background.
constexpr u32 MenuCursor_PackColors(u32 letter, u32 shadow, u32 background)
{
    return (letter & 0xFF) << 16 | (shadow & 0xFF) << 8 | (background & 0xFF);
}

struct MenuCursor {
    u32 colors;
    String *glyph;  // null when it could not be had: nothing is drawn
};

// Letter 1, shadow 2, background 15. Null when the heap has no room.
MenuCursor *MenuCursor_New(u32 heapId);
void MenuCursor_Free(MenuCursor *cursor);
void MenuCursor_SetColors(MenuCursor *cursor, u32 colors);
// Prints the glyph in font 0 at once and loads the window's pixels into
// character memory.
void MenuCursor_Draw(const MenuCursor *cursor, Window *window, u32 x, u32 y);
// Colour 0 pixels of the arrow are left as they were.
void MenuCursor_DrawArrowBitmap(Window *window, u32 x, u32 y);
