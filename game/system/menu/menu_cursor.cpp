/*
 * Makes and draws a cursor that is one glyph in a heap string plus a colour word. Drawing uses the
 * colours held at that moment, so a recolour shows only at the next draw. The arrow bitmap needs
 * no cursor object, and its draw call asks for no pixel load after the blit.
 */
#include "game/system/menu/menu_cursor.h"

#include "game/graphics/bg/window.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"

namespace {

constexpr u32 kGlyphCapacity = 4;
// Packs to 0x0001020F.
constexpr u32 kDefaultColors = MenuCursor_PackColors(1, 2, 15);

// A right-pointing triangle in colour 1 with a colour-2 edge on colour 15.
constexpr u8 kArrowBitmap[MENU_CURSOR_HEIGHT][MENU_CURSOR_WIDTH / 2] = {
    { 0xFF, 0xFF, 0xFF, 0x00 },
    { 0xFF, 0xFF, 0xFF, 0x00 },
    { 0x21, 0xFF, 0xFF, 0x00 },
    { 0x11, 0xF2, 0xFF, 0x00 },
    { 0x11, 0x21, 0xFF, 0x00 },
    { 0x11, 0x11, 0xF2, 0x00 },
    { 0x11, 0x11, 0x21, 0x00 },
    { 0x11, 0x11, 0x22, 0x00 },
    { 0x11, 0x21, 0xF2, 0x00 },
    { 0x11, 0x22, 0xFF, 0x00 },
    { 0x21, 0xF2, 0xFF, 0x00 },
    { 0x22, 0xFF, 0xFF, 0x00 },
    {},
    {},
    {},
    {},
};

} // namespace

MenuCursor *MenuCursor_New(u32 heapId)
{
    auto *cursor = static_cast<MenuCursor *>(Heap_AllocFromHead(heapId, sizeof(MenuCursor)));
    if (cursor == nullptr) {
        return nullptr;
    }
    cursor->colors = kDefaultColors;
    // A failed string does not fail the cursor: it is returned with a null glyph, which the free
    // and draw calls both check for.
    cursor->glyph = String_New(kGlyphCapacity, heapId);
    if (cursor->glyph != nullptr) {
        String_AppendChar(cursor->glyph, MENU_CURSOR_GLYPH);
    }
    return cursor;
}

void MenuCursor_Free(MenuCursor *cursor)
{
    if (cursor == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // The string goes first, because its pointer is read from the cursor block.
    if (cursor->glyph != nullptr) {
        String_Free(cursor->glyph);
    }
    Heap_Free(cursor);
}

void MenuCursor_SetColors(MenuCursor *cursor, u32 colors)
{
    if (cursor == nullptr) {
        Debug_AssertFailed();
        return;
    }
    cursor->colors = colors;
}

void MenuCursor_Draw(const MenuCursor *cursor, Window *window, u32 x, u32 y)
{
    // Null is skipped quietly here, without the failed check that the free and recolour calls
    // make.
    if (cursor == nullptr || cursor->glyph == nullptr) {
        return;
    }
    TextPrinter_AddWithColors(window, 0, cursor->glyph, x, y, TEXT_PRINTER_INSTANT_NO_COPY, cursor->colors, nullptr);
    Window_LoadPixels(window);
}

void MenuCursor_DrawArrowBitmap(Window *window, u32 x, u32 y)
{
    Window_BlitBitmapRect(window, kArrowBitmap, 0, 0, MENU_CURSOR_WIDTH, MENU_CURSOR_HEIGHT, static_cast<u16>(x),
        static_cast<u16>(y), MENU_CURSOR_WIDTH, MENU_CURSOR_HEIGHT);
}
