// The underground's item lists: an item picked up with Select lands right
// after the item it is dropped on; the closing entry never moves; B while
// moving cancels; the goods list's values tell placed goods after a move.
#include "game/underground/movable_list_menu.h"

#include "support/menu_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

struct MovableListMenuTest : test::MenuScreen {
    StringList *list = nullptr;
    MovableListMenu *menu = nullptr;
    std::vector<std::pair<u32, u32>> moves;
    std::vector<u32> placed; // goods in the base, by list index after a move

    void TearDown() override
    {
        // The menu goes before the list it was built on, and the base class comes last. The first
        // test also calls this before anything was opened, so both frees get null there.
        MovableListMenu_Free(menu, nullptr, nullptr);
        StringList_Free(list);
        MenuScreen::TearDown();
    }
    // Items A-D are 1-4 letters long; Close is 6 letters.
    void Open(bool movable, bool goods = false)
    {
        list = StringList_New(5, kHeap);
        // Each item's length gives its letter and its value is 100 plus its index, which lets the
        // tests tell an original value from one assigned after a move. The closing entry is set
        // apart by 999.
        for (u32 i = 0; i < 4; i++) {
            StringList_AddString(list, Letters(i + 1), 100 + i);
        }
        StringList_AddString(list, Letters(6), 999);
        ListMenuTemplate t {};
        t.items = list;
        t.window = &window;
        t.itemCount = 5;
        t.rowsShown = 5;
        t.itemX = 8;
        t.cursorX = 1;
        t.letterColor = 1;
        t.backgroundColor = 15;
        t.shadowColor = 2;
        // The move callback is what makes the list movable: with null, Select has no effect. The
        // fixture is passed along because Record and Placed are static and reach its vectors only
        // through that pointer.
        menu = MovableListMenu_New(&t, 0, 0, kHeap, movable ? Record : nullptr, this, goods ? Placed : nullptr);
        ASSERT_NE(menu, nullptr);
    }
    static void Record(void *self, u32 from, u32 to)
    {
        static_cast<MovableListMenuTest *>(self)->moves.push_back({ from, to });
    }
    static u32 Placed(void *self, u32 index)
    {
        const auto &placed = static_cast<MovableListMenuTest *>(self)->placed;
        return std::find(placed.begin(), placed.end(), index) != placed.end() ? 1 : 0;
    }
    intptr_t Input(const std::vector<SimButton> &buttons)
    {
        return Press(buttons, [&] { return MovableListMenu_ProcessInput(menu); });
    }
    void Down(u32 n)
    {
        for (u32 i = 0; i < n; i++) {
            Input({ SIM_BUTTON_DOWN });
        }
    }
    void Up(u32 n)
    {
        for (u32 i = 0; i < n; i++) {
            Input({ SIM_BUTTON_UP });
        }
    }
    // The order as letters A-D and Close.
    std::string Order() const
    {
        std::string order;
        for (u32 i = 0; i < 5; i++) {
            const u32 length = String_GetLength(MovableListMenu_GetItemText(menu, i));
            // Turns lengths back into letters: 1 gives A, 4 gives D, and 6 is the closing entry,
            // shown as a dot.
            order += length == 6 ? '.' : static_cast<char>('A' + length - 1);
        }
        return order;
    }
};

TEST_F(MovableListMenuTest, APickedItemLandsRightAfterTheItemItIsDroppedOn)
{
    struct Case {
        const char *name;
        u32 from;
        u32 to;
        const char *order;
    };
    // Taking A out leaves BCD, and A goes in after C. D dropped on B lands in row 2, yet the
    // callback is told row 1: it gets the row dropped on, not the row where the item ends up.
    const Case cases[] = {
        { "A dropped on C", 0, 2, "BCAD." },
        { "D dropped on B", 3, 1, "ABDC." },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh list. The fixture was already set up once for this test, so it
        // is torn down first and then set up again.
        TearDown();
        MenuScreen::SetUp();
        moves.clear();
        Open(true);
        Down(c.from);
        EXPECT_EQ(Input({ SIM_BUTTON_SELECT }), MENU_NOTHING_CHOSEN);
        EXPECT_EQ(MovableListMenu_IsMoving(menu), 1u);
        c.to > c.from ? Down(c.to - c.from) : Up(c.from - c.to);
        EXPECT_EQ(Input({ SIM_BUTTON_A }), MENU_NOTHING_CHOSEN) << "a drop chooses nothing";
        EXPECT_EQ(MovableListMenu_IsMoving(menu), 0u);
        EXPECT_EQ(Order(), c.order);
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(moves[0], std::make_pair(c.from, c.to));
        for (u32 i = 0; i < 4; i++) {
            // After a move the values are the new row numbers, not the 100 to 103 the items were
            // added with. A caller must not take them for the original values.
            EXPECT_EQ(MovableListMenu_GetItemValue(menu, i), static_cast<intptr_t>(i));
        }
        EXPECT_EQ(MovableListMenu_GetItemValue(menu, 4), 999) << "the closing entry keeps its value";
    }
}

TEST_F(MovableListMenuTest, TheClosingEntryNeverMovesNorTakesAnItem)
{
    Open(true);
    Down(4);
    EXPECT_EQ(Input({ SIM_BUTTON_SELECT }), MENU_NOTHING_CHOSEN);
    EXPECT_EQ(MovableListMenu_IsMoving(menu), 0u) << "Select on Close";
    // Goes from row 4 to row 1, so B is picked up. Three rows down is the closing entry again, and
    // three up is B itself. Neither place accepts the drop, and the move stays open with nothing
    // reported.
    Up(3);
    Input({ SIM_BUTTON_SELECT });
    Down(3);
    EXPECT_EQ(Input({ SIM_BUTTON_A }), MENU_NOTHING_CHOSEN);
    EXPECT_EQ(MovableListMenu_IsMoving(menu), 1u) << "A on Close while moving: still moving";
    Up(3);
    EXPECT_EQ(Input({ SIM_BUTTON_SELECT }), MENU_NOTHING_CHOSEN);
    EXPECT_EQ(MovableListMenu_IsMoving(menu), 1u) << "dropped on itself";
    EXPECT_TRUE(moves.empty());
    EXPECT_EQ(Order(), "ABCD.");
}

TEST_F(MovableListMenuTest, TheMovedItemKeepsAMarkerOnceTheCursorLeavesIt)
{
    Open(true);
    Down(1);
    Input({ SIM_BUTTON_SELECT });
    // Rows are 16 high, so B is at 16 and D at 48. While the cursor is still on the picked row
    // there is no separate marker.
    EXPECT_FALSE(CursorAt(1, 16, 8));
    Down(2);
    EXPECT_TRUE(CursorAt(1, 16, 8)) << "the marker on B's row";
    EXPECT_TRUE(CursorAt(1, 48)) << "the list's cursor on D's row";
}

TEST_F(MovableListMenuTest, BWhileMovingCancelsTheListWithoutTheMove)
{
    Open(true);
    Input({ SIM_BUTTON_SELECT });
    Down(2);
    // B leaves the whole list, not just the move, and the order stays as it was.
    EXPECT_EQ(Input({ SIM_BUTTON_B }), MENU_CANCELLED);
    EXPECT_TRUE(moves.empty());
    EXPECT_EQ(Order(), "ABCD.");
}

TEST_F(MovableListMenuTest, AfterAMovePlacedGoodsHaveEvenValues)
{
    placed = { 0, 3 };
    Open(true, true);
    Down(1);
    Input({ SIM_BUTTON_SELECT });
    Down(1);
    Input({ SIM_BUTTON_SELECT });
    EXPECT_EQ(Order(), "ACBD.");
    // With the placed callback a value is twice the row, plus 1 if the goods are not placed. Rows
    // 0 and 3 are placed and give 0 and 6, while rows 1 and 2 give 3 and 5. The closing entry is
    // numbered too: row 4 gives 9 instead of 999.
    const intptr_t values[5] = { 0, 3, 5, 6, 9 };
    for (u32 i = 0; i < 5; i++) {
        EXPECT_EQ(MovableListMenu_GetItemValue(menu, i), values[i]) << i;
    }
}

TEST_F(MovableListMenuTest, WithoutAMoveCallbackSelectDoesNothingAndAChooses)
{
    Open(false);
    EXPECT_EQ(Input({ SIM_BUTTON_SELECT }), MENU_NOTHING_CHOSEN);
    EXPECT_EQ(MovableListMenu_IsMoving(menu), 0u);
    Down(2);
    // Nothing was moved, so the third item still has the value it was added with, 100 + 2.
    EXPECT_EQ(Input({ SIM_BUTTON_A }), 102);
}

} // namespace
