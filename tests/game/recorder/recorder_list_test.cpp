// The recorder's list window and drag scroller rules, and the icon rows of
// the online battle-video list.
#include "game/recorder/recorder_internal.h"
#include "game/recorder/recorder_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A name list of count items in a 5-row window, centre rows 2.
struct Names {
    ListDescription d {};
    ListWindow list {};
    explicit Names(u32 count)
    {
        d.count = count;
        d.visibleRows = 5;
        ListWindow_Clear(&list);
        // The list keeps a pointer to d in the same object, so a copied Names would have its list
        // still pointing at the first one's description.
        list.description = &d;
        list.count = count;
        list.visible = count < 5 ? count : 5;
        // A list shorter than the window takes its last row as centre, so the cursor can walk
        // every row before the centre rule would scroll. With 3 items that is row 2. The count
        // must be at least 1, because count - 1 wraps on an unsigned zero.
        list.lowerCentre = count < 5 ? count - 1 : 2;
        list.upperCentre = list.lowerCentre;
    }
};

TEST(RecorderListWindow, TheTopFollowsTheCursorFromItsCentreRowToTheLastPage)
{
    Names n(10);
    // Cursor 0..9 moving down, then back up: {cursor, row, top}.
    struct Step {
        u32 cursor, row, top;
    };
    // The row climbs to the centre, 2, and stays there while the top advances. At top 5, which is
    // 10 - 5, the last page is reached and the row goes on to 3 and 4. The repeated last step is a
    // move past the end, which changes nothing.
    const std::vector<Step> down = { { 1, 1, 0 }, { 2, 2, 0 }, { 3, 2, 1 }, { 4, 2, 2 }, { 5, 2, 3 }, { 6, 2, 4 },
        { 7, 2, 5 }, { 8, 3, 5 }, { 9, 4, 5 }, { 9, 4, 5 } };
    for (const Step &s : down) {
        ListWindow_MoveCursor(&n.list, 1);
        EXPECT_EQ(n.list.cursor, s.cursor);
        EXPECT_EQ(n.list.cursorRow, s.row) << "cursor " << s.cursor;
        EXPECT_EQ(n.list.top, static_cast<s16>(s.top)) << "cursor " << s.cursor;
        EXPECT_EQ(n.list.arrowShown[0], s.top != 0);
        // The lower arrow shows while rows remain below the window: at top 4 the window ends at
        // item 8, so item 9 is still hidden, and at top 5 it goes out.
        EXPECT_EQ(n.list.arrowShown[1], s.top + 5 < 10);
    }
    const std::vector<Step> up = { { 8, 3, 5 }, { 7, 2, 5 }, { 6, 2, 4 }, { 2, 2, 0 }, { 1, 1, 0 }, { 0, 0, 0 } };
    for (const Step &s : up) {
        // Moves up until the listed cursor is reached, since the list skips steps: from 6 to 2
        // takes four moves. It relies on each call lowering the cursor, or it would not end.
        while (n.list.cursor > s.cursor) {
            ListWindow_MoveCursor(&n.list, -1);
        }
        EXPECT_EQ(n.list.cursorRow, s.row) << "cursor " << s.cursor;
        EXPECT_EQ(n.list.top, static_cast<s16>(s.top)) << "cursor " << s.cursor;
    }
    ListWindow_MoveCursor(&n.list, -1);
    EXPECT_EQ(n.list.cursor, 0u) << "no move past the top";
}

TEST(RecorderListWindow, AShortListShowsItsRowsHidesItsArrowsAndNeverScrolls)
{
    Names n(3);
    // Five moves over three items: two reach cursor 2 and the other three must leave it there.
    for (int i = 0; i < 5; i++) {
        ListWindow_MoveCursor(&n.list, 1);
        EXPECT_EQ(n.list.top, 0);
        EXPECT_FALSE(n.list.arrowShown[0]);
        EXPECT_FALSE(n.list.arrowShown[1]);
    }
    EXPECT_EQ(n.list.cursor, 2u);
    EXPECT_EQ(n.list.cursorRow, 2u);
    ListWindow_Scroll(&n.list, 4);
    EXPECT_EQ(n.list.top, 0);
}

TEST(RecorderListWindow, ScrollingClampsToAFullLastPage)
{
    Names n(10);
    // The deltas add up on one list. From 3, +4 would give 7 but stops at 5, the last top with
    // five full rows; from 3, -9 would give -6 and stops at 0.
    const std::vector<std::pair<s16, s16>> steps = { { 3, 3 }, { 4, 5 }, { -2, 3 }, { -9, 0 } };
    for (const auto &[delta, top] : steps) {
        ListWindow_Scroll(&n.list, delta);
        EXPECT_EQ(n.list.top, top) << "delta " << delta;
    }
}

TEST(RecorderListWindow, EqualValuesShareARankAndTheNextSkips)
{
    const ListItem items[5] = { { 0, 0, 500 }, { 0, 0, 500 }, { 0, 0, 300 }, { 0, 0, 300 }, { 0, 0, 7 } };
    u32 ranks[5] = {};
    ListWindow_Ranks(items, 5, ranks);
    // Ranks count from zero, here 0, 0, 2, 2, 4, so one is added to get the printed places.
    const u32 printed[5] = { ranks[0] + 1, ranks[1] + 1, ranks[2] + 1, ranks[3] + 1, ranks[4] + 1 };
    EXPECT_EQ(std::vector<u32>(printed, printed + 5), (std::vector<u32> { 1, 1, 3, 3, 5 }));
}

TEST(RecorderDragScroller, SixteenPixelsAlongAStripMakeAStep)
{
    struct Case {
        s32 x, fromY, toY;
        s16 direction;
        s32 reference;
    };
    const std::vector<Case> cases = {
        { 20, 60, 75, 0, 60 },   // 15 pixels: nothing
        { 20, 60, 76, 1, 76 },   // 16 down: a step, the reference moves
        { 230, 100, 84, -1, 84 }, // 16 up on the right strip
        { 230, 100, 86, 0, 100 },
    };
    for (const Case &c : cases) {
        DragScroller s {};
        DragScroller_Clear(&s);
        // The first touched step only sets the reference height; the second is measured against
        // it. That is why each case needs a cleared scroller and two calls.
        DragScroller_Step(&s, true, c.x, c.fromY);
        EXPECT_EQ(s.dragging, 1);
        EXPECT_EQ(s.holdCounter, 2);
        DragScroller_Step(&s, true, c.x, c.toY);
        EXPECT_EQ(s.direction, c.direction) << c.fromY << " to " << c.toY;
        EXPECT_EQ(s.referenceY, c.reference);
        EXPECT_EQ(s.holdCounter, 1);
    }
}

TEST(RecorderDragScroller, LeavingTheStripStopsTheDragAndReleasingClearsTheStep)
{
    DragScroller s {};
    DragScroller_Step(&s, true, 20, 40);
    DragScroller_Step(&s, true, 20, 60);
    ASSERT_EQ(s.direction, 1);
    // An x of 128 lies between the two strips, so the drag ends although the touch is still down.
    DragScroller_Step(&s, true, 128, 60);
    EXPECT_EQ(s.dragging, 0);
    EXPECT_EQ(s.direction, 1) << "outside the strips the last step stays";
    DragScroller_Step(&s, false, 0, 0);
    EXPECT_EQ(s.direction, 0);
    EXPECT_EQ(s.referenceY, 0);
}

TEST(RecorderDragScroller, ATwoColumnListOfTwoEnablesTheArrows)
{
    struct Case {
        u32 count, visible, pairs;
        s32 enabled;
    };
    // With pairs set, two items are enough to enable the arrows even though both are visible.
    // Without pairs the count must exceed the visible rows, so 5 of 5 stays off and 6 of 5 turns
    // on.
    const std::vector<Case> cases = { { 2, 2, 1, 1 }, { 1, 1, 1, 0 }, { 5, 5, 0, 0 }, { 6, 5, 0, 1 } };
    for (const Case &c : cases) {
        ListWindow list {};
        list.count = c.count;
        list.visible = c.visible;
        list.pairs = c.pairs;
        DragScroller s {};
        DragScroller_SetEnabled(&s, &list);
        EXPECT_EQ(s.arrowsEnabled, c.enabled) << c.count << " items, pairs " << c.pairs;
    }
}

// Header positions 0-5 are the owner's side.
void SetSpecies(u8 *header, u32 position, u16 species)
{
    // Ids are stored low byte first. Twelve of them fill bytes 0 to 23, so the single byte per
    // position starts at 24 and position must stay below 12.
    header[2 * position] = static_cast<u8>(species);
    header[2 * position + 1] = static_cast<u8>(species >> 8);
    header[24 + position] = static_cast<u8>(position);
}

TEST(RecorderVideoListRow, CreaturesFillColumnsAndAFourTrainerSecondSideStartsAtThree)
{
    struct Case {
        u8 mode;
        std::vector<std::pair<u32, u16>> species; // position, species
        std::vector<u16> columns;
    };
    const std::vector<Case> cases = {
        { 1, { { 0, 5 }, { 1, 6 }, { 3, 7 } }, { 5, 6, 7, 0, 0, 0 } },
        { 14, { { 1, 6 }, { 3, 7 }, { 4, 8 } }, { 6, 0, 0, 7, 8, 0 } },   // the first position empty
        { 32, { { 0, 5 }, { 1, 6 }, { 2, 9 }, { 5, 4 } }, { 5, 6, 9, 4, 0, 0 } },
        { 1, { { 0, 494 }, { 1, 0xFFFF }, { 2, 493 }, { 3, 1 } }, { 493, 1, 0, 0, 0, 0 } }, // out of range: empty
        { 200, { { 0, 5 }, { 3, 7 } }, { 5, 7, 0, 0, 0, 0 } },                             // no mode past 32 is a team
    };
    for (const Case &c : cases) {
        u8 header[100] = {};
        header[38] = c.mode;
        for (const auto &[position, species] : c.species) {
            SetSpecies(header, position, species);
        }
        // Left uninitialised, so the comparison below holds only if the call writes all six
        // columns, with zeroes in the empty ones.
        u16 species[6];
        u8 forms[6];
        VideoList_LayoutRow(header, species, forms);
        EXPECT_EQ(std::vector<u16>(species, species + 6), c.columns) << "mode " << int(c.mode);
    }
}

// The station's errors by class: 0 the connection (244 + code), 1 the
// closed connection (259 + code), 2 the server's result type by the
// screen's request type (7 lists: 232 + code, 8 downloads: 236 + code).
TEST(RecorderStationErrors, EachClassHasItsMessages)
{
    struct Case {
        u32 requestType, code, errorClass, message;
    };
    // Class 0 ignores the request type, so type 5 gives 244 as well. In class 2 a download code of
    // 9 does not give 236 + 9 but falls back to 194.
    const std::vector<Case> cases = { { 7, 0, 0, 244 }, { 7, 14, 0, 258 }, { 8, 7, 1, 266 }, { 7, 3, 2, 235 },
        { 8, 0, 2, 236 }, { 8, 1, 2, 237 }, { 8, 9, 2, 194 }, { 5, 0, 0, 244 } };
    RecorderAppContext app {};
    for (const Case &c : cases) {
        EXPECT_EQ(RecorderApp_GetErrorMessage(&app, c.requestType, c.code, c.errorClass), c.message)
            << c.requestType << "/" << c.code << "/" << c.errorClass;
    }
}

} // namespace
