// The search page and its panel run as the index runs them (page logic,
// panel logic, then both display steps each frame) over a shared list
// from the builder and a drawing with nothing loaded: the panel's touch
// and key rules, the page fade's weights, the search's timeline, leaving,
// and refused accessor values and ids.
#include "game/creature_index/index_app.h"
#include "game/creature_index/list/index_list_page.h"
#include "game/creature_index/search/index_search.h"
#include "game/data/kinds/index_data.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/records/index_progress.h"
#include "reg/reg_display.h"
#include "support/assert_counter.h"
#include "support/game_data_builder.h"
#include "support/game_heaps.h"
#include "support/index_screen_data.h"
#include "support/input_registers.h"
#include "support/pxi_channel.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Drives the search page and its panel a frame at a time with simulated keys and touches, then
// checks the page's state, the panel's cursor, the blend registers, the logged sounds and the
// request word. The fixture builds one IndexApp whose shared list both modules use, and opens them
// before each test. Frame is the single step that the touch, key and settling helpers are built
// from, so input set beforehand takes effect in the next Frame. Panel input reaches the page
// through the search state that S() returns, and the tests also write that state directly to set
// up a case.
constexpr u32 kHeap = HEAP_ID_APPLICATION;

// Species numbers start at 1 but bits at 0: species 10 sets bit 1 of byte 1. Species 0 must not be
// passed, as the unsigned subtraction would wrap to an index far outside the array.
void SetBit(u8 *bits, u32 species)
{
    bits[(species - 1) / 8] = static_cast<u8>(bits[(species - 1) / 8] | 1 << ((species - 1) % 8));
}

struct Touch {
    u16 x;
    u16 y;
};
constexpr Touch kTypesTab { 220, 110 };
constexpr Touch kSearchButton { 212, 176 };
constexpr Touch kBackButton { 212, 16 };
// A point on no button: touching it puts the index into touch mode without choosing anything.
constexpr Touch kNowhere { 100, 184 };

// Type k + 1 of the first half, k + 10 of the second (k 0-8).
Touch TypeButton(u32 k)
{
    // Buttons run left to right, then down, two to a row: k 3 gives x 128, y 48, and k 8 gives x
    // 48, y 144.
    return { static_cast<u16>(48 + 80 * (k % 2)), static_cast<u16>(16 + 32 * (k / 2)) };
}

class IndexSearchTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        test::WriteGameArchive(194, test::IndexDataMembers());
        IndexData_SetVariant(0);
        test::StartPxiChannel();
        Input_Init();
        test::ReleaseAllInput();
        progress_ = IndexProgress_New(kHeap);
        // Species 1-60 are seen and only the even ones caught, so a search can be told apart by
        // what it leaves out: of type 4's species 3, 20, 37 and 54, just 20 and 54 are caught.
        for (u32 s = 1; s <= 60; s++) {
            SetBit(progress_->seen, s);
            if (s % 2 == 0) {
                SetBit(progress_->caught, s);
            }
        }
        progress_->nationalEnabled = 1;
        app_ = static_cast<IndexApp *>(Heap_AllocFromHead(kHeap, sizeof(IndexApp)));
        // Zeroed because only three of the module slots are filled below; the others must not hold
        // stray pointers.
        std::memset(app_, 0, sizeof(IndexApp));
        IndexStartRecord start {};
        start.progress = progress_;
        start.resumeMode = INDEX_MODE_NATIONAL;
        // The shared list has to exist before the modules that are given the app, and TearDown
        // releases it after them.
        IndexShared_Init(&app_->shared, &start, kHeap);
        IndexListPage_New(&app_->logicModules[0], app_, kHeap);
        IndexSearchPage_New(&app_->logicModules[1], app_, kHeap);
        IndexSearchPanel_New(&app_->displayModules[1], app_, kHeap);
        page_ = &app_->logicModules[1];
        panel_ = &app_->displayModules[1];
        IndexModule_BuildRequests(page_, app_, kHeap);
        Open();
    }

    void TearDown() override
    {
        // Close goes first because the exit steps still read the logic and display data that the
        // Delete calls take down.
        Close();
        IndexSearchPanel_Delete(panel_);
        IndexSearchPage_Delete(page_);
        IndexListPage_Delete(&app_->logicModules[0]);
        IndexShared_Release(&app_->shared);
        test::ReleaseAllInput();
        test::SetTouch(0, 0, 0);
    }

    void Open()
    {
        // The contexts are cleared on each opening, so no sub-state or work pointer from an
        // earlier one carries over. The heap id has to be set before the init calls.
        for (auto *c : { &pageLogic_, &panelLogic_ }) {
            *c = {};
            c->heapId = kHeap;
        }
        for (auto *c : { &pageView_, &panelView_ }) {
            *c = {};
            c->heapId = kHeap;
        }
        // Both logic halves start before either display half, since displayInit is handed the
        // logic data and context.
        page_->logicInit(&pageLogic_, page_->logicData);
        panel_->logicInit(&panelLogic_, panel_->logicData);
        // displayInit works in steps and returns 0 until it is done. The fade is advanced between
        // calls in case a step waits on it, and the limit of 20 keeps a stuck init from hanging
        // the test.
        for (int i = 0;
             i < 20 && page_->displayInit(page_->displayData, &pageView_, page_->logicData, &pageLogic_) == 0; ++i) {
            BlendFade_Update();
        }
        for (int i = 0; i < 20
             && panel_->displayInit(panel_->displayData, &panelView_, panel_->logicData, &panelLogic_) == 0;
             ++i) {
            BlendFade_Update();
        }
        // Sound counts in the tests begin after the opening.
        Sound_ResetEffectLog();
    }

    void Close()
    {
        // A display half without work has nothing to take down and is skipped.
        if (panelView_.work != nullptr) {
            // The exit has its own steps, counted from 0 in the same subState the display used
            // while running. This also starts the exit over when a test has already called
            // displayExit once.
            panelView_.subState = 0;
            for (int i = 0; i < 20
                 && panel_->displayExit(panel_->displayData, &panelView_, panel_->logicData, &panelLogic_) == 0;
                 ++i) {
                BlendFade_Update();
            }
        }
        if (pageView_.work != nullptr) {
            pageView_.subState = 0;
            for (int i = 0;
                 i < 20 && page_->displayExit(page_->displayData, &pageView_, page_->logicData, &pageLogic_) == 0;
                 ++i) {
                BlendFade_Update();
            }
        }
        // Logic ends after both display halves, whose exit steps still receive its context.
        panel_->logicExit(&panelLogic_, panel_->logicData);
        page_->logicExit(&pageLogic_, page_->logicData);
    }

    void Frame(const std::vector<SimButton> &keys = {})
    {
        // An empty list releases all buttons, so a plain Frame() after a key frame is what ends a
        // press.
        test::HoldButtons(keys);
        Input_Update();
        // The input mode is worked out from this frame's input before any page logic reads it.
        IndexShared_UpdateInputMode(&app_->shared);
        // Cleared before the logic runs, so after Frame the word holds only what this frame asked
        // for. A test must read it before running another frame.
        app_->requestWords[0] = 0;
        page_->logicMain(&pageLogic_, page_->logicData);
        panel_->logicMain(&panelLogic_, panel_->logicData);
        page_->displayMain(page_->displayData, &pageView_, page_->logicData, &pageLogic_);
        panel_->displayMain(panel_->displayData, &panelView_, panel_->logicData, &panelLogic_);
        BlendFade_Update();
    }

    // Runs frames + 1 frames: the touch is set again before each one, and a last frame sees the
    // release. TouchFor(t, 2) is thus pressed, held, released.
    void TouchFor(Touch t, int frames)
    {
        for (int i = 0; i < frames; ++i) {
            test::SetTouch(t.x, t.y, 1);
            Frame();
        }
        test::SetTouch(0, 0, 0);
        Frame();
    }

    // Frames until the panel takes input again (page change done).
    void Settle()
    {
        // A row change written just before is not yet seen by the panel, whose subState is still
        // 0. Without this frame the loop below would end at once and the page change would still
        // be to come.
        Frame();
        for (int i = 0; i < 20 && panelLogic_.subState != 0; ++i) {
            Frame();
        }
        Frame();
    }

    void OpenTypes()
    {
        // Three frames, since a button acts on the second frame of a touch and not on the first.
        TouchFor(kTypesTab, 3);
        Settle();
    }

    // Into key mode: a first key only switches the mode.
    void Keys()
    {
        // Two separate presses are needed: the first leaves the mode at INDEX_INPUT_FIRST_KEY, and
        // the next key after a release is the first that can act.
        Frame({ SIM_BUTTON_SELECT });
        Frame();
        Frame({ SIM_BUTTON_SELECT });
        Frame();
    }

    // The search state belongs to the page module and outlives Close and Open; logicInit clears
    // its fields.
    IndexSearchState *S() { return static_cast<IndexSearchState *>(page_->logicData); }
    // Read from the context on each call, because Open clears the context and the panel gets its
    // work anew.
    IndexSearchPanelWork *W() { return static_cast<IndexSearchPanelWork *>(panelLogic_.work); }
    s32 CursorId() { return IndexCursorGrid_GetCurrentId(W()->cursor); }
    // Jumps straight to an id without a direction key, which would count as input and could lock
    // A.
    void CursorTo(s32 id) { IndexCursorGrid_Apply(W()->cursor, INDEX_CURSOR_JUMP_TO_ID, id); }

    // The archive it writes is its own: cases of this program run side by
    // side in one directory.
    test::TempDir dir_;
    IndexProgress *progress_ = nullptr;
    IndexApp *app_ = nullptr;
    // Both point into app_'s module arrays and are valid only as long as it is.
    IndexModule *page_ = nullptr;
    IndexModule *panel_ = nullptr;
    IndexLogicContext pageLogic_ {};
    IndexLogicContext panelLogic_ {};
    IndexDisplayContext pageView_ {};
    IndexDisplayContext panelView_ {};
};

TEST_F(IndexSearchTest, TheFirstKeyAfterATouchOnlySwitchesTheInputMode)
{
    TouchFor(kNowhere, 2);
    ASSERT_EQ(IndexShared_GetInputMode(&app_->shared), INDEX_INPUT_TOUCH);
    const s32 before = CursorId();
    for (SimButton key : { SIM_BUTTON_DOWN, SIM_BUTTON_B, SIM_BUTTON_A }) {
        // Back to touch mode before each key, so that each is a first key again.
        TouchFor(kNowhere, 1);
        Frame({ key });
        Frame();
        EXPECT_EQ(IndexShared_GetInputMode(&app_->shared), INDEX_INPUT_FIRST_KEY) << key;
        EXPECT_EQ(CursorId(), before) << key;
        EXPECT_EQ(S()->apply, 0) << key;
        EXPECT_EQ(S()->viewState, INDEX_SEARCH_IDLE) << key;
    }
    // The loop ended in first-key mode, so this press is the second key and moves the cursor.
    Frame({ SIM_BUTTON_DOWN });
    EXPECT_NE(CursorId(), before);
}

// A held on each kind acts every frame and changes nothing after the first.
TEST_F(IndexSearchTest, HeldAActsOnceInEffect)
{
    struct Case {
        s32 cursor;
        s32 row; // the tab open first
        // A pointer to member lets one loop check whichever field the button changes.
        s32 IndexSearchState::*field;
        s32 expected;
    };
    const Case cases[] = {
        { 2, 0, &IndexSearchState::row, 1 },         // the name group tab
        { 4, 0, &IndexSearchState::row, 3 },         // the shape tab
        { 11, 0, &IndexSearchState::sort, 3 },       // sort 3
        { 6, 3, &IndexSearchState::shape, 13 },      // shape button 0
        { 9, 3, &IndexSearchState::shape, 9 },       // shape button 3
    };
    for (const Case &c : cases) {
        // Written directly rather than through the tab; Settle then lets the panel rebuild its
        // buttons for this row, without which the cursor ids would mean another page's buttons.
        S()->row = c.row;
        Settle();
        Keys();
        CursorTo(c.cursor);
        Sound_ResetEffectLog();
        for (int i = 0; i < 6; ++i) {
            Frame({ SIM_BUTTON_A });
        }
        Frame();
        EXPECT_EQ(S()->*c.field, c.expected) << c.cursor;
        // Six held frames log one sound, which shows that setting the value it already has is
        // silent.
        EXPECT_EQ(Sound_CountLoggedEffect(INDEX_SOUND_ACTION), 1u) << c.cursor;
        // The next case must start from 0, or a value left by this one could pass for its result.
        S()->sort = 0;
        S()->shape = 0;
    }
}

TEST_F(IndexSearchTest, HeldSearchSearchesOnceByKeyAndOnItsSecondTouchFrame)
{
    Keys();
    CursorTo(5);
    Frame({ SIM_BUTTON_A });
    EXPECT_EQ(S()->apply, 1);
    EXPECT_EQ(S()->applyKind, INDEX_SEARCH_RUN);

    // Takes the search back by hand instead of running its timeline, so that the touch half starts
    // from an idle page.
    S()->apply = 0;
    S()->viewState = INDEX_SEARCH_IDLE;
    pageLogic_.subState = 0;
    Frame();
    test::SetTouch(kSearchButton.x, kSearchButton.y, 1);
    Frame();
    EXPECT_EQ(S()->apply, 0) << "pressed, not yet held";
    test::SetTouch(kSearchButton.x, kSearchButton.y, 1);
    Frame();
    EXPECT_EQ(S()->apply, 1);
    EXPECT_EQ(W()->holdCount, 1);
}

TEST_F(IndexSearchTest, TheNoneButtonClearsOneTypePerPressTypeOneFirst)
{
    OpenTypes();
    S()->type1 = 4;
    S()->type2 = 7;
    Keys();
    CursorTo(15); // the first half's none button
    // Five held frames are one press: type 1 goes from 4 to 0 while type 2 keeps its 7. Only the
    // press after the release clears type 2.
    for (int i = 0; i < 5; ++i) {
        Frame({ SIM_BUTTON_A });
    }
    Frame();
    EXPECT_EQ(S()->type1, 0);
    EXPECT_EQ(S()->type2, 7);
    Frame({ SIM_BUTTON_A });
    Frame();
    EXPECT_EQ(S()->type2, 0);
    EXPECT_EQ(W()->nextTypeSlot, 0);
}

TEST_F(IndexSearchTest, ADirectionWhileAIsHeldLocksAUntilReleased)
{
    Keys();
    CursorTo(1);
    Frame({ SIM_BUTTON_A });
    // The direction moves the cursor from id 1 to 2 with A still down. Unlocked, the held A would
    // open the name group tab in the frames that follow.
    Frame({ SIM_BUTTON_A, SIM_BUTTON_DOWN }); // now on the name group tab
    ASSERT_EQ(CursorId(), 2);
    for (int i = 0; i < 4; ++i) {
        Frame({ SIM_BUTTON_A });
    }
    EXPECT_EQ(S()->row, 0);
    // The release lifts the lock, and the next A opens row 1.
    Frame();
    Frame({ SIM_BUTTON_A });
    EXPECT_EQ(S()->row, 1);
}

TEST_F(IndexSearchTest, BIsBackOnlyInKeyMode)
{
    TouchFor(kNowhere, 1);
    // This B only switches the mode; the second one, after a release, goes back.
    Frame({ SIM_BUTTON_B });
    Frame();
    EXPECT_EQ(S()->apply, 0);
    Frame({ SIM_BUTTON_B });
    EXPECT_EQ(S()->apply, 1);
    EXPECT_EQ(S()->applyKind, INDEX_SEARCH_BACK);
}

TEST_F(IndexSearchTest, TypesPickedByTouchFillTheOlderSlotInTurn)
{
    struct Case {
        std::vector<u32> buttons; // first-half buttons touched in order
        s32 type1;
        s32 type2;
    };
    const Case cases[] = {
        { { 3, 6, 8 }, 9, 7 }, // 4, 7, 9
        { { 3, 3 }, 4, 0 },    // the same type twice
        { { 0, 1 }, 1, 2 },
    };
    for (const Case &c : cases) {
        // Leaving the types page makes the next OpenTypes a real page change, which starts the
        // slots at type 1 again whatever the last case picked.
        S()->row = 0;
        Settle();
        S()->type1 = 0;
        S()->type2 = 0;
        OpenTypes();
        EXPECT_EQ(W()->nextTypeSlot, 0);
        for (u32 k : c.buttons) {
            TouchFor(TypeButton(k), 4);
        }
        EXPECT_EQ(S()->type1, c.type1);
        EXPECT_EQ(S()->type2, c.type2);
    }
}

TEST_F(IndexSearchTest, OneTouchSelectsOnceAndSlidingDoesNotSelect)
{
    OpenTypes();
    for (int i = 0; i < 5; ++i) {
        test::SetTouch(TypeButton(3).x, TypeButton(3).y, 1);
        Frame();
    }
    // The finger moves on to button 6 without a release, so type 7 must not reach type 2.
    for (int i = 0; i < 5; ++i) {
        test::SetTouch(TypeButton(6).x, TypeButton(6).y, 1);
        Frame();
    }
    test::SetTouch(0, 0, 0);
    Frame();
    EXPECT_EQ(S()->type1, 4);
    EXPECT_EQ(S()->type2, 0);
}

TEST_F(IndexSearchTest, ChangingHalvesPutsTheCursorOnTheFirstTypeAndTabsOnTheTab)
{
    OpenTypes();
    // A touched tab takes the cursor, and id 3 is the types tab. Changing halves puts it on id 6,
    // the first type button, instead.
    EXPECT_EQ(CursorId(), 3);
    TouchFor({ 24, 176 }, 3); // forward to the second half
    Settle();
    EXPECT_EQ(W()->halfShown, 1);
    EXPECT_EQ(CursorId(), 6);
    TouchFor(TypeButton(0), 3); // type 10
    EXPECT_EQ(S()->type1, 10);
    TouchFor({ 24, 176 }, 3); // back to the first half
    Settle();
    EXPECT_EQ(W()->halfShown, 0);
    EXPECT_EQ(CursorId(), 6);
}

TEST_F(IndexSearchTest, ThePageFadeWeighsSixteenSixteenEightZeroThenBackAndInputResumes)
{
    // The low five bits of the blend register are the first target's weight, 0 to 16.
    auto weight = [] { return static_cast<s32>(DisplayRegisters.sub.blend.bldalpha & 31); };
    TouchFor(kTypesTab, 2); // held on the second frame: the row changes
    std::vector<s32> hide;
    std::vector<s32> show;
    // The hide was posted and taken on the release frame.
    for (int i = 0; i < 4; ++i) {
        Frame();
        hide.push_back(weight());
    }
    EXPECT_EQ(hide, (std::vector<s32> { 16, 16, 8, 0 }));
    EXPECT_EQ(W()->done, 1);
    Frame(); // done seen
    Frame(); // the rebuild posts the show, taken at once
    for (int i = 0; i < 4; ++i) {
        Frame();
        show.push_back(weight());
    }
    EXPECT_EQ(show, (std::vector<s32> { 0, 0, 8, 16 }));
    EXPECT_EQ(DisplayRegisters.sub.blend.bldcnt, 0) << "the show ends the effect";
    // The fade is over two frames before the panel takes input; the limit of 10 ends the loop if
    // it never does.
    int frames = 0;
    while (panelLogic_.subState != 0 && frames < 10) {
        Frame();
        frames++;
    }
    EXPECT_EQ(frames, 2);
}

TEST_F(IndexSearchTest, BackLeavesAtOnceWithTheListUnchangedAndFades)
{
    const s32 rows = IndexShared_GetRowCount(&app_->shared);
    // A row other than 0 shows that going back leaves the list's place alone, where a found search
    // sets it to 0.
    IndexShared_SetRow(&app_->shared, 7);
    TouchFor(kBackButton, 2);
    EXPECT_EQ(S()->viewState, INDEX_SEARCH_LEAVING);
    Frame();
    EXPECT_EQ(app_->requestWords[0], INDEX_SEARCH_TO_LIST);
    EXPECT_EQ(IndexShared_GetRowCount(&app_->shared), rows);
    EXPECT_EQ(IndexShared_GetRow(&app_->shared), 7);
    EXPECT_EQ(app_->shared.searchResultShown, 0);
    pageView_.subState = 0;
    int frames = 0;
    // The fade has to be advanced here by hand, as Frame is no longer run; without it the exit
    // would wait until the limit.
    while (page_->displayExit(page_->displayData, &pageView_, page_->logicData, &pageLogic_) == 0 && frames < 40) {
        BlendFade_Update();
        frames++;
    }
    EXPECT_GT(frames, 6) << "a fade of 6 steps";
}

TEST_F(IndexSearchTest, AFoundSearchLeavesWithTheResultAndNoFade)
{
    auto *list = static_cast<IndexListState *>(app_->logicModules[0].logicData);
    S()->type1 = 4;
    // Called on the page itself, so no button press adds frames to the counts below.
    IndexSearchPage_Apply(page_, INDEX_SEARCH_RUN);
    std::vector<s32> states;
    for (int i = 0; i < 45 && app_->requestWords[0] == 0; ++i) {
        Frame();
        states.push_back(S()->viewState);
    }
    ASSERT_EQ(app_->requestWords[0], INDEX_SEARCH_TO_LIST);
    EXPECT_EQ(std::count(states.begin(), states.end(), INDEX_SEARCH_CLOSING), 5);
    // The spinner's 33 frames (counter 32 to 0) and the step to the build.
    EXPECT_EQ(std::count(states.begin(), states.end(), INDEX_SEARCH_SEARCHING), 34);
    EXPECT_EQ(Sound_CountLoggedEffect(INDEX_SOUND_SEARCH), 1u);
    EXPECT_EQ(app_->shared.searchResultShown, 1);
    EXPECT_EQ(list->quickRequest, 1);
    EXPECT_EQ(IndexShared_GetRow(&app_->shared), 0);
    // Every caught species of type 4: s % 17 == 3.
    for (s32 row = 0; row < IndexShared_GetRowCount(&app_->shared); row++) {
        // A blank row becomes -1, and -1 % 17 is -1, so it fails the check below rather than being
        // passed over.
        const s32 species = IndexShared_GetRowValue(&app_->shared, row) != INDEX_ROW_BLANK
            ? IndexShared_GetEntry(&app_->shared, IndexShared_GetRowValue(&app_->shared, row))->species
            : -1;
        EXPECT_EQ(species % 17, 3) << row;
    }
    // Until the switch ends it the page asks again and builds nothing more.
    const s32 first = IndexShared_GetRowValue(&app_->shared, 0);
    ASSERT_EQ(IndexShared_GetRowCount(&app_->shared), 2) << "20 and 54";
    // A second build would put the row back to 0, so a row still at 1 proves that the list was not
    // built again.
    IndexShared_SetRow(&app_->shared, 1);
    Frame();
    EXPECT_EQ(app_->requestWords[0], INDEX_SEARCH_TO_LIST);
    EXPECT_EQ(IndexShared_GetRow(&app_->shared), 1);
    EXPECT_EQ(IndexShared_GetRowValue(&app_->shared, 0), first);
    EXPECT_EQ(Sound_CountLoggedEffect(INDEX_SOUND_SEARCH), 1u);
    pageView_.subState = 0;
    EXPECT_EQ(page_->displayExit(page_->displayData, &pageView_, page_->logicData, &pageLogic_), 0);
    // The first exit call goes straight to step 2. Close later sets the step back to 0 and runs
    // the exit to its end.
    EXPECT_EQ(pageView_.subState, 2) << "no fade";
}

TEST_F(IndexSearchTest, ANoResultSearchRunsItsTimelineShowsMessageAndRedrawsTheHelpOnce)
{
    const s32 rows = IndexShared_GetRowCount(&app_->shared);
    S()->type1 = 1; // s % 17 == 0 and s % 17 == 1 together: nothing
    S()->type2 = 2;
    IndexSearchPage_Apply(page_, INDEX_SEARCH_RUN);
    std::vector<s32> states;
    auto *view = static_cast<IndexSearchView *>(pageView_.work);
    // The page may still read idle before the first frame, so idle ends the loop only once a frame
    // has run.
    for (int i = 0; i < 60 && !(S()->viewState == INDEX_SEARCH_IDLE && !states.empty()); ++i) {
        Frame();
        states.push_back(S()->viewState);
    }
    EXPECT_EQ(std::count(states.begin(), states.end(), INDEX_SEARCH_CLOSING), 5);
    EXPECT_EQ(std::count(states.begin(), states.end(), INDEX_SEARCH_SEARCHING), 34)
        << "33 spinner frames, the step to the build";
    EXPECT_EQ(std::count(states.begin(), states.end(), INDEX_SEARCH_REOPENING), 5);
    EXPECT_EQ(app_->requestWords[0], 0u);
    // With nothing found the old list stays, and the chosen types stay too, so the player can
    // change them and search again.
    EXPECT_EQ(IndexShared_GetRowCount(&app_->shared), rows);
    EXPECT_EQ(S()->apply, 0);
    EXPECT_EQ(S()->type1, 1);
    EXPECT_EQ(view->messageTimer, INDEX_SEARCH_MESSAGE_FRAMES - 1);
    IndexSearchPage_SetRow(page_, 3); // replaces the message at once
    Frame();
    EXPECT_EQ(view->shownRow, 3);
    // Drawing the new row's help does not stop the message timer, which runs on to its end.
    EXPECT_GT(view->messageTimer, 0);
    // More frames than the timer has left, so -1 is where it rests and not a value passed on the
    // way.
    for (int i = 0; i < INDEX_SEARCH_MESSAGE_FRAMES; ++i) {
        Frame();
    }
    EXPECT_EQ(view->messageTimer, -1);
}

TEST_F(IndexSearchTest, ReopeningStartsOnTheSortRowWithNoCriteria)
{
    S()->row = 2;
    S()->sort = 3;
    S()->type1 = 5;
    S()->shape = 9;
    S()->apply = 1;
    // No frame runs after the fields are set, so the pending apply is never acted on and must be
    // cleared by the reopening.
    Close();
    Open();
    EXPECT_EQ(S()->row, 0);
    EXPECT_EQ(S()->sort, 0);
    EXPECT_EQ(S()->type1, 0);
    EXPECT_EQ(S()->shape, 0);
    EXPECT_EQ(S()->apply, 0);
    EXPECT_EQ(CursorId(), 1);
}

TEST_F(IndexSearchTest, OutOfRangeValuesAndIdsDoNothing)
{
    // Counts the asserts raised from here on; the nine calls below, the two with a null page
    // included, raise one each.
    test::AssertCounter asserts;
    IndexSearchPage_SetRow(page_, 4);
    IndexSearchPage_SetSort(page_, 6);
    IndexSearchPage_SetNameGroup(page_, 10);
    IndexSearchPage_SetType(page_, 18, 0);
    IndexSearchPage_SetType(page_, -1, 1);
    IndexSearchPage_SetShape(page_, 15);
    IndexSearchPage_Apply(page_, 2);
    IndexSearchPage_SetRow(nullptr, 1);
    EXPECT_EQ(IndexSearchPage_GetRow(nullptr), 0);
    EXPECT_EQ(asserts.count(), 9);
    EXPECT_EQ(S()->row, 0);
    EXPECT_EQ(S()->sort, 0);
    EXPECT_EQ(S()->nameGroup, 0);
    EXPECT_EQ(S()->type1, 0);
    EXPECT_EQ(S()->type2, 0);
    EXPECT_EQ(S()->shape, 0);
    EXPECT_EQ(S()->apply, 0);
    struct IdCase {
        s32 page;
        s32 half;
        s32 id;
        u32 button;
    };
    const IdCase ids[] = {
        { 0, 0, 7, INDEX_SEARCH_NONE_TAKEN }, { 0, 0, 8, 0 }, { 0, 0, 14, INDEX_SEARCH_NONE_TAKEN },
        { 2, 1, 14, INDEX_SEARCH_NONE_TAKEN }, { 2, 1, 15, 8 }, { 2, 0, 16, 10 }, { 3, 0, 21, INDEX_SEARCH_NONE_TAKEN },
        { 3, 0, 20, 14 }, { 1, 0, -1, INDEX_SEARCH_NONE_TAKEN }, { 7, 0, 8, 0 },
    };
    for (const IdCase &c : ids) {
        EXPECT_EQ(IndexSearchPanel_ButtonOfId(c.page, c.half, c.id), c.button) << c.page << " " << c.id;
    }
    // One past the last shape button, 14, gives 0, the value that stands for no shape chosen.
    EXPECT_EQ(IndexSearchPanel_ShapeOfButton(15), 0);
    EXPECT_EQ(IndexSearchPanel_IconOfButton(14), -1);
    // A cursor on an id the shown page does not map: A does nothing.
    Keys();
    CursorTo(6); // sort page, row 0: no button
    Sound_ResetEffectLog();
    Frame({ SIM_BUTTON_A });
    EXPECT_EQ(Sound_CountLoggedEffect(INDEX_SOUND_ACTION), 0u);
    // Values outside the range still get a definite message id.
    EXPECT_EQ(IndexSearch_TypeMessage(18), 53u);
    EXPECT_EQ(IndexSearch_HeaderMessage(-1), 90u);
}

} // namespace
