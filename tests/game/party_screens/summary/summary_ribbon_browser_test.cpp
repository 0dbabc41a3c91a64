// The summary screen's ribbon browser: its slide in and out, the cursor's
// steps over two visible rows with the row offset and arrows, and ribbon
// bits of any value.
#include "tests/game/party_screens/summary/summary_screen_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace test;

// Checks the browser both through scripted button presses and by calling
// SummaryScreen_MoveRibbonCursor on a screen whose cursor and row offset were overwritten first.
// Both ways share the fixture's party and process, so the order matters: fill the party, Open the
// screen, then OpenBrowser, which needs the page view as its start. Results are read from the live
// screen: the sub-state, the panel layer's vertical offset, the sprite states and the sound log.
class SummaryRibbonBrowserTest : public SummaryScreenTest {
public:
    // Sets ribbons 0 to count - 1 without gaps, so a ribbon's place in the browser equals its
    // number; the check of selectedRibbon against the rank relies on that.
    void AddWithRibbons(u32 count)
    {
        std::vector<u32> ribbons;
        for (u32 j = 0; j < count; ++j) {
            ribbons.push_back(j);
        }
        Add({ .ribbons = ribbons });
    }

    s32 PanelY() { return Bg_GetYOffset(Screen()->bgConfig, SUMMARY_PANEL_LAYER); }

    void OpenBrowser()
    {
        SummaryScreen_ShowPage(Screen(), SUMMARY_PAGE_RIBBONS);
        // The eight extra frames cover the slide, which the first test sees end on its fifth
        // recorded frame.
        Play(test::InputScript {}.Press(SIM_BUTTON_A), 8);
        ASSERT_EQ(process_->subState, SUMMARY_STATE_RIBBON_BROWSER);
    }
};

TEST_F(SummaryRibbonBrowserTest, TheBrowserSlidesDownShowsEightIconsAndSlidesBack)
{
    AddWithRibbons(14);
    Open(0);
    SummaryScreen_ShowPage(Screen(), SUMMARY_PAGE_RIBBONS);
    EXPECT_TRUE(Sprite(SUMMARY_SPRITE_RIBBONS + 11).shown) << "twelve on the page";
    Play(test::InputScript {}.Press(SIM_BUTTON_A));
    EXPECT_EQ(SoundCount(SUMMARY_SOUND_DECIDE), 1u);
    std::vector<s32> offsets;
    // The limit of ten frames keeps a browser that never opens from hanging the test; the offsets
    // compared below would then differ.
    for (int i = 0; i < 10 && process_->subState != SUMMARY_STATE_RIBBON_BROWSER; ++i) {
        Frame();
        offsets.push_back(PanelY());
    }
    // The panel moves 16 a frame and is clamped at 56, since 48 + 16 would give 64. The second 56
    // is the frame on which the sub-state changes.
    EXPECT_EQ(offsets, (std::vector<s32> { 16, 32, 48, 56, 56 }));
    EXPECT_EQ(Bg_GetXOffset(Screen()->bgConfig, SUMMARY_PANEL_LAYER), 256);
    EXPECT_TRUE(Sprite(SUMMARY_SPRITE_RIBBON_CURSOR).shown);
    EXPECT_TRUE(Sprite(SUMMARY_SPRITE_RIBBON_MARK).shown);
    EXPECT_TRUE(Sprite(SUMMARY_SPRITE_RIBBONS + 7).shown);
    EXPECT_FALSE(Sprite(SUMMARY_SPRITE_RIBBONS + 8).shown) << "the third row is hidden";
    EXPECT_FALSE(Sprite(SUMMARY_SPRITE_RIBBON_UP).shown);
    EXPECT_TRUE(Sprite(SUMMARY_SPRITE_RIBBON_DOWN).shown) << "8 < 14";
    EXPECT_FALSE(Sprite(SUMMARY_SPRITE_ARROW_LEFT).shown);

    Play(test::InputScript {}.Press(SIM_BUTTON_B));
    offsets.clear();
    for (int i = 0; i < 10 && process_->subState != SUMMARY_STATE_PAGES; ++i) {
        Frame();
        offsets.push_back(PanelY());
    }
    // The way back takes the same step of 16 from 56, and the last one is cut from 8 to 0 instead
    // of going negative.
    EXPECT_EQ(offsets, (std::vector<s32> { 40, 24, 8, 0, 0 }));
    EXPECT_EQ(process_->subState, SUMMARY_STATE_PAGES);
    EXPECT_TRUE(Sprite(SUMMARY_SPRITE_RIBBONS + 11).shown) << "the page's twelve again";
    EXPECT_FALSE(Sprite(SUMMARY_SPRITE_RIBBON_CURSOR).shown);
    EXPECT_TRUE(Sprite(SUMMARY_SPRITE_ARROW_LEFT).shown);
}

TEST_F(SummaryRibbonBrowserTest, TheCursorStepsWithinTheRibbonsAndScrollsARowAtATime)
{
    // The cursor is a place from 0 to 7 in the visible two rows of four, and row is the first
    // visible row. A step of 1 or -1 moves a column, 4 or -4 a row, and 0 only brings the cursor
    // back into range.
    struct Case {
        const char *name;
        u32 count;
        u8 cursor;
        u8 row;
        s32 step;
        u8 expectedCursor;
        u8 expectedRow;
    };
    const Case cases[] = {
        { "6: down from the fourth column lands on the sixth", 6, 3, 0, 4, 5, 0 },
        { "6: right at the fourth column", 6, 3, 0, 1, 3, 0 },
        { "6: right on the last", 6, 5, 0, 1, 5, 0 },
        { "6: right", 6, 1, 0, 1, 2, 0 },
        { "6: left at the first column", 6, 4, 0, -1, 4, 0 },
        { "6: up", 6, 5, 0, -4, 1, 0 },
        { "3: down has no second row", 3, 0, 0, 4, 0, 0 },
        { "4: down has no second row", 4, 2, 0, 4, 2, 0 },
        { "20: down scrolls", 20, 4, 0, 4, 4, 1 },
        { "20: down scrolls to the last row", 20, 7, 2, 4, 7, 3 },
        { "20: no row past the last", 20, 4, 3, 4, 4, 3 },
        { "9: a scroll onto a short row takes the last", 9, 7, 0, 4, 4, 1 },
        { "13: up scrolls back", 13, 0, 1, -4, 0, 0 },
        { "13: up at the top", 13, 0, 0, -4, 0, 0 },
        { "80: the last row", 80, 7, 17, 4, 7, 18 },
        { "a cursor past the count comes back to the last", 6, 7, 3, 0, 5, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty party; otherwise the creature of the case before would
        // stay at index 0, the one Open shows.
        party_ = {};
        Party_InitWithCapacity(&party_, PARTY_CAPACITY);
        AddWithRibbons(c.count);
        Open(0);
        OpenBrowser();
        SummaryScreen *screen = Screen();
        ASSERT_EQ(screen->ribbonCount, c.count);
        screen->ribbonCursor = c.cursor;
        screen->ribbonRowOffset = c.row;
        // Drops the sounds logged while opening, so only those of the one step are counted.
        screen->soundCount = 0;
        SummaryScreen_MoveRibbonCursor(screen, c.step);
        EXPECT_EQ(screen->ribbonCursor, c.expectedCursor);
        EXPECT_EQ(screen->ribbonRowOffset, c.expectedRow);
        // A change of row alone also counts as a move: with 20 ribbons, down from cursor 4 in row
        // 0 keeps cursor 4 but scrolls to row 1, and sounds once.
        const bool moved = c.expectedCursor != c.cursor || c.expectedRow != c.row;
        EXPECT_EQ(SoundCount(SUMMARY_SOUND_CURSOR), moved ? 1u : 0u);
        // With 9 ribbons, down from cursor 7 scrolls to row 1, where place 7 would be rank 11. The
        // cursor falls back to 4, giving 4 * 1 + 4 = 8, the last ribbon.
        const u32 rank = 4u * c.expectedRow + c.expectedCursor;
        EXPECT_LT(rank, c.count);
        EXPECT_EQ(screen->selectedRibbon, rank) << "ribbons 0 to count - 1 are set";
        // Cursor 5 is the second column of the second row: x 132 + 32 = 164, y 56 + 40 = 96.
        EXPECT_EQ(Sprite(SUMMARY_SPRITE_RIBBON_CURSOR).x, 132 + 32 * (c.expectedCursor % 4));
        EXPECT_EQ(Sprite(SUMMARY_SPRITE_RIBBON_CURSOR).y, 56 + 40 * (c.expectedCursor / 4));
        EXPECT_EQ(Sprite(SUMMARY_SPRITE_RIBBON_UP).shown, c.expectedRow > 0);
        // With 20 ribbons the arrow shows at row 1, as 4 + 8 < 20, and is gone at row 3, where 12
        // + 8 reaches the count.
        EXPECT_EQ(Sprite(SUMMARY_SPRITE_RIBBON_DOWN).shown, 4u * c.expectedRow + 8 < c.count);
        for (u32 p = 0; p < 8; ++p) {
            EXPECT_EQ(Sprite(SUMMARY_SPRITE_RIBBONS + p).shown, 4u * c.expectedRow + p < c.count) << p;
        }
        // Closes this case's screen before the next one resets party_, which the screen's
        // arguments point to, and before Open replaces process_ and args_.
        Finish();
    }
}

TEST_F(SummaryRibbonBrowserTest, KeysRepeatThroughTheBrowserAndEveryRibbonBitCounts)
{
    // Ribbon fields hold bytes of any value: nonzero is a ribbon.
    Add({});
    CreatureRecord *creature = Party_GetCreature(&party_, 0);
    for (u32 j = 0; j < RIBBON_COUNT; ++j) {
        // Written straight to the party's creature because Make stores 1 for a ribbon.
        Set(creature, Ribbon_GetInfo(j, RIBBON_COLUMN_FIELD), 0xFF);
    }
    Open(0);
    EXPECT_EQ(Screen()->ribbonCount, RIBBON_COUNT);
    OpenBrowser();
    // Down held: the first press, then repeats every few frames.
    for (int i = 0; i < 120; ++i) {
        // 120 frames leave time for more repeats than the 19 steps needed: one to the second row,
        // then 18 scrolls. Further repeats must leave the cursor where it is, at rank 4 * 18 + 4 =
        // 76.
        test::HoldButtons({ SIM_BUTTON_DOWN });
        Frame();
    }
    test::ReleaseAllInput();
    Frame();
    EXPECT_EQ(Screen()->ribbonRowOffset, 18);
    EXPECT_EQ(Screen()->ribbonCursor, 4);
    EXPECT_EQ(Screen()->selectedRibbon, 76);
    Play(test::InputScript {}.Press(SIM_BUTTON_RIGHT, 4));
    EXPECT_EQ(Screen()->ribbonCursor, 7);
    EXPECT_EQ(Screen()->selectedRibbon, 79);
    // A closes the browser as well, where the first test uses B.
    Play(test::InputScript {}.Press(SIM_BUTTON_A), 8);
    EXPECT_EQ(process_->subState, SUMMARY_STATE_PAGES);
}

} // namespace
