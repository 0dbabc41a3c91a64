/*
 * Checks the scrolling list menu by pressing buttons and comparing its position, its callbacks and
 * the drawn pixels with expected values. A position is a pair: the entry at the top of the window
 * and the cursor's row below it, and their sum is the index of the entry under the cursor. The
 * tests build a list, fill in a template that points at it and open the menu at a given pair. The
 * callbacks record into two shared vectors, which SetUp empties before each test. Several tests
 * also compare the picture built up by single moves with a full redraw.
 */
#include "game/system/menu/list_menu.h"

#include "support/assert_counter.h"
#include "support/menu_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The three x positions differ, so a header printed at the item position, or an attribute read
// from the wrong field, gives a different number.
constexpr u8 kCursorX = 1;
constexpr u8 kHeaderX = 2;
constexpr u8 kItemX = 8;
constexpr u32 kRowHeight = 16;

using Position = std::pair<u16, u16>;

// A braced pair cannot be written inside a gtest macro, because the preprocessor splits the
// arguments at its comma; this call can.
Position At(u16 scroll, u16 row)
{
    return { scroll, row };
}

// The flag holds onCreate for a cursor call and the y position in pixels for a print call.
struct CallbackCall {
    intptr_t value;
    u8 flag;
};

// The template takes plain function pointers, which cannot capture the fixture, so the records
// live outside it.
std::vector<CallbackCall> sCursorCalls;
std::vector<CallbackCall> sPrintCalls;

void RecordCursor(ListMenu *, intptr_t value, u8 onCreate)
{
    sCursorCalls.push_back({ value, onCreate });
}

void RecordPrint(ListMenu *, intptr_t value, u8 y)
{
    sPrintCalls.push_back({ value, y });
}

struct ListMenuTest : test::MenuScreen {
    StringList *list = nullptr;
    ListMenu *menu = nullptr;

    void SetUp() override
    {
        MenuScreen::SetUp();
        sCursorCalls.clear();
        sPrintCalls.clear();
    }

    void TearDown() override
    {
        // A test that frees the menu must set it to null, or this frees it again. Null is accepted
        // for the menu and for both outputs.
        ListMenu_Free(menu, nullptr, nullptr);
        StringList_Free(list);
        MenuScreen::TearDown();
    }

    // Entry i reads i % 10 + 1 letters and has the value 100 + i, or the
    // header value where asked.
    void MakeItems(u32 count, const std::vector<u32> &headers = {})
    {
        list = StringList_New(count, kHeap);
        for (u32 i = 0; i < count; i++) {
            bool header = std::find(headers.begin(), headers.end(), i) != headers.end();
            // The letter count identifies an entry on screen: up to seven rows are visible and the
            // counts repeat only every ten entries, so 1 and 11 both read two letters but are
            // never shown together.
            StringList_AddString(list, Letters(i % 10 + 1), header ? STRING_LIST_HEADER : 100 + i);
        }
    }

    // The item count is passed on its own and may differ from the list's length, as in
    // ResetPositionReseatsAndMovesOneStepForUpOrDown. Fields not set here are zero: no print
    // callback, no extra spacing and a visible cursor.
    ListMenuTemplate Template(u16 count, u16 rows = 7) const
    {
        ListMenuTemplate t {};
        t.items = list;
        t.cursorCallback = RecordCursor;
        t.window = const_cast<Window *>(&window);
        t.itemCount = count;
        t.rowsShown = rows;
        t.headerX = kHeaderX;
        t.itemX = kItemX;
        t.cursorX = kCursorX;
        t.topY = 0;
        t.letterColor = 1;
        t.backgroundColor = 15;
        t.shadowColor = 2;
        t.pageMode = LIST_MENU_PAGE_LEFT_RIGHT;
        return t;
    }

    void Open(const ListMenuTemplate &t, u16 scroll = 0, u16 row = 0)
    {
        menu = ListMenu_New(&t, scroll, row, kHeap);
        ASSERT_NE(menu, nullptr);
    }

    intptr_t Input(const std::vector<SimButton> &buttons)
    {
        return Press(buttons, [&] { return ListMenu_ProcessInput(menu); });
    }

    Position Where() const
    {
        // Starting values that no test expects, so an output left unwritten cannot pass for a
        // position.
        u16 scroll = 0xFFFF;
        u16 row = 0xFFFF;
        ListMenu_GetScrollAndCursor(menu, &scroll, &row);
        return { scroll, row };
    }

    // The rows the cursor is drawn on.
    std::vector<u32> CursorRows() const
    {
        std::vector<u32> rows;
        // The row count is read from the menu's own template, since creation may have lowered it.
        // The step of 16 pixels holds only without extra row spacing.
        for (u32 r = 0; r < menu->menuTemplate.rowsShown; r++) {
            if (CursorAt(kCursorX, r * kRowHeight)) {
                rows.push_back(r);
            }
        }
        return rows;
    }

    // What was drawn step by step must be what a full redraw gives.
    void ExpectSameAsRedraw(const char *where)
    {
        // The copy must be taken before the redraw, which paints over the same window. Afterwards
        // the window holds the redrawn picture, so each later step is checked from a full drawing
        // and errors do not add up.
        std::vector<u8> drawn = Pixels();
        ListMenu_Redraw(menu);
        EXPECT_EQ(drawn, Pixels()) << where;
    }
};

// Seven rows are asked for but there are three entries, so creation lowers the rows to three. The
// cursor callback runs once with its creation flag set, for entry 0 + 1, and the print callback
// runs for each visible row from the top down, the last one at y 32.
TEST_F(ListMenuTest, CreationClampsTheRowsAndDrawsTheVisibleItemsAndCursor)
{
    MakeItems(3);
    ListMenuTemplate t = Template(3);
    t.printCallback = RecordPrint;
    Open(t, 0, 1);
    EXPECT_EQ(ListMenu_GetAttribute(menu, LIST_MENU_ATTRIBUTE_ROWS_SHOWN), 3);
    for (u32 r = 0; r < 3; r++) {
        EXPECT_EQ(LettersAt(kItemX, r * kRowHeight), r + 1) << r;
    }
    EXPECT_EQ(LettersAt(kItemX, 3 * kRowHeight), 0u);
    EXPECT_EQ(CursorRows(), std::vector<u32>({ 1 }));
    ASSERT_EQ(sCursorCalls.size(), 1u);
    EXPECT_EQ(sCursorCalls[0].value, 101);
    EXPECT_EQ(sCursorCalls[0].flag, 1);
    ASSERT_EQ(sPrintCalls.size(), 3u);
    EXPECT_EQ(sPrintCalls[2].value, 102);
    EXPECT_EQ(sPrintCalls[2].flag, 2 * kRowHeight);
}

// With 12 entries and 7 rows the scroll can go no further than 12 - 7 = 5. Going down, the cursor
// rests on row 4 while the list scrolls and moves on only at the end; going up, it rests on row 2
// until the scroll is back at 0.
TEST_F(ListMenuTest, DownMovesToTheMiddleRowThenScrollsThenRunsToTheLastRow)
{
    MakeItems(12);
    Open(Template(12));
    const std::vector<Position> down = { { 0, 1 }, { 0, 2 }, { 0, 3 }, { 0, 4 }, { 1, 4 }, { 2, 4 },
        { 3, 4 }, { 4, 4 }, { 5, 4 }, { 5, 5 }, { 5, 6 } };
    for (size_t i = 0; i < down.size(); i++) {
        EXPECT_EQ(Input({ SIM_BUTTON_DOWN }), MENU_NOTHING_CHOSEN);
        EXPECT_EQ(Where(), down[i]) << "press " << i;
        EXPECT_EQ(ListMenu_GetLastAction(menu), LIST_MENU_ACTION_DOWN);
        EXPECT_EQ(CursorRows(), std::vector<u32>({ down[i].second })) << i;
        // The entry's value follows from the pair: at scroll 3, row 4 it is 100 + 7.
        EXPECT_EQ(sCursorCalls.back().value, 100 + down[i].first + down[i].second);
        ExpectSameAsRedraw("down");
    }
    EXPECT_EQ(LettersAt(kItemX, 6 * kRowHeight), 2u);  // entry 11

    // The last row of the last page: nothing moves or is drawn.
    std::vector<u8> before = Pixels();
    // A refused press must not run the cursor callback either, so the number of calls is kept for
    // comparison.
    size_t calls = sCursorCalls.size();
    EXPECT_EQ(Input({ SIM_BUTTON_DOWN }), MENU_NOTHING_CHOSEN);
    EXPECT_EQ(Where(), At(5, 6));
    EXPECT_EQ(ListMenu_GetLastAction(menu), LIST_MENU_ACTION_NONE);
    EXPECT_EQ(Pixels(), before);
    EXPECT_EQ(sCursorCalls.size(), calls);

    const std::vector<Position> up = { { 5, 5 }, { 5, 4 }, { 5, 3 }, { 5, 2 }, { 4, 2 }, { 3, 2 },
        { 2, 2 }, { 1, 2 }, { 0, 2 }, { 0, 1 }, { 0, 0 } };
    for (size_t i = 0; i < up.size(); i++) {
        Input({ SIM_BUTTON_UP });
        EXPECT_EQ(Where(), up[i]) << "press " << i;
        EXPECT_EQ(ListMenu_GetLastAction(menu), LIST_MENU_ACTION_UP);
        ExpectSameAsRedraw("up");
    }
}

TEST_F(ListMenuTest, UpAtTheTopChangesNothing)
{
    MakeItems(12);
    Open(Template(12));
    std::vector<u8> before = Pixels();
    EXPECT_EQ(Input({ SIM_BUTTON_UP }), MENU_NOTHING_CHOSEN);
    EXPECT_EQ(Where(), At(0, 0));
    EXPECT_EQ(ListMenu_GetLastAction(menu), LIST_MENU_ACTION_NONE);
    // The one call is from the creation of the menu.
    EXPECT_EQ(sCursorCalls.size(), 1u);
    EXPECT_EQ(Pixels(), before);
    // A return of 1 means that nothing moved, the reverse of ChoiceMenu_MoveCursor, where 1
    // reports a move.
    EXPECT_EQ(ListMenu_Move(menu, 1, 1, 0), 1);
    EXPECT_EQ(ListMenu_Move(menu, 0, 1, 0), 0);
}

TEST_F(ListMenuTest, AChoosesTheEntryUnderTheCursorHeadersIncludedAndBCancels)
{
    MakeItems(12, { 3 });
    // Scroll 2, row 0 is entry 2; the header at 3 lies one row below it.
    Open(Template(12), 2, 0);
    EXPECT_EQ(Input({ SIM_BUTTON_A }), 102);
    EXPECT_EQ(Input({ SIM_BUTTON_B }), MENU_CANCELLED);
    EXPECT_EQ(Input({}), MENU_NOTHING_CHOSEN);
    // A cursor put on a header stays there and A gives the header value.
    ListMenu_ResetPosition(menu, nullptr, 2, 1, 0, 0, nullptr, nullptr);
    EXPECT_EQ(Input({ SIM_BUTTON_A }), STRING_LIST_HEADER);
    // A beats B; B beats a move.
    EXPECT_EQ(Input({ SIM_BUTTON_A, SIM_BUTTON_B }), STRING_LIST_HEADER);
    EXPECT_EQ(Input({ SIM_BUTTON_B, SIM_BUTTON_DOWN }), MENU_CANCELLED);
    // The position is the one set above, so the Down pressed together with B was not carried out.
    EXPECT_EQ(Where(), At(2, 1));
}

// The header at entry 1 is stepped over in both directions: down goes from row 0 to row 2 and up
// goes back, and the callback reports only entries where the cursor stops.
TEST_F(ListMenuTest, HeaderRowsArePrintedAtTheirOwnXAndSkippedBothWays)
{
    MakeItems(12, { 1 });
    Open(Template(12));
    EXPECT_EQ(LettersAt(kHeaderX, kRowHeight), 2u);
    EXPECT_EQ(LettersAt(kItemX, 0), 1u);
    Input({ SIM_BUTTON_DOWN });
    EXPECT_EQ(Where(), At(0, 2));
    Input({ SIM_BUTTON_UP });
    EXPECT_EQ(Where(), At(0, 0));
    EXPECT_EQ(sCursorCalls.back().value, 100);
}

TEST_F(ListMenuTest, AHeaderScrollingUnderTheCursorTakesAFurtherStep)
{
    MakeItems(12, { 5 });
    // The cursor is on the row where going down scrolls. One step would bring the header, entry 5,
    // under it, so the list scrolls twice and stops on entry 2 + 4 = 6.
    Open(Template(12), 0, 4);
    Input({ SIM_BUTTON_DOWN });
    EXPECT_EQ(Where(), At(2, 4));
    EXPECT_EQ(sCursorCalls.back().value, 106);
    ExpectSameAsRedraw("two rows down");
    // Up passes the header now in row 3 and stops on row 2.
    Input({ SIM_BUTTON_UP });
    EXPECT_EQ(Where(), At(2, 2));
}

// Entries 0 and 1 are headers and the scroll is already 0, so there is no entry above for the
// cursor to stop on. It must stay on row 2 instead of ending on a header.
TEST_F(ListMenuTest, OnlyHeadersAboveOnTheFirstPageMeansNoMove)
{
    MakeItems(12, { 0, 1 });
    Open(Template(12), 0, 2);
    EXPECT_EQ(ListMenu_Move(menu, 1, 1, 0), 1);
    EXPECT_EQ(Where(), At(0, 2));
}

// A page is as many steps as there are rows, here 7. From entry 3 + 4 = 7, a page down reaches
// entry 14 at scroll 10, row 4, and a page up reaches entry 0. When both page keys are down, the
// one for page up wins.
TEST_F(ListMenuTest, PageKeysFollowThePageMode)
{
    struct Case {
        u8 mode;
        std::vector<SimButton> keys;
        Position position;
        u8 action;
    };
    // Every case starts at scroll 3, row 4 of 20 entries.
    const Case cases[] = {
        { LIST_MENU_PAGE_NONE, { SIM_BUTTON_RIGHT }, { 3, 4 }, LIST_MENU_ACTION_NONE },
        { LIST_MENU_PAGE_NONE, { SIM_BUTTON_R }, { 3, 4 }, LIST_MENU_ACTION_NONE },
        { LIST_MENU_PAGE_LEFT_RIGHT, { SIM_BUTTON_RIGHT }, { 10, 4 }, LIST_MENU_ACTION_PAGE_DOWN },
        { LIST_MENU_PAGE_LEFT_RIGHT, { SIM_BUTTON_LEFT }, { 0, 0 }, LIST_MENU_ACTION_PAGE_UP },
        { LIST_MENU_PAGE_LEFT_RIGHT, { SIM_BUTTON_LEFT, SIM_BUTTON_RIGHT }, { 0, 0 }, LIST_MENU_ACTION_PAGE_UP },
        { LIST_MENU_PAGE_LEFT_RIGHT, { SIM_BUTTON_R }, { 3, 4 }, LIST_MENU_ACTION_NONE },
        { LIST_MENU_PAGE_L_R, { SIM_BUTTON_R }, { 10, 4 }, LIST_MENU_ACTION_PAGE_DOWN },
        { LIST_MENU_PAGE_L_R, { SIM_BUTTON_L, SIM_BUTTON_R }, { 0, 0 }, LIST_MENU_ACTION_PAGE_UP },
        { LIST_MENU_PAGE_L_R, { SIM_BUTTON_LEFT }, { 3, 4 }, LIST_MENU_ACTION_NONE },
    };
    MakeItems(20);
    for (const Case &c : cases) {
        ListMenuTemplate t = Template(20);
        t.pageMode = c.mode;
        Open(t, 3, 4);
        EXPECT_EQ(Input(c.keys), MENU_NOTHING_CHOSEN);
        EXPECT_EQ(Where(), c.position) << int(c.mode) << " " << c.keys.size();
        EXPECT_EQ(ListMenu_GetLastAction(menu), c.action) << int(c.mode);
        ExpectSameAsRedraw("page");
        // The list is shared by all cases, but the page mode is fixed in the template, so each
        // case needs a new menu.
        ListMenu_Free(menu, nullptr, nullptr);
        menu = nullptr;
    }
}

// Seven steps from entry 7 would lead to 14, past the last entry, 11. The page stops at scroll 5,
// row 6 and still counts as a page down; only the next press, which moves nothing, reports no
// action.
TEST_F(ListMenuTest, APageNearTheEndGoesOnlyAsFarAsTheList)
{
    MakeItems(12);
    Open(Template(12), 3, 4);
    Input({ SIM_BUTTON_RIGHT });
    EXPECT_EQ(Where(), At(5, 6));
    EXPECT_EQ(ListMenu_GetLastAction(menu), LIST_MENU_ACTION_PAGE_DOWN);
    ExpectSameAsRedraw("last page");
    Input({ SIM_BUTTON_RIGHT });
    EXPECT_EQ(ListMenu_GetLastAction(menu), LIST_MENU_ACTION_NONE);
}

TEST_F(ListMenuTest, AHiddenCursorStillMovesScrollsAndCallsBack)
{
    MakeItems(12);
    ListMenuTemplate t = Template(12);
    t.cursorHidden = 1;
    Open(t, 0, 4);
    EXPECT_TRUE(CursorRows().empty());
    Input({ SIM_BUTTON_DOWN });
    EXPECT_EQ(Where(), At(1, 4));
    // Hiding affects the drawing only: the list has scrolled by one, the callback gets entry 1 +
    // 4, and the top row shows entry 1 with its two letters.
    EXPECT_EQ(sCursorCalls.back().value, 105);
    EXPECT_EQ(sCursorCalls.back().flag, 0);
    EXPECT_TRUE(CursorRows().empty());
    EXPECT_EQ(LettersAt(kItemX, 0), 2u);
}

TEST_F(ListMenuTest, AlternativeColoursChangeTheTextOnly)
{
    MakeItems(12);
    Open(Template(12));
    ListMenu_SetAltTextColors(menu, 5, 15, 6);
    // The redraw prints the text again in the alternative colours. The cursor and the template's
    // letter colour must both still be 1.
    ListMenu_Redraw(menu);
    EXPECT_EQ(Pixel(kItemX + 3, 8), 5);
    EXPECT_EQ(Pixel(kItemX + 6, 8), 6);
    EXPECT_TRUE(CursorAt(kCursorX, 0, 1));
    EXPECT_EQ(ListMenu_GetAttribute(menu, LIST_MENU_ATTRIBUTE_LETTER_COLOR), 1);

    // A move erases the old cursor in the template's background.
    ListMenu_SetAltTextColors(menu, 5, 9, 6);
    Input({ SIM_BUTTON_DOWN });
    EXPECT_EQ(Pixel(kCursorX, 8), 15);
    EXPECT_TRUE(CursorAt(kCursorX, kRowHeight, 1));

    // The template colours move the cursor's erase colour too.
    ListMenu_SetTextColors(menu, 3, 4, 2);
    Input({ SIM_BUTTON_DOWN });
    // The cursor went from row 1 to row 2, so the erased pixel is looked for on row 1.
    EXPECT_EQ(Pixel(kCursorX, kRowHeight + 8), 4);
}

TEST_F(ListMenuTest, ResetPositionReseatsAndMovesOneStepForUpOrDown)
{
    MakeItems(12);
    Open(Template(12));
    u16 scroll = 0;
    u16 row = 0;
    // The menu is put at scroll 3, row 4 first and then takes the step. Row 4 is where going down
    // scrolls, so the result is scroll 4 on the same row; going up from the same place moves the
    // row to 3. A key other than up or down only sets the position.
    EXPECT_EQ(ListMenu_ResetPosition(menu, nullptr, 3, 4, 1, INPUT_KEY_DOWN, &scroll, &row), MENU_NOTHING_CHOSEN);
    EXPECT_EQ(scroll, 4);
    EXPECT_EQ(row, 4);
    ListMenu_ResetPosition(menu, nullptr, 3, 4, 1, INPUT_KEY_UP, &scroll, &row);
    EXPECT_EQ(std::make_pair(scroll, row), At(3, 3));
    ListMenu_ResetPosition(menu, nullptr, 2, 5, 0, INPUT_KEY_A, &scroll, &row);
    EXPECT_EQ(std::make_pair(scroll, row), At(2, 5));

    // A new template replaces the fields and is not clamped again.
    ListMenuTemplate t = Template(5, 7);
    t.itemX = 20;
    ListMenu_ResetPosition(menu, &t, 0, 0, 0, 0, nullptr, nullptr);
    EXPECT_EQ(ListMenu_GetAttribute(menu, LIST_MENU_ATTRIBUTE_ITEM_X), 20);
    EXPECT_EQ(ListMenu_GetAttribute(menu, LIST_MENU_ATTRIBUTE_ROWS_SHOWN), 7);
    u16 index = 0;
    ListMenu_ResetPosition(menu, nullptr, 0, 3, 0, INPUT_KEY_DOWN, nullptr, nullptr);
    ListMenu_GetCurrentIndex(menu, &index);
    // From row 3 of the new template's five entries, the step down reaches index 4, the last one.
    // Both outputs may be null.
    EXPECT_EQ(index, 4);
}

// Each value is set apart from its neighbours where possible, and numbers without an attribute
// must give LIST_MENU_NO_ATTRIBUTE. The row height is not a template field of its own but a sum:
// 16 for the font plus 2 for the extra spacing.
TEST_F(ListMenuTest, AttributesReadTheTemplate)
{
    MakeItems(12);
    ListMenuTemplate t = Template(12);
    t.extraRowSpacing = 2;
    t.letterSpacing = 1;
    t.pageMode = LIST_MENU_PAGE_L_R;
    t.font = 0;
    int userData = 0;
    t.userData = &userData;
    Open(t);
    const std::pair<u8, intptr_t> cases[] = {
        { LIST_MENU_ATTRIBUTE_CURSOR_CALLBACK, reinterpret_cast<intptr_t>(RecordCursor) },
        { LIST_MENU_ATTRIBUTE_PRINT_CALLBACK, 0 },
        { LIST_MENU_ATTRIBUTE_ITEM_COUNT, 12 },
        { 4, LIST_MENU_NO_ATTRIBUTE },
        { LIST_MENU_ATTRIBUTE_HEADER_X, kHeaderX },
        { LIST_MENU_ATTRIBUTE_CURSOR_X, kCursorX },
        { LIST_MENU_ATTRIBUTE_ROW_HEIGHT, 18 },
        { LIST_MENU_ATTRIBUTE_BACKGROUND_COLOR, 15 },
        { LIST_MENU_ATTRIBUTE_SHADOW_COLOR, 2 },
        { LIST_MENU_ATTRIBUTE_LETTER_SPACING, 1 },
        { LIST_MENU_ATTRIBUTE_EXTRA_ROW_SPACING, 2 },
        { LIST_MENU_ATTRIBUTE_PAGE_MODE, LIST_MENU_PAGE_L_R },
        { LIST_MENU_ATTRIBUTE_CURSOR_HIDDEN, 0 },
        { LIST_MENU_ATTRIBUTE_WINDOW, reinterpret_cast<intptr_t>(&window) },
        { LIST_MENU_ATTRIBUTE_USER_DATA, reinterpret_cast<intptr_t>(&userData) },
        { 20, LIST_MENU_NO_ATTRIBUTE },
        { 255, LIST_MENU_NO_ATTRIBUTE },
    };
    for (const auto &[id, value] : cases) {
        EXPECT_EQ(ListMenu_GetAttribute(menu, id), value) << int(id);
    }
    // Rows are 18 pixels apart.
    Input({ SIM_BUTTON_DOWN });
    EXPECT_TRUE(CursorAt(kCursorX, 18));
}

TEST_F(ListMenuTest, FreeReportsThePositionAndGivesEveryBlockBack)
{
    MakeItems(12);
    // Counted after the list and before the menu, so the comparison covers the menu alone.
    u32 blocks = Heap_GetBlockCount(kHeap);
    Open(Template(12), 2, 3);
    u16 scroll = 0;
    u16 row = 0;
    ListMenu_Free(menu, &scroll, &row);
    menu = nullptr;
    EXPECT_EQ(std::make_pair(scroll, row), At(2, 3));
    EXPECT_EQ(Heap_GetBlockCount(kHeap), blocks);
}

// Creation takes the position as given: scroll 9, row 6 would be entry 15 of 12. A finds no entry
// and gives nothing, Down does not go further, and row 3, where entry 12 would be, stays blank.
// The last index with a value is 11.
TEST_F(ListMenuTest, APositionPastTheListNeitherScrollsOnNorReadsPastIt)
{
    MakeItems(12);
    Open(Template(12), 9, 6);
    EXPECT_EQ(Input({ SIM_BUTTON_A }), MENU_NOTHING_CHOSEN);
    EXPECT_EQ(Input({ SIM_BUTTON_DOWN }), MENU_NOTHING_CHOSEN);
    EXPECT_EQ(Where(), At(9, 6));
    EXPECT_EQ(ListMenu_GetItemValue(menu, 12), MENU_NOTHING_CHOSEN);
    EXPECT_EQ(ListMenu_GetItemValue(menu, 11), 111);
    EXPECT_EQ(LettersAt(kItemX, 3 * kRowHeight), 0u);
}

TEST_F(ListMenuTest, ANullMenuReadsAsCancelled)
{
    // A null menu is an accepted input here and raises no assert, unlike a null menu cursor.
    test::AssertCounter asserts;
    EXPECT_EQ(ListMenu_ProcessInput(nullptr), MENU_CANCELLED);
    EXPECT_EQ(ListMenu_GetAttribute(nullptr, LIST_MENU_ATTRIBUTE_ITEM_COUNT), LIST_MENU_NO_ATTRIBUTE);
    ListMenu_Free(nullptr, nullptr, nullptr);
    EXPECT_EQ(asserts.count(), 0);
}

} // namespace
