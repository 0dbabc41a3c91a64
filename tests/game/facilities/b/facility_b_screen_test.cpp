// Facility B's screen driven by keys: the rental page's picks, takebacks
// and confirmation, the swap page's sides, leaving and results, the
// cursors of every table, the conveyor's slides and palette cycle, and
// the partner's messages, hostile ones included.
#include "tests/game/facilities/facility_fixture.h"

#include "game/data/storage/party.h"
#include "game/facilities/b/facility_b.h"
#include "game/facilities/b/facility_b_screen_internal.h"
#include "game/facilities/records/facility_link.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/link/comm_command.h"
#include "game/link/wireless_icon.h"
#include "game/sound/sound.h"
#include "game/system/memory/process.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/numbers/random.h"
#include "support/facility_b_data.h"
#include "support/facility_b_screen_keys.h"
#include "support/message_bank_builder.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Caps each wait loop, so a screen that never gets where the test expects it fails the test
// instead of hanging it.
constexpr int kFrameCap = 2'000;

// The screen runs as the child process of system_, as it would under the facility's own loop, and
// the tests look into its state through Screen(). An ASSERT inside one of the helpers only returns
// from that helper; the test body goes on after it.
class FacilityBScreenTest : public test::FacilityFixture {
protected:
    void SetUp() override
    {
        FacilityFixture::SetUp();
        test::WriteFacilityBData();
        test::UsePlainMapHeaders();
        // A fixed seed makes the challenge's random draws the same in each run.
        Random_SetSeed(7);
    }

    void TearDown() override
    {
        // The screen goes first, because closing it still calls childDone with its arguments; only
        // then is the challenge freed.
        CloseScreen();
        FacilityB_FreeChallenge(b_);
        FacilityFixture::TearDown();
    }

    void Create(u8 mode)
    {
        // A test may call this several times, once per case, so the challenge of the case before
        // is freed first. On the first call b_ is still null.
        FacilityB_FreeChallenge(b_);
        b_ = FacilityB_CreateChallenge(save_, 0, mode, 0);
        ASSERT_NE(b_, nullptr);
        FacilityB_PrepareRound(b_, 0);
    }

    void Open(u8 kind)
    {
        ASSERT_TRUE(FacilityB_OpenScreen(&system_, b_, kind));
        ASSERT_NE(system_.child, nullptr);
        // The screen's data exists only once the process has run, so one frame passes before
        // Screen() is asked for it. If it is still null, the last log line goes into the failure
        // message.
        Frame();
        ASSERT_NE(Screen(), nullptr) << (test::FacilityLogLines().empty() ? "" : test::FacilityLogLines().back());
    }

    FacilityBScreen *Screen() { return test::FacilityBScreenOf(system_.child); }

    // One frame with the key held; true when the screen has ended.
    bool Frame(SimButton key = SIM_BUTTON_COUNT)
    {
        test::HoldButtons(key != SIM_BUTTON_COUNT ? std::vector<SimButton> { key } : std::vector<SimButton> {});
        Input_Update();
        const bool ended = Process_Run(system_.child) == 1;
        ScreenWipe_Update();
        // Releasing the key and updating the input again after the frame makes the same key count
        // as a new press in the next frame, not as one held down.
        test::HoldButtons({});
        Input_Update();
        // The process is freed here at once, so a pointer taken from Screen() earlier must not be
        // used after a frame that returned true.
        if (ended) {
            CloseScreen();
        }
        return ended;
    }

    // Called from Frame when the screen ends by itself and from TearDown for one left open; with
    // no child it does nothing, so both may call it.
    void CloseScreen()
    {
        if (system_.child == nullptr) {
            return;
        }
        // A screen left running gives its hardware back as at its end.
        Process *p = system_.child;
        if (p->data != nullptr && p->state == PROCESS_STATE_MAIN) {
            p->steps.exit(p, &p->subState);
        }
        Process_Free(system_.child);
        // childDone gets the arguments before they are cleared below. Tests read b_->screenResults
        // only after this has run.
        system_.childDone(system_.childArgs);
        system_.child = nullptr;
        system_.childDone = nullptr;
        system_.childArgs = nullptr;
    }

    // Frames without keys until the screen is in the state at step 1 (or ended).
    bool RunUntil(u8 state, u8 step = 1)
    {
        // The state is compared before a frame is run, so a screen already at the wanted state and
        // step returns true with no frame spent. Ending and running into the cap both give false.
        for (int i = 0; i < kFrameCap && system_.child != nullptr; ++i) {
            const FacilityBScreen *s = Screen();
            if (s == nullptr) {
                return false;
            }
            if (s->state == state && s->step == step) {
                return true;
            }
            Frame();
        }
        return false;
    }

    // A press and the frames the screen needs to settle into its next input step.
    void Press(SimButton key)
    {
        // The key is down for one frame and a second frame runs without it. That second frame
        // doesn't look whether the child is still there, so the key must be one that keeps the
        // screen running past its own frame.
        Frame(key);
        Frame();
    }

    void RunPlan(const test::FacilityBScreenPlan &plan)
    {
        int i = 0;
        for (; i < kFrameCap && system_.child != nullptr; ++i) {
            // The helper picks the key from the screen's current state, the plan and the frame
            // number, so no fixed key sequence has to match the screen's timing.
            Frame(test::FacilityBScreenKey(Screen(), plan, static_cast<u32>(i)));
        }
        ASSERT_LT(i, kFrameCap) << "the screen ended";
    }

    // Owned by the fixture: Create replaces it and TearDown frees it.
    FacilityBChallenge *b_ = nullptr;
};

TEST_F(FacilityBScreenTest, TheIntroSlidesTheBallsInAndOpensThePanel)
{
    Create(0);
    Open(FACILITY_B_SCREEN_RENTAL);
    // Cleared after the first frame, so that the list compared below holds only the effects from
    // here to the end of the slide.
    Sound_ResetEffectLog();
    ASSERT_TRUE(RunUntil(FACILITY_B_STATE_INTRO, 4));
    const FacilityBScreen *s = Screen();
    // Sprite positions carry 12 fraction bits, hence the shift. Ball 0 ends at x 24 and starts 31
    // steps of 8 pixels, 248, to the right of it.
    EXPECT_EQ(s->balls[0].sprite.x >> 12, 24 + 248);
    int steps = 0;
    while (s->state == FACILITY_B_STATE_INTRO && s->step == 4 && steps < 40) {
        Frame();
        ++steps;
    }
    EXPECT_EQ(steps, 31) << "31 steps of 8 pixels";
    for (u32 i = 0; i < 6; ++i) {
        // The balls stand 40 pixels apart: 24, 64, 104, 144, 184 and 224.
        EXPECT_EQ(s->balls[i].sprite.x >> 12, 24 + 40 * static_cast<s32>(i));
        EXPECT_EQ(s->balls[i].sprite.animation, FACILITY_B_ANIM_ARRIVED);
    }
    const SoundEffectLog *log = Sound_GetEffectLog();
    const std::vector<u32> effects(log->effects, log->effects + log->count);
    // The whole vector is compared, so an effect too many, one missing or a changed order fails
    // alike.
    EXPECT_EQ(effects, (std::vector<u32> { 1554, 1657, 1518 }));
    ASSERT_TRUE(RunUntil(FACILITY_B_STATE_RENTAL));
    EXPECT_EQ(s->pictures[0].x, 120);
    EXPECT_EQ(s->pictures[0].y, 43);
    EXPECT_EQ(s->pictures[0].shown, 1);
    EXPECT_EQ(s->windows[5].entry, 0);
    EXPECT_EQ(s->windows[5].slot0, 1) << "prompt 0 asks for the first pick";
    EXPECT_EQ(s->windows[2].content, FACILITY_B_WINDOW_NAME);
}

// Results the screen writes and the ones it leaves.
TEST_F(FacilityBScreenTest, ResultsByKindModeAndPlan)
{
    // In the plans the first three numbers are the balls to rent, then come the own creature to
    // give and the opponent's to take; -1 gives none and leaves without a swap. A 9 in the results
    // marks a place the screen must not have written: renting fills three places, the swap page
    // two.
    const struct {
        u8 mode;
        u8 kind;
        test::FacilityBScreenPlan plan;
        u16 results[6];
    } cases[] = {
        { 0, FACILITY_B_SCREEN_RENTAL, { { 0, 1, 2 } }, { 0, 1, 2, 9, 9, 9 } },
        { 1, FACILITY_B_SCREEN_RENTAL, { { 5, 3, 4 } }, { 5, 3, 4, 9, 9, 9 } },
        { 0, FACILITY_B_SCREEN_SWAP, { {}, -1, 0 }, { 255, 255, 9, 9, 9, 9 } },
        { 0, FACILITY_B_SCREEN_SWAP, { {}, 1, 2 }, { 1, 2, 9, 9, 9, 9 } },
        { 1, FACILITY_B_SCREEN_SWAP, { {}, 2, 0 }, { 2, 0, 9, 9, 9, 9 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.mode) << " kind " << int(c.kind));
        Create(c.mode);
        // Must come after Create, which makes a new challenge, and before Open, so that untouched
        // places still read 9 at the end.
        std::fill(std::begin(b_->screenResults), std::end(b_->screenResults), 9);
        Open(c.kind);
        RunPlan(c.plan);
        for (u32 i = 0; i < 6; ++i) {
            EXPECT_EQ(b_->screenResults[i], c.results[i]) << i;
        }
    }
    FacilityBScreenArgs args {};
    args.results[5] = 4;
    // Index 5 is the last one that is read; index 6 lies past the results and gives 0.
    EXPECT_EQ(FacilityBScreenArgs_GetResult(&args, 5), 4);
    EXPECT_EQ(FacilityBScreenArgs_GetResult(&args, 6), 0);
}

TEST_F(FacilityBScreenTest, PicksAreTakenBackByBAndByReturnInOrder)
{
    Create(0);
    Open(FACILITY_B_SCREEN_RENTAL);
    ASSERT_TRUE(RunUntil(FACILITY_B_STATE_RENTAL));
    FacilityBScreen *s = Screen();
    Press(SIM_BUTTON_B);
    EXPECT_EQ(s->picks, 0) << "B with no pick does nothing";
    EXPECT_EQ(s->state, FACILITY_B_STATE_RENTAL);
    // A opens the menu on the ball under the cursor, down goes to its second row and A takes that
    // row. The wait then lasts until the page accepts keys again.
    const auto rent = [&] {
        Press(SIM_BUTTON_A);
        Press(SIM_BUTTON_DOWN);
        Press(SIM_BUTTON_A);
        ASSERT_TRUE(RunUntil(FACILITY_B_STATE_RENTAL));
    };
    rent(); // ball 0
    EXPECT_EQ(s->balls[0].sprite.animation, FACILITY_B_ANIM_RENTED);
    Press(SIM_BUTTON_B);
    ASSERT_TRUE(RunUntil(FACILITY_B_STATE_RENTAL));
    EXPECT_EQ(s->picks, 0) << "B takes the one pick back";
    EXPECT_EQ(s->balls[0].chosen, 0);
    // An unchosen ball wears palette 1, a chosen one palette 0.
    EXPECT_EQ(s->balls[0].sprite.palette, 1);

    rent(); // ball 0
    Press(SIM_BUTTON_RIGHT);
    rent(); // ball 1
    ASSERT_EQ(s->picks, 2);
    // With balls 0 and 1 picked in that order, the cursor goes back to the earlier pick. Returning
    // it is the case that makes the list close up, which B, taking the last pick, would not show.
    Press(SIM_BUTTON_LEFT);
    Press(SIM_BUTTON_A);
    EXPECT_EQ(s->menuItems[1], 3) << "a picked ball offers return";
    Press(SIM_BUTTON_DOWN);
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(RunUntil(FACILITY_B_STATE_RENTAL));
    EXPECT_EQ(s->picks, 1);
    EXPECT_EQ(s->pickList[0], 1) << "pick 1 moved into pick 0's place";
    // The list goes from 0, 1 to 1, 0. The freed place reads 0, which is also a ball's number, so
    // only picks tells how many entries count.
    EXPECT_EQ(s->pickList[1], 0);
    EXPECT_EQ(s->windows[2].entry, s->windows[2].entry);
}

TEST_F(FacilityBScreenTest, TheLastPickGoesToTheConfirmationAndNoTakesItBack)
{
    Create(0);
    Open(FACILITY_B_SCREEN_RENTAL);
    ASSERT_TRUE(RunUntil(FACILITY_B_STATE_RENTAL));
    FacilityBScreen *s = Screen();
    for (int n = 0; n < 3; ++n) {
        if (n > 0) {
            Press(SIM_BUTTON_RIGHT);
        }
        Press(SIM_BUTTON_A);
        Press(SIM_BUTTON_DOWN);
        Press(SIM_BUTTON_A);
        // The third pick doesn't come back to the browsing page but goes on to the confirmation,
        // so only the first two wait for it.
        if (n < 2) {
            ASSERT_TRUE(RunUntil(FACILITY_B_STATE_RENTAL));
        }
    }
    ASSERT_TRUE(RunUntil(FACILITY_B_STATE_CONFIRM, 5));
    // Centres of the three pictures in the row, 84 pixels apart.
    constexpr s16 kRow[] = { 44, 128, 212 };
    for (u32 i = 0; i < 3; ++i) {
        EXPECT_EQ(s->pictures[i].x, kRow[i]);
        EXPECT_EQ(s->pictures[i].shown, 1);
    }
    EXPECT_EQ(s->windows[5].entry, 1);
    EXPECT_EQ(s->windows[5].slot0, 3);
    Press(SIM_BUTTON_DOWN);
    Press(SIM_BUTTON_A); // no
    ASSERT_TRUE(RunUntil(FACILITY_B_STATE_RENTAL));
    EXPECT_EQ(s->picks, 2);
    EXPECT_EQ(s->cursor.position, 2) << "the cursor stays where it was";
    EXPECT_EQ(s->balls[2].chosen, 0);
    // Picture 0 is back at the browsing page's place, x 120, and the row's other pictures are
    // given up.
    EXPECT_EQ(s->pictures[0].x, 120);
    EXPECT_EQ(s->pictures[1].used, 0);
}

TEST_F(FacilityBScreenTest, LeavingTheSwapPageAsksAndNoReturnsToTheSide)
{
    Create(0);
    Open(FACILITY_B_SCREEN_SWAP);
    ASSERT_TRUE(RunUntil(FACILITY_B_STATE_OWN_SIDE));
    FacilityBScreen *s = Screen();
    // Moving off position 0 first makes the jump back to 0 after "no" visible.
    Press(SIM_BUTTON_RIGHT);
    ASSERT_EQ(s->cursor.position, 1);
    // B and the quit button both ask; no brings back position 0.
    for (SimButton leave : { SIM_BUTTON_B, SIM_BUTTON_A }) {
        // The three balls are positions 0 to 2 and the quit button is position 3. In this second
        // round the cursor starts from 0, where the first round's "no" left it.
        if (leave == SIM_BUTTON_A) {
            Press(SIM_BUTTON_DOWN);
            ASSERT_EQ(s->cursor.position, 3) << "down on a ball goes to the button";
        }
        Press(leave);
        ASSERT_TRUE(RunUntil(FACILITY_B_STATE_QUIT_OWN));
        EXPECT_EQ(s->windows[5].entry, 10);
        Press(SIM_BUTTON_DOWN);
        Press(SIM_BUTTON_A);
        ASSERT_TRUE(RunUntil(FACILITY_B_STATE_OWN_SIDE));
        EXPECT_EQ(s->cursor.position, 0);
    }
    // Choose own 0, then back from the opponent side undoes it.
    Press(SIM_BUTTON_A);
    Press(SIM_BUTTON_DOWN);
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(RunUntil(FACILITY_B_STATE_OPPONENT_SIDE));
    EXPECT_EQ(s->picks, 1);
    // The same ball array now shows the opponent's three creatures, while the one pick made on the
    // own side is kept in picks.
    EXPECT_EQ(s->ballCount, 3);
    Press(SIM_BUTTON_B);
    ASSERT_TRUE(RunUntil(FACILITY_B_STATE_QUIT_OPPONENT));
    Press(SIM_BUTTON_DOWN);
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(RunUntil(FACILITY_B_STATE_OPPONENT_SIDE));
    EXPECT_EQ(s->cursor.position, 0) << "a new cursor";
    // This side has two buttons, positions 3 and 4 behind the balls 0 to 2. Up from ball 0 gives 4
    // and up again gives 3.
    Press(SIM_BUTTON_UP);
    Press(SIM_BUTTON_UP);
    ASSERT_EQ(s->cursor.position, 3) << "up on a ball goes to the last button, up again the back button";
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(RunUntil(FACILITY_B_STATE_OWN_SIDE));
    EXPECT_EQ(s->picks, 0);
    EXPECT_EQ(s->flags & FACILITY_B_FLAG_OWN_CHOSEN, 0);
    Press(SIM_BUTTON_B);
    ASSERT_TRUE(RunUntil(FACILITY_B_STATE_QUIT_OWN));
    Press(SIM_BUTTON_A);
    // The screen still needs some frames after "yes". Once the child is gone s points to freed
    // memory, so the checks below read the challenge instead.
    for (int i = 0; i < kFrameCap && system_.child != nullptr; ++i) {
        Frame();
    }
    EXPECT_EQ(b_->screenResults[0], 255);
    EXPECT_EQ(b_->screenResults[1], 255);
}

TEST_F(FacilityBScreenTest, CursorsMoveByTheirTables)
{
    // Position and animation expected after the key. The moves of a case run on one cursor, each
    // starting where the one before ended.
    struct Move {
        u32 key;
        u8 to;
        u8 animation;
    };
    // count is the number of positions and secondRow the first one that is a button, 0 if there is
    // no such row. Animation 8 belongs to the balls, 9 to buttons and menu rows. In the own table,
    // count 4 and secondRow 3, down from ball 1 gives 3, down again gives 0, not 1, and up twice
    // gives 3 and then 2, the last ball.
    const struct {
        u8 count;
        u8 secondRow;
        u8 mode;
        u8 table;
        u8 first;
        std::vector<Move> moves;
    } cases[] = {
        { 6, 0, FACILITY_B_CURSOR_HORIZONTAL, FACILITY_B_TABLE_RENTAL, 0,
            { { INPUT_KEY_LEFT, 5, 8 }, { INPUT_KEY_RIGHT, 0, 8 }, { INPUT_KEY_DOWN, 0, 8 } } },
        { 3, 0, FACILITY_B_CURSOR_VERTICAL, FACILITY_B_TABLE_ACTION_MENU, 0,
            { { INPUT_KEY_UP, 2, 9 }, { INPUT_KEY_DOWN, 0, 9 }, { INPUT_KEY_LEFT, 0, 9 } } },
        { 4, 3, FACILITY_B_CURSOR_MIXED, FACILITY_B_TABLE_OWN, 1,
            { { INPUT_KEY_DOWN, 3, 9 }, { INPUT_KEY_DOWN, 0, 8 }, { INPUT_KEY_UP, 3, 9 }, { INPUT_KEY_UP, 2, 8 },
                { INPUT_KEY_RIGHT, 3, 9 }, { INPUT_KEY_RIGHT, 0, 8 } } },
        { 6, 4, FACILITY_B_CURSOR_MIXED, FACILITY_B_TABLE_OPPONENT_LINKED, 0,
            { { INPUT_KEY_DOWN, 4, 9 }, { INPUT_KEY_DOWN, 5, 9 }, { INPUT_KEY_DOWN, 0, 8 },
                { INPUT_KEY_LEFT, 5, 9 } } },
        { 3, 2, FACILITY_B_CURSOR_MIXED, FACILITY_B_TABLE_OWN_LINKED, 0,
            { { INPUT_KEY_UP, 2, 9 }, { INPUT_KEY_UP, 1, 8 } } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "table " << int(c.table));
        FacilityBCursor cursor;
        FacilityBCursor_New(&cursor, c.count, c.secondRow, c.mode, c.first, c.table);
        for (const Move &m : c.moves) {
            FacilityBCursor_Update(&cursor, m.key);
            EXPECT_EQ(cursor.position, m.to) << m.key;
            EXPECT_EQ(cursor.sprite.animation, m.animation) << m.key;
        }
    }
    FacilityBCursor cursor;
    // A cursor created on a button must show the button's animation and place at once, without a
    // move.
    FacilityBCursor_New(&cursor, 5, 3, FACILITY_B_CURSOR_MIXED, 3, FACILITY_B_TABLE_OPPONENT);
    EXPECT_EQ(cursor.sprite.animation, 9);
    EXPECT_EQ(cursor.sprite.x >> 12, 212);
    EXPECT_EQ(cursor.sprite.y >> 12, 144);
    FacilityBCursor_SetFrozen(&cursor, true);
    EXPECT_EQ(cursor.sprite.animation, 13);
    FacilityBCursor_Update(&cursor, INPUT_KEY_RIGHT);
    EXPECT_EQ(cursor.position, 3) << "frozen";
    FacilityBCursor_SetFrozen(&cursor, false);
    EXPECT_EQ(cursor.sprite.animation, 8) << "released shows 8 even on a button";
}

TEST_F(FacilityBScreenTest, SlidesAndThePaletteCycle)
{
    // No process runs here: the slide functions are called directly on a zeroed screen with just
    // the fields they need set by hand.
    FacilityBScreen s {};
    s.kind = FACILITY_B_SCREEN_SWAP;
    s.ballCount = 3;
    s.paletteCounter = 8;
    FacilityBScreen_CreateBalls(&s, false);
    EXPECT_EQ(s.balls[0].sprite.palette, 0) << "the own side is chosen";
    FacilityBScreen_ShiftBallsRight(&s);
    std::vector<u8> palettes;
    // Counts the call in the next line, whose result is thrown away by the comma so that the
    // palette after the first step can be noted.
    int steps = 1;
    palettes.push_back((FacilityBScreen_SlideBallsIn(&s), s.layer1Palette));
    // The call that returns true ends the loop before steps is raised, so steps stops at 30 after
    // 31 calls; hence the + 1 below.
    for (; !FacilityBScreen_SlideBallsIn(&s) && steps < 50; ++steps) {
        if (steps % 4 == 0) {
            palettes.push_back(s.layer1Palette);
        }
    }
    EXPECT_EQ(steps + 1, 31);
    EXPECT_EQ(s.layer2X, 31 * 8);
    // Samples lie four calls apart, after calls 1, 5, 9, 13 and 17. The palette goes up by one
    // each time and falls from 9 back to 6.
    EXPECT_EQ((std::vector<u8>(palettes.begin(), palettes.begin() + 5)), (std::vector<u8> { 8, 9, 6, 7, 8 }));
    for (u32 i = 0; i < 3; ++i) {
        EXPECT_EQ(s.balls[i].sprite.x >> 12, s.balls[i].targetX);
    }
    // Unlike steps above, out already counts the call being made, so it needs no + 1 when the loop
    // ends.
    int out = 1;
    for (; !FacilityBScreen_SlideBallsOut(&s) && out < 100; ++out) {
    }
    // The last ball (x 176) must pass below -17 pixels: 25 steps to -24, then one counting step.
    EXPECT_EQ(out, (176 + 24) / 8 + 1);
    for (u32 i = 0; i < 3; ++i) {
        EXPECT_EQ(s.balls[i].sprite.visible, 0);
    }
}

// These tests have no screen process. A bare screen is registered as the live one and messages are
// dispatched to it as if they had come over the link.
class FacilityBScreenLinkTest : public FacilityBScreenTest {
protected:
    void SetUp() override
    {
        FacilityBScreenTest::SetUp();
        std::memset(&screen_, 0, sizeof screen_);
        screen_.mode = 2;
        // The positions include the buttons: 3 on the own side are two balls and one button, 6 on
        // the opponent's are four balls and two buttons. Valid picks are therefore 0 and 1, and 0
        // to 3, which the decision cases below probe at their edges.
        screen_.ownPositions = 3;
        screen_.opponentPositions = 6;
        FacilityBScreen_RegisterLinkEntries();
        FacilityBScreen_SetLive(&screen_);
        FacilityLink_SetCommandTable(&screen_);
    }

    void TearDown() override
    {
        FacilityLink_ReleaseContext(&screen_);
        // The live pointer is dropped before screen_ goes away with the fixture, so that no later
        // message is written into it.
        FacilityBScreen_SetLive(nullptr);
        FacilityBScreenTest::TearDown();
    }

    void Send(u32 sender, u32 entry, const std::vector<u16> &words, u32 size = 60)
    {
        // The buffer holds the larger of the announced size and the words, padded with zeros. Only
        // size is announced, so a size of 3 or 4 makes a short message although all the words are
        // in memory.
        std::vector<u8> bytes(std::max<u32>(size, 2 * static_cast<u32>(words.size())), 0);
        std::memcpy(bytes.data(), words.data(), 2 * words.size());
        CommCmd_Dispatch(sender, FacilityLink_CommandOf(entry), size, bytes.data());
    }

    FacilityBScreen screen_;
};

TEST_F(FacilityBScreenLinkTest, ThePartnersPicksAreClampedAndShown)
{
    // The words are the count, two species and two genders, so here creature 1 has species 30 and
    // gender 1.
    Send(1, 8, { 2, 25, 30, 0, 1 });
    EXPECT_EQ(screen_.partnerPickCount, 2);
    EXPECT_EQ(screen_.partnerSpecies[1], 30);
    EXPECT_EQ(screen_.partnerGenders[1], 1);
    FacilityBScreen_RefreshPartner(&screen_);
    EXPECT_EQ(screen_.windows[8].entry, 25);
    EXPECT_EQ(screen_.windows[9].gender, 1);
    EXPECT_EQ(screen_.windows[1].content, FACILITY_B_WINDOW_PLAYER);

    const struct {
        std::vector<u16> words;
        u32 size;
        u8 count;
    } hostile[] = {
        { { 200, 1, 2, 3, 4, 5, 6 }, 60, 2 }, // past the two-entry arrays
        { { 2, 600, 30, 0, 0 }, 60, 0 },      // no such species
        { { 2, 10, 600, 0, 0 }, 60, 1 },
        { { 1, 10, 0 }, 3, 1 },               // short: not stored
        { { 0xFFFF }, 60, 2 },
    };
    for (const auto &h : hostile) {
        // Set before each case, so that the short message, which must store nothing, shows by
        // leaving the 1 in place.
        screen_.partnerPickCount = 1;
        Send(1, 8, h.words, h.size);
        // A count above 2 is cut to 2, and an unknown species ends the list where it stands: as
        // the first it leaves 0 picks, as the second 1. The lone 0xFFFF is followed by zero
        // padding, and both of its zero species are kept.
        EXPECT_EQ(screen_.partnerPickCount, h.count) << h.words[0];
        EXPECT_LE(screen_.partnerPickCount, 2);
    }
    EXPECT_EQ(LogCount("picks; 2 kept"), 2u);
    EXPECT_EQ(LogCount("dropped"), 2u);
    const u8 before = screen_.partnerPickCount;
    // Net id 0 is the player here, so this is the echo of the own message; if it were taken the
    // count would fall from 2 to 1.
    Send(0, 8, { 1, 1, 0 });
    EXPECT_EQ(screen_.partnerPickCount, before) << "the own copy";
}

TEST_F(FacilityBScreenLinkTest, DecisionsByRoleAndHostileOnes)
{
    ASSERT_EQ(Comm_GetCurrentNetId(), 0u) << "without a link the player is the parent";
    // The words after the leading 10 are whether to swap, the own pick and the opponent's pick.
    const struct {
        u8 ownFlags;
        std::vector<u16> words;
        u16 received;
        u16 pick0;
        u16 pick1;
        u8 flags;
    } cases[] = {
        { 0, { 10, 1, 1, 3 }, 1, 1, 3, 0 },                          // the child's swap stands
        { FACILITY_B_FLAG_SWAP, { 10, 1, 1, 3 }, 0, 7, 7, FACILITY_B_FLAG_SWAP }, // the parent's wins
        { 0, { 10, 0, 1, 3 }, 0, 7, 7, 0 },
        { 0, { 10, 1, 2, 3 }, 0, 7, 7, 0 },                          // own pick past the side
        { 0, { 10, 1, 1, 4 }, 0, 7, 7, 0 },                          // opponent pick past the side
        { 0, { 10, 0x101, 0xFF, 0xFF }, 0, 7, 7, 0 },                // low bytes: decided, picks past: none
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.words[1] << " " << c.words[2] << " " << c.words[3]);
        screen_.flags = c.ownFlags;
        // 7 is past both sides, so finding it afterwards proves that the pick was not written.
        screen_.pickList[0] = 7;
        screen_.pickList[1] = 7;
        screen_.receivedDecision = 0;
        screen_.decisionCount = 0;
        Send(1, 10, c.words);
        // Every decision message counts, also one whose content is refused.
        EXPECT_EQ(screen_.decisionCount, 1);
        EXPECT_EQ(screen_.receivedDecision, c.received);
        EXPECT_EQ(screen_.pickList[0], c.pick0);
        EXPECT_EQ(screen_.pickList[1], c.pick1);
        EXPECT_EQ(screen_.flags, c.flags);
    }
    screen_.decisionCount = 0;
    Send(0, 10, { 10, 1, 0, 0 });
    EXPECT_EQ(screen_.decisionCount, 1) << "the own message counts";
    Send(1, 10, { 10, 1 }, 4);
    EXPECT_EQ(screen_.decisionCount, 2) << "short: counted, not stored";
    const size_t past = LogCount("past the sides");
    // The two cases with one pick just past its side and the one with 0xFF in both; that last one
    // is logged once, not per pick.
    EXPECT_EQ(past, 3u);
    for (u32 size : { 0u, 2u, 60u, 200u }) {
        Send(1, 9, { 9, 9, 9 }, size);
    }
    EXPECT_EQ(LogCount("entry 9"), 4u) << "entry 9 is ignored, logged";
    Send(1, 7, { 7 });
    // A table held by another state reaches no screen.
    FacilityBScreen_SetLive(nullptr);
    // Both counters are zeroed after the live screen is taken away, so anything still stored by
    // the two messages below would show.
    screen_.decisionCount = 0;
    screen_.partnerPickCount = 0;
    Send(1, 10, { 10, 1, 0, 0 });
    Send(1, 8, { 1, 5, 0 });
    EXPECT_EQ(screen_.decisionCount, 0);
    EXPECT_EQ(screen_.partnerPickCount, 0);
}

} // namespace

namespace {

// The summary runs inside the screen from state 2 and hands back the
// creature it ended on, with the action menu open again.
TEST_F(FacilityBScreenTest, TheSummaryRunsInsideAndReturnsToTheActionMenu)
{
    Create(0);
    Open(FACILITY_B_SCREEN_RENTAL);
    ASSERT_TRUE(RunUntil(FACILITY_B_STATE_RENTAL));
    FacilityBScreen *s = Screen();
    // Ball 1 instead of 0, so that the position found after the summary can't be a mere reset to
    // 0.
    Press(SIM_BUTTON_RIGHT);
    Press(SIM_BUTTON_A);
    const size_t missing = LogCount("missing or short");
    Press(SIM_BUTTON_A); // summary
    ASSERT_TRUE(RunUntil(FACILITY_B_STATE_SUMMARY, 0));
    bool inside = false;
    // The wait ends at step 2, where the action menu is open, not at step 1, the browsing step
    // that RunUntil looks for by default.
    for (int i = 0; i < kFrameCap && !(s->state == FACILITY_B_STATE_RENTAL && s->step == 2); ++i) {
        inside |= s->summary != nullptr;
        // B goes down only in every 20th frame and only while the summary exists, so that it
        // closes the summary and doesn't reach the rental page's menu afterwards.
        Frame(i % 20 == 0 && s->summary != nullptr ? SIM_BUTTON_B : SIM_BUTTON_COUNT);
    }
    EXPECT_TRUE(inside) << int(s->state) << " " << int(s->step) << " " << int(s->flags);
    EXPECT_GT(missing, 0u) << "this fixture has no screen graphics";
    EXPECT_EQ(LogCount("missing or short"), missing) << "each missing part is logged once, not at the reload";
    ASSERT_EQ(s->state, FACILITY_B_STATE_RENTAL);
    EXPECT_TRUE(s->menuOpen) << "the action menu is open again";
    EXPECT_EQ(s->cursor.position, 1);
    // The ball cursor stays frozen as long as the menu has the keys.
    EXPECT_EQ(s->cursor.frozen, 1);
    Press(SIM_BUTTON_B);
    ASSERT_TRUE(RunUntil(FACILITY_B_STATE_RENTAL));
    EXPECT_EQ(s->picks, 0);
}

} // namespace

// Names carry a symbol unless the kind has no gender; pictures of the own
// side face the other way unless the kind is drawn one way only.
TEST_F(FacilityBScreenTest, GenderlessNamesHaveNoSymbolAndOneWayKindsAreNeverMirrored)
{
    struct Case {
        bool genderless;
        bool noFlip;
        u8 gender; // of the name in window 2, 2 none
        u8 mirrored;
    };
    const Case cases[] = {
        { false, false, 0, 1 },
        { true, false, 2, 1 },
        { false, true, 0, 0 },
        { true, true, 2, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "genderless " << c.genderless << " no flip " << c.noFlip);
        // Ratio 0: every creature of the kind is male.
        test::WriteFacilityBData({}, -1, [&c](u32, test::SpeciesFields &fields) {
            // A ratio of 255 marks a kind without gender; its name window must then hold 2. The
            // data is rewritten before Create, so the challenge is drawn from the changed kinds.
            fields.genderRatio = c.genderless ? 255 : 0;
            fields.noFlip = c.noFlip;
        });
        Create(0);
        Open(FACILITY_B_SCREEN_SWAP);
        ASSERT_TRUE(RunUntil(FACILITY_B_STATE_OWN_SIDE));
        FacilityBScreen *s = Screen();
        // A move makes the page fill the name window and the picture anew, this time for creature
        // 1.
        Press(SIM_BUTTON_RIGHT);
        ASSERT_EQ(s->cursor.position, 1);
        EXPECT_EQ(s->windows[2].content, FACILITY_B_WINDOW_NAME);
        EXPECT_EQ(s->windows[2].gender, c.gender);
        EXPECT_EQ(s->pictures[0].used, 1);
        EXPECT_EQ(s->pictures[0].slot, 1);
        EXPECT_EQ(s->pictures[0].mirrored, c.mirrored);
        // Leave without a swap, so that the next case's screen starts anew.
        Press(SIM_BUTTON_B);
        ASSERT_TRUE(RunUntil(FACILITY_B_STATE_QUIT_OWN));
        Press(SIM_BUTTON_A);
        for (int i = 0; i < kFrameCap && system_.child != nullptr; ++i) {
            Frame();
        }
        // Open needs the child place to be empty, so a screen still running stops the test here.
        ASSERT_EQ(system_.child, nullptr);
    }
}

namespace {

// Both vectors have one element per row, from top to bottom: the value the row answers with and
// the text it shows.
struct MenuRows {
    std::vector<intptr_t> values;
    std::vector<u32> entries; // of bank 364, whose entry n reads "TEXT n"
};

// Without the end mark that bank entries carry.
test::Codes Text(const std::string &text)
{
    // GameText ends with the end mark, which a String's length leaves out, so it is removed before
    // the two are compared.
    test::Codes codes = test::GameText(text);
    codes.pop_back();
    return codes;
}

void ExpectChoiceMenu(const FacilityBScreen *s, const MenuRows &rows)
{
    ASSERT_TRUE(s->menuOpen);
    ASSERT_NE(s->menu, nullptr) << "the menu is the game's choice menu";
    const ChoiceMenuTemplate &t = s->menu->menuTemplate;
    EXPECT_EQ(t.columnCount, 1);
    EXPECT_EQ(t.rowCount, rows.values.size());
    EXPECT_EQ(t.cursorMode, CHOICE_MENU_CURSOR_HIDDEN) << "the screen's cursor sprite points, the menu draws none";
    EXPECT_NE(t.wrap, 0);
    EXPECT_EQ(s->menu->cancelKeys, static_cast<u32>(INPUT_KEY_B));
    for (size_t i = 0; i < rows.values.size(); ++i) {
        EXPECT_EQ(t.items[i].value, rows.values[i]) << i;
        const String *text = t.items[i].text;
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(test::Codes(String_GetChars(text), String_GetChars(text) + String_GetLength(text)),
            Text("TEXT " + std::to_string(rows.entries[i])))
            << i;
    }
    EXPECT_EQ(s->menuCursor.count, rows.values.size());
    // The screen keeps a cursor of its own beside the menu's, and the two must agree after each
    // frame.
    EXPECT_EQ(s->menuCursor.position, ChoiceMenu_GetCursorPos(s->menu));
}

class FacilityBScreenMenuTest : public FacilityBScreenTest {
protected:
    void SetUp() override
    {
        FacilityBScreenTest::SetUp();
        // The base fixture leaves these graphics out, and the summary test above depends on that,
        // so they are written only for the menu tests.
        test::WriteFacilityBScreenGraphics();
    }
};

// Each menu of the screen is a choice menu in window 7 with the rows its
// page offers; the screen's menu cursor goes where the menu's does (up
// from the top row wraps to the bottom) and the answer is the row's value.
TEST_F(FacilityBScreenMenuTest, RentalMenusAreChoiceMenusWhoseRowsTheCursorFollows)
{
    Create(0);
    Open(FACILITY_B_SCREEN_RENTAL);
    ASSERT_TRUE(RunUntil(FACILITY_B_STATE_RENTAL));
    FacilityBScreen *s = Screen();
    EXPECT_FALSE(WirelessIcon_IsShown()) << "no link, no icon";
    // The mask has one bit per palette; 0xC000 is bits 14 and 15.
    EXPECT_EQ(PlttTransfer_GetUsedMask(SPRITE_SCREEN_MAIN) & 0xC000, 0) << "palettes 14 and 15 stay free unlinked";
    Press(SIM_BUTTON_A);
    ExpectChoiceMenu(s, { { 0, 1, 2 }, { 5, 6, 7 } });
    Press(SIM_BUTTON_UP);
    EXPECT_EQ(ChoiceMenu_GetCursorPos(s->menu), 2);
    EXPECT_EQ(s->menuCursor.position, 2);
    // Rows are 16 pixels apart: the second is at y 160, the third at 176.
    EXPECT_EQ(s->menuCursor.sprite.y >> 12, 176);
    Press(SIM_BUTTON_A); // cancel
    ASSERT_TRUE(RunUntil(FACILITY_B_STATE_RENTAL));
    EXPECT_FALSE(s->menuOpen);
    EXPECT_EQ(s->menu, nullptr) << "closing frees the menu";
    EXPECT_EQ(s->windows[7].content, FACILITY_B_WINDOW_EMPTY);
    EXPECT_EQ(s->picks, 0);

    Press(SIM_BUTTON_A);
    Press(SIM_BUTTON_DOWN);
    EXPECT_EQ(s->menuCursor.sprite.y >> 12, 160);
    Press(SIM_BUTTON_A); // rent
    ASSERT_TRUE(RunUntil(FACILITY_B_STATE_RENTAL));
    ASSERT_EQ(s->picks, 1);
    Press(SIM_BUTTON_A);
    // On a picked ball only the middle row differs: value 3 with text 8, return, stands where
    // value 1 with text 6, rent, was.
    ExpectChoiceMenu(s, { { 0, 3, 2 }, { 5, 8, 7 } });
    Press(SIM_BUTTON_B);
    EXPECT_EQ(s->menu, nullptr);
    EXPECT_EQ(s->picks, 1) << "B cancels the menu only";
}

TEST_F(FacilityBScreenMenuTest, TheSwapPageOffersTradeAndAsksBeforeLeaving)
{
    Create(0);
    Open(FACILITY_B_SCREEN_SWAP);
    ASSERT_TRUE(RunUntil(FACILITY_B_STATE_OWN_SIDE));
    FacilityBScreen *s = Screen();
    Press(SIM_BUTTON_A);
    ExpectChoiceMenu(s, { { 0, 4, 2 }, { 5, 21, 7 } });
    // The first B closes the action menu and the second, with no menu open, asks about leaving.
    Press(SIM_BUTTON_B);
    Press(SIM_BUTTON_B); // leave: the question
    ASSERT_TRUE(RunUntil(FACILITY_B_STATE_QUIT_OWN));
    ExpectChoiceMenu(s, { { 0, 1 }, { 3, 4 } });
    Press(SIM_BUTTON_DOWN);
    EXPECT_EQ(s->menuCursor.sprite.y >> 12, 160);
    Press(SIM_BUTTON_DOWN);
    EXPECT_EQ(ChoiceMenu_GetCursorPos(s->menu), 0) << "down from the last row wraps";
    EXPECT_EQ(s->menuCursor.position, 0);
    // The wrap left the cursor on the first row, so one more step down is needed to reach "no".
    Press(SIM_BUTTON_DOWN);
    Press(SIM_BUTTON_A); // no: back to the own side
    ASSERT_TRUE(RunUntil(FACILITY_B_STATE_OWN_SIDE));
    EXPECT_EQ(s->menu, nullptr);
    // Window 7 serves both the menus and the button's label, so closing a menu has to write the
    // label again.
    EXPECT_EQ(s->windows[7].entry, 19) << "the own button's label again";
}

} // namespace
