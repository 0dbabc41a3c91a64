// Facility C's type screen driven by keys: picks confirmed or refused, the
// confirmation's no and cancel, greyed cells, the boss step before battle
// 50, and the partner's messages, hostile ones included. Goldens of the
// grid and of the confirmation, by both compositors.
#include "tests/game/facilities/facility_fixture.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/facilities/c/facility_c.h"
#include "game/facilities/c/facility_c_type_screen.h"
#include "game/facilities/records/facility_link.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/link/comm_command.h"
#include "game/sound/sound.h"
#include "game/system/memory/process.h"
#include "game/system/text/font.h"
#include "support/facility_c_data.h"
#include "support/facility_c_screen_data.h"
#include "support/fork_run.h"
#include "support/game_frame.h"
#include "support/golden_screenshot.h"
#include "support/message_bank_builder.h"

#include <cstring>
#include <vector>

namespace {

// Upper bound on each wait loop's frames, so a screen that hangs fails its test instead of
// blocking the run. Each loop starts counting afresh.
constexpr int kFrameCap = 600;

// Runs the screen as the child process of system_ and steps it frame by frame. The fixture owns
// the challenge in c_, and the screen works on it, so the screen must be closed before the
// challenge is freed.
class FacilityCTypeScreenTest : public test::FacilityFixture {
protected:
    void SetUp() override
    {
        FacilityFixture::SetUp();
        // The bank needs 43 entries because the yes and no texts sit at indices 41 and 42; the
        // rest is filler.
        std::vector<std::string> yesNo(43, "x");
        yesNo[41] = "YES";
        yesNo[42] = "NO";
        test::WriteFacilityCScreenBanks({ { 204, test::RoomTexts() }, { 206, { "ELSEWHERE" } },
            { 200, { "OTHER BANK" } }, { 361, yesNo } });
        test::WriteFacilityCScreenArchive();
        test::WriteFacilityCScreenSprites();
        test::WriteFacilityCData();
        // A single party creature: the summary test expects a count of 1, and the golden test puts
        // its nickname on slot 0.
        test::FillSaveParty(save_, { { 25, 50 } });
    }

    void TearDown() override
    {
        // A failed assertion can leave the screen running, so it is closed here while its
        // challenge still exists. After a normal end this call does nothing.
        CloseScreen();
        FacilityCChallenge_Free(c_);
        FacilityFixture::TearDown();
    }

    // Mode, streak, the cursor's start and ranks by cell.
    void Create(u8 mode, u16 streak, u8 cursor, const std::vector<std::pair<u8, u8>> &ranks = {})
    {
        c_ = FacilityCChallenge_New(save_, 0, mode, 0, 1);
        // A fatal assertion returns from this helper but not from its caller, which is why the
        // tests wrap Create and Open in ASSERT_NO_FATAL_FAILURE.
        ASSERT_NE(c_, nullptr);
        // The streak counts battles before the coming one: a streak of 3 makes the screen show
        // battle 4, and 49 leads to the boss step of battle 50.
        c_->streak = streak;
        c_->chosenCell = cursor;
        for (const auto &[cell, rank] : ranks) {
            FacilityC_SetRank(c_, cell, rank);
        }
    }

    // Starts the screen and runs it until the grid waits for a key. The effect log is cleared
    // last, so a test's sound counts begin with its own first key.
    void Open()
    {
        ASSERT_TRUE(FacilityC_OpenTypeScreen(&system_, c_));
        // The screen's state is looked up from the child process, and this first frame gives the
        // process a chance to set it up before the lookup is asserted.
        Frame();
        ASSERT_NE(Screen(), nullptr) << (test::FacilityLogLines().empty() ? "" : test::FacilityLogLines().back());
        ASSERT_TRUE(RunUntil(FACILITY_C_SCREEN_SELECT, 1));
        Sound_ResetEffectLog();
    }

    // Looked up from the child on each call. A test that keeps the pointer must stop using it once
    // the screen has ended, since Frame then frees the process.
    FacilityCTypeScreen *Screen() { return FacilityCTypeScreen_Of(system_.child); }

    // One frame with the key held; true when the screen has ended.
    bool Frame(SimButton key = SIM_BUTTON_COUNT)
    {
        // SIM_BUTTON_COUNT stands for no key at all, and is also the default.
        test::HoldButtons(key != SIM_BUTTON_COUNT ? std::vector<SimButton> { key } : std::vector<SimButton> {});
        Input_Update();
        const bool ended = Process_Run(system_.child) == 1;
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetPrintList());
        ScreenWipe_Update();
        // Releasing the keys and updating the input again makes the next frame's key a fresh
        // press. Without it, two Press calls with A in a row would look like one long hold.
        test::HoldButtons({});
        Input_Update();
        if (ended) {
            // The process has reported its own end, so CloseScreen is told to skip Process_End.
            // This comes after the tasks and the wipe have had their turn in the frame.
            CloseScreen(true);
        }
        return ended;
    }

    // A screen still running is ended first, so that it frees its sprite
    // managers with its heap.
    void CloseScreen(bool ended = false)
    {
        // Makes a second close a no-op, which TearDown relies on after a screen that ended by
        // itself.
        if (system_.child == nullptr) {
            return;
        }
        if (!ended) {
            Process_End(system_.child);
        }
        Process_Free(system_.child);
        system_.childDone(system_.childArgs);
        // Clearing the child is what the wait loops and RunToEnd look at to see that the screen
        // has ended.
        system_.child = nullptr;
        system_.childDone = nullptr;
        system_.childArgs = nullptr;
    }

    // Checks before it steps, so a screen already in the wanted state runs no further frame. False
    // means either that the cap was reached or that the screen ended first.
    bool RunUntil(u8 state, u8 subState)
    {
        for (int i = 0; i < kFrameCap && system_.child != nullptr; ++i) {
            const FacilityCTypeScreen *s = Screen();
            if (s != nullptr && s->state == state && s->subState == subState) {
                return true;
            }
            Frame();
        }
        return false;
    }

    // A press, then frames until the screen waits for a key again (or ends).
    void Press(SimButton key)
    {
        Frame(key);
        for (int i = 0; i < kFrameCap && system_.child != nullptr; ++i) {
            const FacilityCTypeScreen *s = Screen();
            // Sub-state 1 is the grid waiting for a key and 3 is the confirmation question. The
            // key's own frame has run before this check, so the screen has had the chance to leave
            // the state it was waiting in.
            const bool waiting = s->state == FACILITY_C_SCREEN_SELECT && (s->subState == 1 || s->subState == 3);
            if (waiting) {
                return;
            }
            Frame();
        }
    }

    // Frames until the screen has ended.
    bool RunToEnd()
    {
        // Sends no keys, so the screen has to finish from what was pressed before.
        for (int i = 0; i < kFrameCap && system_.child != nullptr; ++i) {
            Frame();
        }
        return system_.child == nullptr;
    }

    // Freed in TearDown. Tests that loop over cases free it themselves and set it to null, so that
    // it is not freed twice.
    FacilityCChallenge *c_ = nullptr;
};

TEST_F(FacilityCTypeScreenTest, KeysPickAConfirmedTypeAndNoOrCancelGoBackToTheGrid)
{
    // The grid is four cells wide: from 5, right gives 6 and down gives 10. Up from 1 lands on the
    // button, cell 17, and up again on 13; two downs retrace that. Up from 0 lands on 16, the last
    // type. In each list an A on a cell opens the question, and the next A answers yes unless DOWN
    // moved to no first.
    const struct {
        const char *what;
        u8 cursor;
        std::vector<SimButton> keys;
        u16 result;
    } cases[] = {
        { "the start cell", 0, { SIM_BUTTON_A, SIM_BUTTON_A }, 0 },
        { "left from 0 wraps to 3", 0, { SIM_BUTTON_LEFT, SIM_BUTTON_A, SIM_BUTTON_A }, 3 },
        { "right and down", 5, { SIM_BUTTON_RIGHT, SIM_BUTTON_DOWN, SIM_BUTTON_A, SIM_BUTTON_A }, 10 },
        { "up from 1 over the button to 13 and down back", 1,
            { SIM_BUTTON_UP, SIM_BUTTON_UP, SIM_BUTTON_DOWN, SIM_BUTTON_DOWN, SIM_BUTTON_A, SIM_BUTTON_A }, 1 },
        { "no, then the next cell", 0,
            { SIM_BUTTON_A, SIM_BUTTON_DOWN, SIM_BUTTON_A, SIM_BUTTON_RIGHT, SIM_BUTTON_A, SIM_BUTTON_A }, 1 },
        { "cancel, then the last type", 0, { SIM_BUTTON_A, SIM_BUTTON_B, SIM_BUTTON_UP, SIM_BUTTON_A, SIM_BUTTON_A },
            16 },
    };
    for (const auto &tc : cases) {
        SCOPED_TRACE(tc.what);
        ASSERT_NO_FATAL_FAILURE(Create(0, 0, tc.cursor));
        ASSERT_NO_FATAL_FAILURE(Open());
        for (SimButton key : tc.keys) {
            // Press needs a live screen, so a case whose screen ends too early stops here instead
            // of running a process that is gone.
            ASSERT_NE(system_.child, nullptr);
            Press(key);
        }
        ASSERT_TRUE(RunToEnd());
        EXPECT_EQ(c_->screenResult, tc.result);
        // The pick is also left in chosenCell, the field that sets where the cursor starts.
        EXPECT_EQ(c_->chosenCell, tc.result);
        // Exactly one, even in the cases that first answer no or cancel, so a refused question
        // must not play this effect.
        EXPECT_EQ(Sound_CountLoggedEffect(1572), 1u) << "the final yes";
        EXPECT_EQ(Sound_CountLoggedEffect(1523), 0u);
        FacilityCChallenge_Free(c_);
        c_ = nullptr;
    }
}

TEST_F(FacilityCTypeScreenTest, RankTenCellsAndTheBossCellAreGreyAndRefused)
{
    ASSERT_NO_FATAL_FAILURE(Create(0, 3, 2, { { 2, 10 }, { 6, 9 } }));
    ASSERT_NO_FATAL_FAILURE(Open());
    // The pointer can be kept through the test because a refused key never ends the screen.
    FacilityCTypeScreen *s = Screen();
    EXPECT_EQ(s->cellStyles[2], FACILITY_C_STYLE_GREY);
    EXPECT_EQ(s->cellStyles[19], FACILITY_C_STYLE_GREY);
    EXPECT_EQ(s->cellStyles[6], FACILITY_C_STYLE_NORMAL) << "rank 9 may still be picked";
    EXPECT_EQ(s->battleNumber, 4);
    const struct {
        std::vector<SimButton> moves;
        u8 cell;
    } refused[] = { { {}, 2 }, { { SIM_BUTTON_DOWN, SIM_BUTTON_DOWN, SIM_BUTTON_DOWN, SIM_BUTTON_DOWN, SIM_BUTTON_RIGHT },
                                   19 } };
    for (const auto &r : refused) {
        for (SimButton key : r.moves) {
            Press(key);
        }
        ASSERT_EQ(s->cursorCell, r.cell);
        // Drops the sounds logged while moving, so the counts below belong to the A press alone.
        Sound_ResetEffectLog();
        Press(SIM_BUTTON_A);
        EXPECT_EQ(Sound_CountLoggedEffect(1523), 1u) << int(r.cell);
        EXPECT_EQ(Sound_CountLoggedEffect(1501), 0u);
        EXPECT_EQ(s->state, FACILITY_C_SCREEN_SELECT);
        EXPECT_EQ(s->subState, 1) << "nothing else happens";
        EXPECT_EQ(s->yesNo, nullptr);
    }
}

TEST_F(FacilityCTypeScreenTest, BeforeBattleFiftyTheBossCellIsForcedAndTheFirstTypeReturned)
{
    ASSERT_NO_FATAL_FAILURE(Create(0, 49, 4));
    ASSERT_NO_FATAL_FAILURE(Open());
    FacilityCTypeScreen *s = Screen();
    Press(SIM_BUTTON_A);
    // The yes is sent as a bare frame because Press would also accept the question's sub-state 3.
    // The wait below accepts the grid's 1 and nothing else, and fails if the screen ends instead.
    Frame(SIM_BUTTON_A);
    ASSERT_TRUE(RunUntil(FACILITY_C_SCREEN_SELECT, 1)) << "message 32 printed, then the grid again";
    EXPECT_EQ(s->bossMode, 1);
    // The type picked first is kept here while the cursor is moved to the boss cell; it is what
    // the screen returns in the end.
    EXPECT_EQ(s->rememberedCell, 4);
    EXPECT_EQ(s->cursorCell, FACILITY_C_BOSS_CELL);
    // Cells 0 to 16 are the types. The styles are the reverse of the usual grid, where the types
    // can be picked and cell 19 is grey.
    for (u8 cell = 0; cell <= 16; ++cell) {
        EXPECT_EQ(s->cellStyles[cell], FACILITY_C_STYLE_GREY) << int(cell);
    }
    EXPECT_EQ(s->cellStyles[19], FACILITY_C_STYLE_NORMAL);
    EXPECT_EQ(Sound_CountLoggedEffect(1572), 0u) << "no final yes yet";
    Press(SIM_BUTTON_UP);
    // One row up from 19 is 15, a type cell that is greyed in this step, so the A below must be
    // refused.
    ASSERT_EQ(s->cursorCell, 15);
    Press(SIM_BUTTON_A);
    EXPECT_EQ(Sound_CountLoggedEffect(1523), 1u) << "only the boss cell now";
    Press(SIM_BUTTON_DOWN);
    ASSERT_EQ(s->cursorCell, 19);
    // The first A picks the boss cell and the second answers its question with yes.
    Press(SIM_BUTTON_A);
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(c_->screenResult, 4) << "the type first chosen";
    EXPECT_EQ(Sound_CountLoggedEffect(1572), 1u);
}

TEST_F(FacilityCTypeScreenTest, OutsideModeZeroOrAtOtherBattlesThereIsNoBossStep)
{
    // Three streaks around the rule: 49 in mode 1 and 48 in mode 0 end after one yes, while 169 in
    // mode 0 is the counterexample.
    for (const auto &[mode, streak] : { std::pair<u8, u16> { 1, 49 }, { 0, 48 }, { 0, 169 } }) {
        ASSERT_NO_FATAL_FAILURE(Create(mode, streak, 7));
        ASSERT_NO_FATAL_FAILURE(Open());
        Press(SIM_BUTTON_A);
        Press(SIM_BUTTON_A);
        if (streak == 169) {
            // Battle 170 has the boss step too.
            ASSERT_NE(Screen(), nullptr);
            // After the yes the screen is still open with the type remembered, so it must be
            // closed by hand before the challenge is freed below.
            EXPECT_EQ(Screen()->rememberedCell, 7);
            CloseScreen();
        } else {
            ASSERT_TRUE(RunToEnd()) << int(mode) << " " << streak;
            EXPECT_EQ(c_->screenResult, 7);
        }
        FacilityCChallenge_Free(c_);
        c_ = nullptr;
    }
}

// The summary button: the screen frees its graphics, runs the summary
// screen inside itself, and rebuilds the grid when it ends.
TEST_F(FacilityCTypeScreenTest, TheSummaryButtonRunsTheSummaryInsideTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(Create(0, 0, 1));
    ASSERT_NO_FATAL_FAILURE(Open());
    FacilityCTypeScreen *s = Screen();
    Press(SIM_BUTTON_UP);
    ASSERT_EQ(s->cursorCell, 17);
    EXPECT_EQ(s->cursorMarker.x, 128);
    EXPECT_EQ(s->cursorMarker.y, 168);
    // The cursor has an animation for each place: 2 on the button, 1 on a type cell and 0 while
    // the question is asked.
    EXPECT_EQ(s->cursorMarker.animation, 2);
    EXPECT_EQ(FacilityCTypeScreen_CountDrawnMarkers(s), 2u);
    // Not Press, which waits for the grid or the question: neither comes while the summary is up,
    // so it would use up its whole frame cap.
    Frame(SIM_BUTTON_A);
    EXPECT_EQ(Sound_CountLoggedEffect(1501), 1u);
    ASSERT_TRUE(RunUntil(FACILITY_C_SCREEN_RETURN_FROM_SUMMARY, 0));
    EXPECT_NE(s->summary, nullptr);
    EXPECT_EQ(s->summaryRunning, 1);
    EXPECT_FALSE(s->loaded) << "the grid's graphics are freed meanwhile";
    EXPECT_EQ(s->sprites, nullptr) << "and the markers' sprites";
    EXPECT_EQ(s->summaryArgs->count, 1);
    // B goes out on frames 0, 4, 8 and so on, with keyless frames between. Repeating it means the
    // loop need not know at which frame the summary starts to take keys.
    for (int i = 0; i < kFrameCap && s->summary != nullptr; ++i) {
        Frame(i % 4 == 0 ? SIM_BUTTON_B : SIM_BUTTON_COUNT);
    }
    ASSERT_EQ(s->summary, nullptr) << "B left the summary";
    ASSERT_TRUE(RunUntil(FACILITY_C_SCREEN_SELECT, 1));
    EXPECT_TRUE(s->loaded);
    EXPECT_EQ(s->summaryRunning, 0);
    // The rebuilt grid puts the cursor back on the button it was left from, not on the start cell,
    // 1.
    EXPECT_EQ(s->cursorCell, 17);
    EXPECT_EQ(s->cellStyles[19], FACILITY_C_STYLE_GREY) << "greyed again";
    EXPECT_EQ(FacilityCTypeScreen_CountDrawnMarkers(s), 2u) << "both markers made again";
    // Down from the button returns to cell 1, which the two A presses then pick and confirm.
    Press(SIM_BUTTON_DOWN);
    Press(SIM_BUTTON_A);
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(c_->screenResult, 1);
}

// Both markers are drawn on the grid; the question hides the icon and the
// cursor takes its animation 0; an answer of no brings the icon back.
TEST_F(FacilityCTypeScreenTest, TheMarkersFollowTheGridAndTheQuestion)
{
    ASSERT_NO_FATAL_FAILURE(Create(0, 0, 4));
    ASSERT_NO_FATAL_FAILURE(Open());
    FacilityCTypeScreen *s = Screen();
    ASSERT_NE(s->sprites, nullptr);
    EXPECT_EQ(FacilityCTypeScreen_CountDrawnMarkers(s), 2u);
    Press(SIM_BUTTON_A);
    ASSERT_EQ(s->subState, 3);
    EXPECT_EQ(s->cursorMarker.animation, 0);
    EXPECT_EQ(FacilityCTypeScreen_CountDrawnMarkers(s), 1u) << "the icon is hidden while asked";
    Press(SIM_BUTTON_B);
    EXPECT_EQ(s->cursorMarker.animation, 1);
    EXPECT_EQ(FacilityCTypeScreen_CountDrawnMarkers(s), 2u);
    // No log line with the screen's prefix shows that both markers were made without complaint.
    EXPECT_EQ(LogCount("facility C's type screen:"), 0u);
}

// A marker whose members are missing, short or lack its animation is not
// drawn (logged once); the other marker and the screen work on.
TEST_F(FacilityCTypeScreenTest, AMarkerWithoutItsGraphicsIsLeftOutAndLogged)
{
    const struct {
        const char *what;
        u32 archive;
        // Empty bytes stand for a missing member and six bytes for one too short. A bank of one
        // animation holds just animation 0, while the cursor on a type cell needs animation 1.
        u32 member;
        std::vector<u8> bytes;
        const char *logged;
    } cases[] = {
        { "no cursor characters", 151, 12, {}, "member 12 of archive 151" },
        { "a short cursor palette", 151, 38, std::vector<u8>(6, 0), "member 38 of archive 151" },
        { "a cursor bank of one animation", 151, 13, test::FacilityEBoardAnims(1), "animation 1 not in the marker's" },
        { "no icon palette", 19, 0, {}, "member 0 of archive 19" },
    };
    for (const auto &tc : cases) {
        SCOPED_TRACE(tc.what);
        // Writes the complete sprite archives again, so that the member damaged by the previous
        // case is whole and each case has a single fault.
        test::WriteFacilityCScreenSprites();
        test::FacilityEBoardReplaceMembers(tc.archive, { { tc.member, tc.bytes } });
        // Cleared for each case, so the count of 1 below cannot include an earlier case's line.
        test::FacilityLogLines().clear();
        ASSERT_NO_FATAL_FAILURE(Create(0, 0, 0));
        ASSERT_NO_FATAL_FAILURE(Open());
        EXPECT_EQ(FacilityCTypeScreen_CountDrawnMarkers(Screen()), 1u);
        EXPECT_EQ(LogCount(tc.logged), 1u);
        Press(SIM_BUTTON_A);
        Press(SIM_BUTTON_A);
        ASSERT_TRUE(RunToEnd());
        EXPECT_EQ(c_->screenResult, 0);
        FacilityCChallenge_Free(c_);
        c_ = nullptr;
    }
}

// Sprite managers another screen left are not taken over (the screen's
// teardown would free them): the grid works without its markers.
TEST_F(FacilityCTypeScreenTest, ManagersLeftInUseAreNotTakenOver)
{
    const CharTransferTemplate chars { 2, 0, 0, HEAP_ID_APPLICATION };
    // Creates the character manager before the screen opens, as if another screen still held it.
    CharTransfer_Init(&chars, 0x10, 0x10);
    ASSERT_NO_FATAL_FAILURE(Create(0, 0, 2));
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(Screen()->sprites, nullptr);
    EXPECT_EQ(LogCount("sprite managers are in use"), 1u);
    Press(SIM_BUTTON_A);
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(c_->screenResult, 2);
    EXPECT_TRUE(CharTransfer_Exists()) << "the other screen's manager is still there";
    // The screen left this manager alone, so the test that created it has to free it.
    CharTransfer_Free();
}

// Without its heap the screen answers at once with the cursor's cell.
TEST_F(FacilityCTypeScreenTest, AScreenThatCannotStartAnswersWithTheCursorCell)
{
    ASSERT_NO_FATAL_FAILURE(Create(0, 0, 6));
    // Takes the screen's heap id beforehand, so that the screen's own attempt to create that heap
    // fails.
    ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, FACILITY_C_SCREEN_HEAP, 0x100), 0) << "heap 98 taken";
    ASSERT_TRUE(FacilityC_OpenTypeScreen(&system_, c_));
    // Open is not used here because it insists on reaching the grid, which this screen never does.
    EXPECT_TRUE(RunToEnd());
    Heap_Destroy(FACILITY_C_SCREEN_HEAP);
    EXPECT_EQ(c_->screenResult, 6);
    EXPECT_EQ(LogCount("could not start"), 1u);
}

// The grid as it opens (ranks 0, 2, 9 and 10 shown as 1, 3, 10 and 10;
// cell 5 at rank 10 and the boss cell greyed; the nickname), then cell
// 1's confirmation with its type name and rank, each compared by both
// compositors.
TEST_F(FacilityCTypeScreenTest, TheGridAndTheConfirmationShowInTheWindow)
{
    // The body runs in a forked child, whose assertions would not reach this process. It reports
    // through its exit code instead: 90 to 92 name the step that failed, and otherwise the code is
    // the number of failed comparisons.
    test::ChildResult child = test::ForkRun([&] {
        test::OpenCaptureWindow();
        test::Codes name = test::GameChars("SPARKY");
        // Only a pointer is handed over, without a length, so the name has to carry its own end
        // mark.
        name.push_back(0xFFFF);
        Creature_SetValue(Party_GetCreature(SaveData_GetParty(save_), 0), CREATURE_VALUE_NICKNAME_CHARS, name.data());
        Create(0, 0, 1, { { 1, 2 }, { 5, 10 }, { 6, 9 } });
        // A fatal assertion inside Create merely returns from it, so the challenge is checked
        // again before it is used.
        if (c_ == nullptr || !FacilityC_OpenTypeScreen(&system_, c_)) {
            return 90;
        }
        const auto frame = [&] { test::RunGameFrame(system_.child); };
        const auto waitFor = [&](u8 subState) {
            for (int i = 0; i < kFrameCap; ++i) {
                const FacilityCTypeScreen *s = Screen();
                if (s != nullptr && s->state == FACILITY_C_SCREEN_SELECT && s->subState == subState) {
                    return true;
                }
                frame();
            }
            return false;
        };
        if (!waitFor(1)) {
            return 91;
        }
        int failures = test::CompareEachCompositorWithGolden(frame, __FILE__, "facility_c_type_grid.png");
        // These frames bypass the fixture's Frame, so the key is held and released by hand around
        // a single frame.
        test::HoldButtons({ SIM_BUTTON_A });
        frame();
        test::HoldButtons({});
        if (!waitFor(3)) {
            return 92;
        }
        for (int i = 0; i < 4; ++i) {
            frame();
        }
        failures += test::CompareEachCompositorWithGolden(frame, __FILE__, "facility_c_type_confirm.png");
        std::printf("failures %d\n", failures);
        std::fflush(stdout);
        return failures;
    }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

// Tests the link message handlers without running a screen: a bare struct is registered as the
// live one, messages are dispatched straight to it, and the effects are read from its fields.
class FacilityCTypeScreenLinkTest : public FacilityCTypeScreenTest {
protected:
    void SetUp() override
    {
        FacilityCTypeScreenTest::SetUp();
        std::memset(&screen_, 0, sizeof screen_);
        screen_.mode = 2;
        // Cell 0 is a real cell, so the zeroes from memset would mean a pick had been made. Both
        // cells need the explicit no-cell value.
        screen_.partnerCell = FACILITY_C_NO_CELL;
        screen_.decidedCell = FACILITY_C_NO_CELL;
        // The handler writes the partner's level through this pointer, so the test reads it from
        // partnerLevel_.
        screen_.partnerLevel = &partnerLevel_;
        FacilityCTypeScreen_RegisterLinkEntries();
        FacilityCTypeScreen_SetLive(&screen_);
        FacilityLink_SetCommandTable(&screen_);
    }

    void TearDown() override
    {
        // The context is released and the live pointer cleared before the base teardown, so no
        // link state still points at screen_ when the fixture goes away.
        FacilityLink_ReleaseContext(&screen_);
        FacilityCTypeScreen_SetLive(nullptr);
        FacilityCTypeScreenTest::TearDown();
    }

    // Dispatches one message as if it came from the given sender. The size is what the handler is
    // told and may be smaller than the words sent.
    void Send(u32 sender, u32 entry, const std::vector<u16> &words, u32 size = 44)
    {
        // The buffer holds the larger of the two lengths, zero-filled. With four words and a size
        // of 6, it is 8 bytes, so the copy below stays inside it.
        std::vector<u8> bytes(std::max<u32>(size, 2 * static_cast<u32>(words.size())), 0);
        std::memcpy(bytes.data(), words.data(), 2 * words.size());
        CommCmd_Dispatch(sender, FacilityLink_CommandOf(entry), size, bytes.data());
    }

    FacilityCTypeScreen screen_;
    u16 partnerLevel_ = 0;
};

TEST_F(FacilityCTypeScreenLinkTest, TheLeaderTakesTheFirstPickAndKeepsCellsAndLevelsInBounds)
{
    // The cases below depend on being the leader, who turns a partner's pick into the decided
    // cell.
    ASSERT_EQ(Comm_GetCurrentNetId(), 0u) << "without a link the player is the leader";
    const struct {
        const char *what;
        u8 decidedBefore;
        // Word 1 is the partner's cell and word 3 its level. A pick taken from the partner is
        // decided as its cell plus 20: 3 becomes 23 and 17 becomes 37, which keeps it apart from
        // the leader's own cells.
        std::vector<u16> words;
        u32 size;
        u8 decided;
        u8 partnerCell;
        u16 level;
    } cases[] = {
        { "the partner's pick is proposed", 255, { 5, 3, 255, 40 }, 44, 23, 3, 40 },
        { "the leader's own pick stands", 4, { 5, 3, 255, 40 }, 44, 4, 0, 40 },
        { "level 0 becomes 1", 255, { 5, 17, 255, 0 }, 44, 37, 17, 1 },
        { "a level past 100 becomes 100", 255, { 5, 0, 255, 250 }, 44, 20, 0, 100 },
        { "a cell of 20 is ignored", 255, { 5, 20, 255, 40 }, 44, 255, 255, 0 },
        { "a cell of 0xFFFF is ignored", 255, { 5, 0xFFFF, 255, 40 }, 44, 255, 255, 0 },
        { "a short message is not stored", 255, { 5, 3, 255, 40 }, 6, 255, 255, 0 },
    };
    for (const auto &tc : cases) {
        // Every field a message can change is reset, so an ignored message shows up as 255, 255
        // and level 0.
        screen_.decidedCell = tc.decidedBefore;
        screen_.partnerCell = FACILITY_C_NO_CELL;
        screen_.receiveCount = 0;
        partnerLevel_ = 0;
        Send(1, 18, tc.words, tc.size);
        EXPECT_EQ(screen_.decidedCell, tc.decided) << tc.what;
        EXPECT_EQ(screen_.partnerCell, tc.partnerCell) << tc.what;
        EXPECT_EQ(partnerLevel_, tc.level) << tc.what;
        EXPECT_EQ(screen_.receiveCount, 1) << tc.what << ": every message counts";
    }
    screen_.decidedCell = FACILITY_C_NO_CELL;
    // Sender 0 is the player's own net id, so this is the message coming back and must not be
    // taken as the partner's pick.
    Send(0, 18, { 5, 3, 255, 40 });
    EXPECT_EQ(screen_.decidedCell, FACILITY_C_NO_CELL) << "the own copy only counts";
}

TEST_F(FacilityCTypeScreenLinkTest, ThePartnersAnswerIsYesNoOrNothing)
{
    const struct {
        // Word 1 carries the answer. 0 and 1 are kept as they are, and 0x7777 shows that an
        // unknown value ends up as 2.
        u16 word;
        u8 answer;
    } cases[] = { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 0x7777, 2 } };
    for (const auto &tc : cases) {
        screen_.partnerAnswer = 0;
        Send(1, 19, { 6, tc.word });
        EXPECT_EQ(screen_.partnerAnswer, tc.answer) << tc.word;
    }
    Send(1, 17, { 4 });
    EXPECT_EQ(screen_.decidedCell, FACILITY_C_NO_CELL) << "39 does nothing";
}

} // namespace
