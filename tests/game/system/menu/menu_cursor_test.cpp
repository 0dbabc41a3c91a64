/*
 * Checks the cursor object and the arrow bitmap by drawing into the fixture's window and reading
 * pixels back. The window is filled with a known colour before drawing, so untouched pixels can be
 * told from drawn ones.
 */
#include "game/system/menu/menu_cursor.h"

#include "support/assert_counter.h"
#include "support/menu_screen.h"

#include <gtest/gtest.h>

namespace {

struct MenuCursorTest : test::MenuScreen {};

TEST_F(MenuCursorTest, NullCursorsAreRefused)
{
    // Each of the two calls must assert once and return without touching the null cursor.
    test::AssertCounter asserts;
    MenuCursor_Free(nullptr);
    MenuCursor_SetColors(nullptr, 0);
    EXPECT_EQ(asserts.count(), 2);
}

TEST_F(MenuCursorTest, TheArrowBitmapIsATriangleOverTheWindow)
{
    Window_FillColor(&window, 7);
    MenuCursor_DrawArrowBitmap(&window, 16, 8);
    // Positions count from the arrow's corner: at(5, 6) reads window pixel 21, 14.
    auto at = [&](u32 x, u32 y) { return Pixel(16 + x, 8 + y); };
    EXPECT_EQ(at(0, 0), 15);
    EXPECT_EQ(at(0, 2), 1);
    EXPECT_EQ(at(1, 2), 2);
    EXPECT_EQ(at(5, 6), 2);
    EXPECT_EQ(at(4, 6), 1);
    // Colour 0 leaves the window as it was.
    EXPECT_EQ(at(6, 6), 7);
    EXPECT_EQ(at(0, 12), 7);
    EXPECT_EQ(at(8, 0), 7);
}

TEST_F(MenuCursorTest, TheMenuCursorPrintsItsGlyphInItsColours)
{
    MenuCursor *cursor = MenuCursor_New(kHeap);
    ASSERT_NE(cursor, nullptr);
    // A new cursor already has usable colours, so SetColors is optional.
    EXPECT_EQ(cursor->colors, MenuCursor_PackColors(1, 2, 15));
    Window_FillColor(&window, 15);
    MenuCursor_SetColors(cursor, MenuCursor_PackColors(4, 2, 15));
    MenuCursor_Draw(cursor, &window, 8, 16);
    EXPECT_TRUE(CursorAt(8, 16, 4));
    EXPECT_EQ(Pixel(8, 16 + 2), 15);
    MenuCursor_Free(cursor);
}

} // namespace
