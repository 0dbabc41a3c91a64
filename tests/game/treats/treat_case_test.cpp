// The treat case run as an application over a save's treats: the list by
// flavour tab, the tabs' touches, the picture and marks of the treat under
// the cursor, using, discarding and the position kept between openings.
#include "game/treats/treat_case.h"

#include "../menu_screens/menu_app_runner.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/save/save_data.h"
#include "g2sim/g2sim_compose.h"
#include "g2sim/g2sim_layers.h"
#include "support/assert_counter.h"
#include "support/display_scene.h"
#include "support/save_fixture.h"
#include "support/treat_case_data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

// Every test fills the save's treat case through Write, which also builds the argument record,
// then runs TreatCaseApp over that record and polls TakesKeys before sending input. While the app
// runs, results are read as a TreatCaseView; once it has ended, the tests read what it left in
// args_: the chosen entry, the place and the tab. Entries keep their save slot numbers while the
// list shows them newest first, so row 0 of eight treats is entry 7. Edits to args_ must follow
// Write, which replaces the record.
constexpr u32 kRunStep = 3;

struct TabPoint {
    u16 x, y;
};
// Indexed by the view's filter value: 0 to 4 are the flavours in the order of a treat's strengths,
// 5 is the tab that lists every flavour.
constexpr TabPoint kTabCentres[TREAT_CASE_TABS] = { { 128, 48 }, { 192, 96 }, { 168, 162 }, { 88, 164 },
    { 64, 96 }, { 128, 116 } };

class TreatCaseTest : public testing::Test {
protected:
    test::TempDir dir_;
    SaveData *save_ = nullptr;
    // Owned by the fixture and null until the first Write. A running case works on this same
    // record, so it must not be replaced before that run is over.
    TreatCaseArgs *args_ = nullptr;

    void SetUp() override
    {
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        test::WriteTreatCaseData();
    }
    void TearDown() override { TreatCaseArgs_Free(args_); }

    // Slot n holds a treat of kind n whose only flavour is n % 5 (slot 5
    // also sour, slot 7 spicy and dry), quality 10 n.
    void WriteEight()
    {
        std::vector<Treat> treats;
        for (u8 n = 0; n < 8; ++n) {
            std::array<u8, 5> flavours {};
            // Slot 7, for example, gets strength 17 at index 2, since 7 % 5 is 2, and quality 70.
            flavours[n % 5] = static_cast<u8>(10 + n);
            // A second flavour puts one treat under two tabs: slot 5 has strengths 15 and 3 and
            // must be listed by tabs 0 and 4, so a tab can't go by the strongest flavour alone.
            if (n == 5) {
                flavours[4] = 3;
            }
            // Strength 1 is the least that can count as a flavour, and it still has to light mark
            // 0 beside the 17 at index 2.
            if (n == 7) {
                flavours[0] = 1;
            }
            treats.push_back(test::MakeTreat(n, flavours, static_cast<u8>(10 * n)));
        }
        Write(treats);
    }
    // Can be called again within a test: the earlier record is freed and a new one is built from
    // the treats just written, so flags, scroll or filter set on the old one are lost.
    void Write(const std::vector<Treat> &treats)
    {
        test::WriteTreats(SaveData_GetTreatCase(save_), treats);
        TreatCaseArgs_Free(args_);
        args_ = TreatCaseArgs_New(save_, HEAP_ID_APPLICATION);
        ASSERT_NE(args_, nullptr);
    }

    // A process without a view fails the test here and yields a zeroed view, whereas TakesKeys
    // just answers false, which lets it be polled while the case is still starting.
    static TreatCaseView View(const test::MenuAppRunner &run)
    {
        TreatCaseView view {};
        EXPECT_TRUE(TreatCase_GetView(run.GetProcess(), &view));
        return view;
    }
    static bool TakesKeys(const test::MenuAppRunner &run)
    {
        TreatCaseView view {};
        return TreatCase_GetView(run.GetProcess(), &view) && view.step == kRunStep && view.state == TREAT_CASE_STATE_LIST;
    }
    // Leaves out the last item, the close item, which is no entry. Adding 1 to i rather than
    // subtracting 1 from the count keeps an empty list from wrapping round: counts 0 and 1 both
    // give an empty result.
    static std::vector<u8> Listed(const TreatCaseView &view)
    {
        std::vector<u8> listed;
        for (u32 i = 0; i + 1 < view.listCount; ++i) {
            listed.push_back(view.listed[i]);
        }
        return listed;
    }
    static void TapTab(test::MenuAppRunner &run, u32 tab)
    {
        run.Tap(kTabCentres[tab].x, kTabCentres[tab].y);
    }
};

TEST_F(TreatCaseTest, EachTabListsItsFlavoursTreatsNewestFirstAndStartsAtTheTop)
{
    WriteEight();
    // Set after WriteEight, as that builds the record, and before the run starts, so the first
    // list is already made without these two.
    args_->entries[2].flags |= TREAT_ENTRY_REMOVED;
    args_->entries[7].flags |= TREAT_ENTRY_REMOVED;
    test::MenuAppRunner run(&TreatCaseApp, args_, nullptr, false);
    ASSERT_TRUE(run.RunUntil([&] { return TakesKeys(run); }));
    struct Case {
        u32 tab;
        std::vector<u8> listed;
    };
    // Entries 2 and 7 (sweet, and sweet and spicy) are fed already: never
    // listed whatever the tab.
    const Case cases[] = {
        { 5, { 6, 5, 4, 3, 1, 0 } },
        { 0, { 5, 0 } },
        { 1, { 6, 1 } },
        { 2, {} },
        { 3, { 3 } },
        { 4, { 5, 4 } },
    };
    // Moves the cursor to row 2 first; from row 0 the checks below could not tell a tab change
    // that resets the place from one that leaves it alone.
    run.Press(SIM_BUTTON_DOWN);
    run.Press(SIM_BUTTON_DOWN);
    for (const Case &c : cases) {
        // The case opens on tab 5, so its list is checked untouched. Touching it would be a touch
        // on the current tab, and its cursor is still on row 2, hence no check of the place
        // either.
        if (c.tab != 5) {
            TapTab(run, c.tab);
        }
        const TreatCaseView view = View(run);
        EXPECT_EQ(view.filter, c.tab);
        EXPECT_EQ(Listed(view), c.listed) << c.tab;
        if (c.tab != 5) {
            EXPECT_EQ(view.scroll, 0) << c.tab;
            EXPECT_EQ(view.cursorRow, 0) << c.tab;
            // Each tab has a block of three animation numbers, and offset 1 is the released look:
            // tab 4 must end at 13.
            EXPECT_EQ(view.tabAnimation[c.tab], 3 * c.tab + 1) << "pressed, then released";
        }
        EXPECT_EQ(view.tabLook, 0);
    }
    // The sweet tab has the close item only: A there closes with nothing.
    TapTab(run, 2);
    run.Press(SIM_BUTTON_A);
    ASSERT_TRUE(run.RunToEnd(40));
    EXPECT_EQ(args_->changed, 0);
    EXPECT_EQ(args_->chosen, TREAT_CASE_NONE);
    EXPECT_EQ(args_->filter, 2) << "the tab is kept for the next opening";
}

TEST_F(TreatCaseTest, TheCurrentTabAgainOnlyChangesItsLookAndATabIsIgnoredWhileAKeyIsHeld)
{
    WriteEight();
    test::MenuAppRunner run(&TreatCaseApp, args_, nullptr, false);
    ASSERT_TRUE(run.RunUntil([&] { return TakesKeys(run); }));
    run.Press(SIM_BUTTON_DOWN);
    run.Press(SIM_BUTTON_DOWN);
    const TreatCaseView before = View(run);
    ASSERT_EQ(before.cursorRow, 2);
    const test::Stylus current { kTabCentres[5].x, kTabCentres[5].y };
    // The stylus stays down for this frame and the next and is lifted in the one after. The Down
    // key in between must therefore be ignored, leaving row 2.
    run.Frame({}, &current);
    TreatCaseView view = View(run);
    EXPECT_EQ(view.tabAnimation[5], 3 * 5 + 2) << "the pressed-again look";
    EXPECT_EQ(view.tabLook, 1);
    run.Frame({ SIM_BUTTON_DOWN }, &current);
    EXPECT_EQ(View(run).cursorRow, 2) << "the list waits while the tab shows pressed";
    run.Frame();
    EXPECT_EQ(View(run).tabLook, 0) << "released once the stylus left";
    EXPECT_EQ(View(run).tabAnimation[5], 3 * 5 + 1);
    EXPECT_EQ(Listed(View(run)), Listed(before));
    EXPECT_EQ(View(run).cursorRow, 2);
    // A touch in a frame with a key held selects nothing.
    const test::Stylus sour { kTabCentres[4].x, kTabCentres[4].y };
    run.Frame({ SIM_BUTTON_R }, &sour);
    // One more frame gives a wrongly accepted touch time to show: the filter would then be 4 and
    // the cursor back on row 0.
    run.Frame();
    view = View(run);
    EXPECT_EQ(view.filter, 5);
    EXPECT_EQ(view.cursorRow, 2);
    run.Press(SIM_BUTTON_B);
    ASSERT_TRUE(run.RunToEnd(40));
    EXPECT_EQ(args_->changed, 0);
    EXPECT_EQ(args_->cursorRow, 2) << "the place is kept";
}

TEST_F(TreatCaseTest, TheTreatUnderTheCursorShowsItsPictureMarksAndNumber)
{
    std::vector<Treat> treats = {
        test::MakeTreat(3, { 5, 0, 7, 0, 1 }, 42),
        test::MakeTreat(28, { 60, 60, 60, 60, 60 }, 250),
        // A damaged save: kind 29, then 200; strengths of any value.
        test::MakeTreat(29, { 255, 0, 0, 0, 0 }, 99),
        test::MakeTreat(200, { 0, 0, 0, 0, 255 }, 100),
    };
    Write(treats);
    EXPECT_EQ(args_->count, 4);
    // The level comes from the strengths, not the quality: this treat has 60 in each flavour and
    // quality 250, yet its level is 60. The number shown beside the picture is the quality, capped
    // at 99.
    EXPECT_EQ(args_->entries[1].level, 60);
    EXPECT_EQ(args_->entries[2].kind, 0) << "shown as kind 0";
    EXPECT_EQ(args_->entries[3].kind, 0);
    EXPECT_EQ(args_->entries[2].level, 99) << "a level above 99 shows as 99";
    test::MenuAppRunner run(&TreatCaseApp, args_, nullptr, false);
    ASSERT_TRUE(run.RunUntil([&] { return TakesKeys(run); }));
    struct Row {
        u8 kind;
        std::array<bool, 5> marks;
        u8 number;
    };
    // Newest first: slots 3, 2, 1, 0.
    const Row rows[] = {
        { 0, { false, false, false, false, true }, 99 },
        { 0, { true, false, false, false, false }, 99 },
        { 28, { true, true, true, true, true }, 99 },
        { 3, { true, false, true, false, true }, 42 },
    };
    for (const Row &row : rows) {
        const TreatCaseView view = View(run);
        EXPECT_TRUE(view.pictureShown);
        EXPECT_EQ(view.pictureKind, row.kind);
        EXPECT_EQ(view.numberShown, row.number);
        for (u32 n = 0; n < 5; ++n) {
            EXPECT_EQ(view.marksShown[n], row.marks[n]) << n;
        }
        // Pressed after the last row too, so the fourth Down leaves the cursor on the close item
        // for the checks after the loop.
        run.Press(SIM_BUTTON_DOWN);
    }
    const TreatCaseView close = View(run);
    EXPECT_FALSE(close.pictureShown) << "on the close item";
    EXPECT_EQ(close.marksShown[0], false);
    run.Press(SIM_BUTTON_B);
    ASSERT_TRUE(run.RunToEnd(40));
}

// The composed screens, not the OAM: the sprites are drawn only when the
// OBJ layers are on and their characters lie where the mapping reaches.
TEST_F(TreatCaseTest, TheCursorPictureMarksAndTabsReachTheComposedScreens)
{
    WriteEight();
    test::MenuAppRunner run(&TreatCaseApp, args_, nullptr, false);
    ASSERT_TRUE(run.RunUntil([&] { return TakesKeys(run); }));
    run.Frame();
    run.Frame();
    const TreatCaseView view = View(run);
    ASSERT_EQ(view.pictureKind, 7) << "the newest treat under the cursor";
    std::vector<u32> picture(G2SIM_LAYER_PIXELS, 0);
    // Both engines are drawn into one buffer, so a screen line has to be turned into its row there
    // by engine before the pixel is looked up.
    const auto at = [&](int engine, int x, int line) {
        return picture[static_cast<size_t>(G2SIM_GetLayerRow(engine, line) * G2SIM_LAYER_WIDTH + x)];
    };
    G2SIM_DrawScreenOnCpu(0, nullptr, picture.data());
    G2SIM_DrawScreenOnCpu(1, nullptr, picture.data());
    struct Probe {
        const char *what;
        int engine, x, line;
        u16 colour;
    };
    // Entry 7 is spicy and sweet: marks 0 and 2; tab 0 shows its normal look.
    const Probe probes[] = {
        { "list cursor", 0, 105, 40, test::Rgb15(31, 31, 31) },
        { "treat picture", 0, 231, 76, test::TreatKindColour(7) },
        { "spicy mark", 0, 40, 156, test::Rgb15(31, 6, 4) },
        { "sweet mark", 0, 49, 180, test::Rgb15(31, 14, 26) },
        { "spicy tab", 1, 128, 48, test::Rgb15(14, 10, 20) },
    };
    for (const Probe &probe : probes) {
        EXPECT_EQ(at(probe.engine, probe.x, probe.line), test::LayerRgba(probe.colour)) << probe.what;
    }
    run.Press(SIM_BUTTON_B);
    ASSERT_TRUE(run.RunToEnd(40));
}

// Either way scroll plus row drops by one, so the cursor ends on the last treat left. With eight
// treats the sum goes from 7 to 6 through the scroll; with three it goes from 2 to 1 through the
// row, as the scroll is already 0.
TEST_F(TreatCaseTest, DiscardingTheLastRowMovesTheScrollOrTheCursorUp)
{
    struct Case {
        const char *what;
        u32 treats;
        bool scrolled; // the last treat is reached by scrolling
    };
    const Case cases[] = {
        { "scrolled", 8, true },
        { "unscrolled", 3, false },
    };
    for (const Case &c : cases) {
        std::vector<Treat> treats;
        for (u8 n = 0; n < c.treats; ++n) {
            treats.push_back(test::MakeTreat(n, { 1, 0, 0, 0, 0 }, n));
        }
        Write(treats);
        // Declared inside the loop so that the run is gone before the next round's Write frees the
        // record it works on.
        test::MenuAppRunner run(&TreatCaseApp, args_, nullptr, false);
        ASSERT_TRUE(run.RunUntil([&] { return TakesKeys(run); }));
        for (u32 i = 0; i + 1 < c.treats; ++i) {
            run.Press(SIM_BUTTON_DOWN);
        }
        TreatCaseView view = View(run);
        // Copied out because view is read afresh after the discard and compared with these.
        const u16 scroll = view.scroll;
        const u16 row = view.cursorRow;
        ASSERT_EQ(scroll + row, c.treats - 1) << c.what;
        ASSERT_EQ(scroll > 0, c.scrolled) << c.what;
        // A, Down to discard, A; the question, yes; the notice, A.
        run.Press(SIM_BUTTON_A);
        run.Frame();
        run.Press(SIM_BUTTON_DOWN);
        run.Press(SIM_BUTTON_A);
        ASSERT_TRUE(run.RunUntil([&] { return View(run).state == TREAT_CASE_STATE_CONFIRM_DISCARD; })) << c.what;
        run.Press(SIM_BUTTON_A);
        ASSERT_TRUE(run.RunUntil([&] { return View(run).state == TREAT_CASE_STATE_FINISH_DISCARD; })) << c.what;
        run.Frame();
        run.Press(SIM_BUTTON_A);
        ASSERT_TRUE(run.RunUntil([&] { return TakesKeys(run); })) << c.what;
        view = View(run);
        // One treat fewer plus the close item gives the original number again: seven and one for
        // eight treats.
        EXPECT_EQ(view.listCount, c.treats) << c.what;
        EXPECT_EQ(view.scroll, c.scrolled ? scroll - 1 : 0) << c.what;
        EXPECT_EQ(view.cursorRow, c.scrolled ? row : row - 1) << c.what;
        EXPECT_NE(args_->entries[0].flags & TREAT_ENTRY_REMOVED, 0) << "the oldest was at the bottom";
        EXPECT_EQ(args_->changed, 0) << "taken up by the rebuilt list";
        run.Press(SIM_BUTTON_B);
        ASSERT_TRUE(run.RunToEnd(40));
        EXPECT_EQ(TreatCase_CountTreats(SaveData_GetTreatCase(save_)), c.treats) << "the save is left to the flow";
    }
}

TEST_F(TreatCaseTest, UseEndsWithTheChosenEntryAndNoAtTheQuestionKeepsTheTreat)
{
    WriteEight();
    // Created before the runner so that checks failing while the case loads are counted as well.
    test::AssertCounter asserts;
    test::MenuAppRunner run(&TreatCaseApp, args_, nullptr, false);
    ASSERT_TRUE(run.RunUntil([&] { return TakesKeys(run); }));
    EXPECT_EQ(asserts.count(), 0) << "the case loads with every check holding";
    run.Press(SIM_BUTTON_DOWN);
    // Discard, then no: back to the action menu; B back to the list.
    run.Press(SIM_BUTTON_A);
    run.Frame();
    run.Press(SIM_BUTTON_DOWN);
    run.Press(SIM_BUTTON_A);
    ASSERT_TRUE(run.RunUntil([&] { return View(run).state == TREAT_CASE_STATE_CONFIRM_DISCARD; }));
    // Cleared right before B, since the presses that led to the question may have logged the same
    // effect.
    Sound_ResetEffectLog();
    run.Press(SIM_BUTTON_B);
    ASSERT_TRUE(run.RunUntil([&] { return View(run).state == TREAT_CASE_STATE_ACTIONS; }));
    EXPECT_EQ(Sound_CountLoggedEffect(CHOICE_MENU_SOUND_EFFECT), 1u) << "B on the question sounds once";
    EXPECT_EQ(args_->entries[6].flags & TREAT_ENTRY_REMOVED, 0);
    run.Press(SIM_BUTTON_B);
    ASSERT_TRUE(run.RunUntil([&] { return TakesKeys(run); }));
    run.Press(SIM_BUTTON_A);
    run.Frame();
    run.Press(SIM_BUTTON_A);
    ASSERT_TRUE(run.RunToEnd(40));
    EXPECT_EQ(args_->changed, 1);
    EXPECT_EQ(args_->chosen, 6) << "the second row: slot 6";
    EXPECT_EQ(args_->cursorRow, 1);
    EXPECT_EQ(args_->entries[6].flags & TREAT_ENTRY_REMOVED, 0) << "marked by the flow, not the case";
}

TEST_F(TreatCaseTest, AHandedInPlaceOutsideTheListIsClampedAndACaseWithoutItsDataStillCloses)
{
    // Empties the messages and removes two of the graphics files that SetUp wrote. It has to
    // happen before the run, which would otherwise load them.
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), {});
    for (const char *path : { "data/porucase_chr.resdat", "data/porucase_celact.cldat" }) {
        std::remove(path);
    }
    WriteEight();
    // All three lie out of range. Filter 9 falls back to tab 5, whose eight treats and close item
    // make nine; six rows allow a scroll of at most 9 - 6 = 3 and a row of at most 5, so the
    // cursor lands on item 8, the close item.
    args_->scroll = 500;
    args_->cursorRow = 77;
    args_->filter = 9;
    test::MenuAppRunner run(&TreatCaseApp, args_, nullptr, false);
    ASSERT_TRUE(run.RunUntil([&] { return TakesKeys(run); }));
    const TreatCaseView view = View(run);
    EXPECT_EQ(view.filter, 5);
    EXPECT_EQ(view.scroll, 3) << "nine items, six rows";
    EXPECT_EQ(view.cursorRow, 5);
    run.Press(SIM_BUTTON_B);
    ASSERT_TRUE(run.RunToEnd(40));
    EXPECT_EQ(args_->changed, 0);
}

} // namespace
