// The journal run as an application over a save: an empty first page
// (A nothing, B closes), turning forward only onto filled pages and never
// past page 9, turning back through the nine fold steps, Start closing.
#include "game/menu_screens/journal/journal_screen.h"

#include "game/data/blocks/block_access.h"
#include "game/data/records/journal.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/files/archive.h"
#include "game/system/records/misc_data.h"
#include "game/system/text/string.h"
#include "support/input_registers.h"
#include "support/message_bank_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/town_map_data.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Drives the real journal process one frame at a time and watches it through the screen's view,
// which is null while no journal is up. Tests fill the save's pages first, then call Open, then
// press keys.
class JournalScreenTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetDisplayHardware();
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        test::ReleaseAllInput();
        Input_Init();
        SysTask_InitSystemLists();
        ScreenWipe_Abort();
    }

    void TearDown() override
    {
        // A test that stopped at a failed check can leave the journal open, so Start is pressed
        // until it ends, with a limit in case it does not. A test that frees the process itself
        // must set process_ to null, or it would be freed again here.
        for (int i = 0; i < 200 && process_ != nullptr && !ended_; i++) {
            Press(SIM_BUTTON_START);
        }
        if (process_ != nullptr) {
            Process_Free(process_);
        }
    }

    void Fill(u32 page, u32 day)
    {
        // A page counts as filled by its date, so the header alone is enough. The day must fit in
        // five bits or it would run into the map.
        Journal_GetPage(SaveData_GetJournal(save_), page)->header = 26u | 6u << 7 | 2u << 11 | day << 14 | 3u << 19;
    }

    void Open()
    {
        process_ = Process_Create(&Journal_ProcessTemplate, save_, HEAP_ID_APPLICATION);
        ASSERT_NE(process_, nullptr);
        // The view appears only after some frames, so it is tested for null before its state is
        // read. The checks below are fatal only inside this helper, which is why callers wrap it
        // in ASSERT_NO_FATAL_FAILURE.
        for (int i = 0; i < 40 && (View() == nullptr || View()->state != JOURNAL_STATE_INPUT); i++) {
            Frame();
        }
        ASSERT_NE(View(), nullptr);
        ASSERT_EQ(View()->state, JOURNAL_STATE_INPUT);
    }

    const JournalScreenView *View() const { return JournalScreen_GetView(); }

    void Frame()
    {
        Input_Update();
        // Once the process has reported its end it is not run again, but the tasks, the wipe and
        // the VBlank work go on.
        if (!ended_) {
            ended_ = Process_Run(process_) != 0;
        }
        SysTask_RunList(SysTask_GetMainList());
        ScreenWipe_Update();
        VBlank_RunCallback();
        SysTask_RunList(SysTask_GetVBlankList());
    }

    // The key one frame, then frames until the page has turned.
    void Press(SimButton button)
    {
        test::HoldButtons({ button });
        Frame();
        test::ReleaseAllInput();
        // An ignored key leaves the state at input, so the loop ends at once. After a closing key
        // the view may vanish, hence the null check.
        for (int i = 0; i < 20 && !ended_ && View() != nullptr && View()->state != JOURNAL_STATE_INPUT; i++) {
            Frame();
        }
    }

    bool RunToEnd()
    {
        for (int i = 0; i < 40 && !ended_; i++) {
            Frame();
        }
        return ended_;
    }

    SaveData *save_ = nullptr;
    test::TempDir dir_;
    Process *process_ = nullptr;
    bool ended_ = false;
};

TEST_F(JournalScreenTest, AnEmptyFirstPageShowsNothingAIsIgnoredAndBCloses)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(View()->page, 0u);
    EXPECT_EQ(View()->lineCount, 0u);
    Press(SIM_BUTTON_A);
    Press(SIM_BUTTON_RIGHT);
    EXPECT_EQ(View()->page, 0u);
    EXPECT_EQ(View()->state, JOURNAL_STATE_INPUT);
    Press(SIM_BUTTON_B);
    EXPECT_TRUE(RunToEnd());
    EXPECT_EQ(JournalScreen_GetView(), nullptr);
}

TEST_F(JournalScreenTest, TurningForwardStopsAtTheLastFilledPageOrAtPageNine)
{
    struct Case {
        u32 filled;
        u32 last;
    };
    for (const Case c : { Case { 4, 3 }, Case { 10, 9 }, Case { 1, 0 } }) {
        // Called by hand so that every case gets a new save and clean input, since the test
        // framework does this only once per test.
        SetUp();
        for (u32 page = 0; page < 10; page++) {
            Journal_GetPage(SaveData_GetJournal(save_), page)->header = 0;
        }
        for (u32 page = 0; page < c.filled; page++) {
            Fill(page, 20 - page);
        }
        ASSERT_NO_FATAL_FAILURE(Open());
        // A and Right both turn forward. Ten pages need nine turns, so twelve presses try to go
        // past the end in every case.
        for (int i = 0; i < 12; i++) {
            Press(i % 2 == 0 ? SIM_BUTTON_A : SIM_BUTTON_RIGHT);
        }
        EXPECT_EQ(View()->page, c.last) << c.filled << " pages";
        EXPECT_GT(View()->lineCount, 0u);
        Press(SIM_BUTTON_START);
        EXPECT_TRUE(RunToEnd());
        Process_Free(process_);
        // Cleared so that TearDown does not free it a second time; ended_ is reset as well, or the
        // next case's process would not be run.
        process_ = nullptr;
        ended_ = false;
    }
}

TEST_F(JournalScreenTest, LeftTurnsBackThroughTheNineFoldStepsAndBOnPageZeroCloses)
{
    Fill(0, 21);
    Fill(1, 20);
    ASSERT_NO_FATAL_FAILURE(Open());
    Press(SIM_BUTTON_A);
    ASSERT_EQ(View()->page, 1u);
    EXPECT_EQ(View()->side, 1u);
    // The key is held by hand because Press would run on until the turn is over, and the steps in
    // between are what is tested.
    test::HoldButtons({ SIM_BUTTON_LEFT });
    Frame();
    test::ReleaseAllInput();
    ASSERT_EQ(View()->state, JOURNAL_STATE_TURN_BACK);
    EXPECT_EQ(View()->page, 0u); // printed on the hidden side at once
    std::vector<s32> steps;
    for (int i = 0; i < 12 && View()->state != JOURNAL_STATE_INPUT; i++) {
        Frame();
        steps.push_back(View()->foldStep);
    }
    // One step per frame, from 0 to 7. The ninth frame ends the turn and sets -1, so the fold
    // table's blank step 8 does not show up here.
    EXPECT_EQ(steps, (std::vector<s32> { 0, 1, 2, 3, 4, 5, 6, 7, -1 }));
    EXPECT_EQ(View()->side, 0u);
    // B on page 1 turns back; on page 0 it closes.
    Press(SIM_BUTTON_B);
    EXPECT_TRUE(RunToEnd());
}

TEST_F(JournalScreenTest, WithoutASaveTheJournalEndsAtOnce)
{
    // No save is passed, so the process has to finish by itself, with no key pressed and no view
    // left behind.
    process_ = Process_Create(&Journal_ProcessTemplate, nullptr, HEAP_ID_APPLICATION);
    ASSERT_NE(process_, nullptr);
    EXPECT_TRUE(RunToEnd());
    EXPECT_EQ(JournalScreen_GetView(), nullptr);
}

} // namespace

TEST_F(JournalScreenTest, TheFoldRedrawsTheShownPageColumnByColumnAndTheSidesSwapLayers)
{
    // Has to be written before Open, as the tilemap cells compared below depend on the journal's
    // graphics.
    test::WriteJournalArchive();
    Fill(0, 21);
    Fill(1, 20);
    ASSERT_NO_FATAL_FAILURE(Open());
    const BgConfig *config = View()->bgConfig;
    ASSERT_NE(config, nullptr);
    // A tilemap row is 32 cells of 16 bits. The top four bits of a cell are its palette and the
    // low twelve are the tile and its flips, hence the shifts and masks below.
    auto entry = [&](u32 layer, u32 x, u32 y) { return static_cast<const u16 *>(Bg_GetTilemapBuffer(config, layer))[x + 32 * y]; };
    // Column 20 is picked because step 4 of the fold blanks it, so the last check can tell whether
    // it was restored. Layers 0 and 2 belong to side 0, layers 1 and 3 to side 1.
    const u16 paper = entry(2, 20, 6);
    ASSERT_NE(paper, 0);
    EXPECT_EQ(Bg_GetPriority(config, 0), 0u);
    EXPECT_EQ(Bg_GetPriority(config, 2), 1u);
    Press(SIM_BUTTON_A);
    // Page 1 on side 1, over side 0, in page 1's palette.
    EXPECT_EQ(View()->side, 1u);
    EXPECT_EQ(Bg_GetPriority(config, 1), 0u);
    EXPECT_EQ(Bg_GetPriority(config, 3), 1u);
    EXPECT_EQ(Bg_GetPriority(config, 0), 2u);
    EXPECT_EQ(entry(3, 20, 6) >> 12, 1);

    test::HoldButtons({ SIM_BUTTON_LEFT });
    Frame();
    test::ReleaseAllInput();
    for (int i = 0; i < 12 && View()->foldStep != 4; i++) {
        Frame();
    }
    ASSERT_EQ(View()->foldStep, 4);
    // Step 4 keeps columns 0-3 and 8-19 and blanks the rest; the hidden
    // page 0 under it has its own palette.
    for (u32 column = 0; column < 32; column++) {
        SCOPED_TRACE(column);
        // Columns 0-3 stay, columns 4-15 show 8-19 (4 shows 8, 15 shows 19), and from 16 on the
        // cell is empty.
        const u32 from = column < 4 ? column : column < 16 ? column + 4 : 255;
        // The unfolded page on layer 2 serves as the reference: both sides have the same paper and
        // differ only in palette, so its tile bits are taken and palette 1 is put on top.
        const u16 expected = from == 255 ? 0 : static_cast<u16>((entry(2, from, 6) & 0x0FFF) | 1u << 12);
        EXPECT_EQ(entry(3, column, 6), expected);
    }
    EXPECT_EQ(entry(2, 20, 6) >> 12, 0);
    for (int i = 0; i < 12 && View()->state != JOURNAL_STATE_INPUT; i++) {
        Frame();
    }
    // Side 0 on top again; the side left is whole again underneath.
    EXPECT_EQ(View()->side, 0u);
    EXPECT_EQ(Bg_GetPriority(config, 0), 0u);
    EXPECT_EQ(Bg_GetPriority(config, 2), 1u);
    EXPECT_EQ(Bg_GetPriority(config, 3), 3u);
    // Only the tile bits are compared, since paper was read from the other side, in another
    // palette.
    EXPECT_EQ(entry(3, 20, 6) & 0x0FFF, paper & 0x0FFF);
}

TEST_F(JournalScreenTest, TheRivalsLineLengthIsEntry61FormattedWithTheRivalsName)
{
    // Index 61 is the last of these 62 entries; the others are filler text.
    std::vector<test::Codes> entries(62, test::GameText("x"));
    test::Codes line = test::GameChars("VS ");
    const test::Codes slot = test::Placeholder(1);
    line.insert(line.end(), slot.begin(), slot.end());
    line.push_back(0xFFFF);
    entries[61] = line;
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), { { JOURNAL_TEXT_BANK, test::BuildMessageBank(entries, 0x61) } });
    String *name = String_New(8, HEAP_ID_APPLICATION);
    test::Codes chars = test::GameChars("BLUEJAY");
    chars.push_back(0xFFFF);
    String_CopyChars(name, chars.data());
    MiscData_SetRivalName(SaveData_GetMiscData(save_), name);
    String_Free(name);
    // No process runs in this test, so it makes the screen's heap itself, before the drawing is
    // set up, and destroys it only after the teardown.
    ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, JOURNAL_SCREEN_HEAP, 0x20000), 0);
    JournalDrawing draw {};
    JournalDraw_Setup(&draw, save_);
    // Three characters of "VS " and seven of the name. The placeholder's own codes and the end
    // mark are not counted.
    EXPECT_EQ(JournalDraw_RivalLineLength(&draw), 10u); // "VS BLUEJAY"
    JournalDraw_Teardown(&draw);
    // Without the bank there is nothing to measure.
    JournalDrawing none {};
    EXPECT_EQ(JournalDraw_RivalLineLength(&none), 0u);
    Heap_Destroy(JOURNAL_SCREEN_HEAP);
}
