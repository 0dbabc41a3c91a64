// The list page's keys and the dial's touches, each frame running the
// page's logic step and then the dial's as the index does, over a shared
// list written by the builder: the held-key speeds, the page jump, the
// ends of the list, A on a blank row, Select without the national index,
// an empty list, the dial's tap, jump buttons, flick and wheel angle, and
// the thumb's place.
#include "game/creature_index/index_app.h"
#include "game/creature_index/list/index_list_page.h"
#include "game/data/kinds/index_data.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/math_util.h"
#include "game/system/records/index_progress.h"
#include "support/assert_counter.h"
#include "support/game_data_builder.h"
#include "support/game_heaps.h"
#include "support/index_screen_data.h"
#include "support/input_registers.h"
#include "support/pxi_channel.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The progress record, the app, the shared list and both pages are made on this heap. SetUp resets
// the heaps before each test.
constexpr u32 kHeap = HEAP_ID_APPLICATION;

// Species count from 1, so species 10 is bit 1 of byte 1: 9 / 8 is 1 and 9 % 8 is 1. Species 0
// must not be passed, since the unsigned subtraction would wrap to an index far outside the array.
void SetBit(u8 *bits, u32 species)
{
    bits[(species - 1) / 8] = static_cast<u8>(bits[(species - 1) / 8] | 1 << ((species - 1) % 8));
}

// No module runner takes part here. The fixture calls the init, main and exit functions of the
// list page and the dial itself, with one context for each, so a test decides exactly which frame
// sees which input. A request is only recorded in the app's request words and no page switch
// follows from it. That is why tests put the list's mode back by hand after a leave.
class IndexListPageTest : public testing::Test {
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
    }

    void TearDown() override
    {
        // A test that never called Open has no app to take down. Otherwise both logic exits come
        // first, while the page states and the shared list still exist, then the pages go, and the
        // shared list they use goes last.
        if (app_ != nullptr) {
            for (IndexModule *module : { &app_->logicModules[0], &app_->displayModules[0] }) {
                if (module->logicData != nullptr) {
                    IndexRunnerOf(module)->logicExit(&ContextOf(module), module->logicData);
                }
            }
            IndexListDial_Delete(&app_->displayModules[0]);
            IndexListPage_Delete(&app_->logicModules[0]);
            IndexShared_Release(&app_->shared);
        }
        test::ReleaseAllInput();
    }

    // The module is handed back unchanged, because its own function pointers are what this fixture
    // calls in a runner's place.
    IndexModule *IndexRunnerOf(IndexModule *module) { return module; }
    IndexLogicContext &ContextOf(IndexModule *module)
    {
        // A module other than logic module 0 gets the dial's context, so a third module would need
        // a case of its own here.
        return module == &app_->logicModules[0] ? listContext_ : dialContext_;
    }

    // The national list with species 1 to count seen, or the regional one
    // with the numbers given.
    void Open(std::vector<u32> species, bool national, std::vector<u32> caught = {})
    {
        for (u32 s : species) {
            SetBit(progress_->seen, s);
        }
        for (u32 s : caught) {
            SetBit(progress_->caught, s);
        }
        // The seen and caught bits and this flag have to be set before IndexShared_Init, which
        // receives the record through the start record below.
        progress_->nationalEnabled = national ? 1 : 0;
        app_ = static_cast<IndexApp *>(Heap_AllocFromHead(kHeap, sizeof(IndexApp)));
        // The zeroes matter later: TearDown tells a module that was never built by its null
        // logicData.
        std::memset(app_, 0, sizeof(IndexApp));
        IndexStartRecord start {};
        start.progress = progress_;
        start.resumeMode = INDEX_MODE_UNDECIDED;
        IndexShared_Init(&app_->shared, &start, kHeap);
        IndexListPage_New(&app_->logicModules[0], app_, kHeap);
        IndexListDial_New(&app_->displayModules[0], app_, kHeap);
        // The entry pages are not built: the list's table lacks them, as in
        // the game; a test that needs the entry switch adds its row.
        IndexModule_BuildRequests(&app_->logicModules[0], app_, kHeap);
        // Both states belong to their modules. These pointers only borrow them and end with the
        // Delete calls in TearDown.
        list_ = static_cast<IndexListState *>(app_->logicModules[0].logicData);
        dial_ = static_cast<IndexDialState *>(app_->displayModules[0].logicData);
        listContext_ = {};
        listContext_.heapId = kHeap;
        dialContext_ = {};
        dialContext_.heapId = kHeap;
        // The inits fill each context's work pointer, which Scroll and DialWork cast, so neither
        // may be used before this point.
        app_->logicModules[0].logicInit(&listContext_, list_);
        app_->displayModules[0].logicInit(&dialContext_, dial_);
        Frame(); // the page's first main step reads nothing
        // Emptied last, so that a test counts only the sounds its own frames make.
        Sound_ResetEffectLog();
    }

    void Frame(const std::vector<SimButton> &keys = {})
    {
        test::HoldButtons(keys);
        Input_Update();
        // The words are cleared in each frame, so Requests shows only what the latest frame asked
        // for. A test that spans several frames has to gather the bits itself.
        app_->requestWords[0] = 0;
        app_->requestWords[1] = 0;
        // The list steps before the dial. What a touch sets in the list's state is therefore seen
        // by the list only in the next frame, while a key acts in the same one.
        app_->logicModules[0].logicMain(&listContext_, list_);
        app_->displayModules[0].logicMain(&dialContext_, dial_);
        // After its first step the list leaves sub-state 0 here; later values are kept. Without
        // this each frame would count as the first, which reads no input.
        listContext_.subState = listContext_.subState == 0 ? 1 : listContext_.subState;
    }

    // Two calls in a row make one held touch, since the touch stays set between them. A new press
    // needs a Release in between.
    void Touch(u16 x, u16 y)
    {
        test::SetTouch(x, y, 1);
        Frame();
    }

    // Runs a frame without a touch, so that the dial sees the press end before the next Touch
    // begins.
    void Release()
    {
        test::SetTouch(0, 0, 0);
        Frame();
    }

    IndexListScroll *Scroll() { return static_cast<IndexListScroll *>(listContext_.work); }
    IndexDialWork *DialWork() { return static_cast<IndexDialWork *>(dialContext_.work); }
    s32 Row() { return IndexShared_GetRow(&app_->shared); }
    // Word 0 fills the low bits and word 1 starts at bit 8, so request bit 0 of word 1 reads as 1
    // << 8.
    u32 Requests() { return app_->requestWords[0] | app_->requestWords[1] << 8; }

    // As a member it exists before SetUp writes the archive and outlasts TearDown.
    test::TempDir dir_;
    IndexProgress *progress_ = nullptr;
    IndexApp *app_ = nullptr;
    IndexListState *list_ = nullptr;
    IndexDialState *dial_ = nullptr;
    IndexLogicContext listContext_ {};
    IndexLogicContext dialContext_ {};
};

std::vector<u32> FirstSpecies(u32 count)
{
    std::vector<u32> species;
    for (u32 s = 1; s <= count; s++) {
        species.push_back(s);
    }
    return species;
}

TEST_F(IndexListPageTest, HoldingDownSpeedsUpInFiveStagesWithStepsOfElevenToTwoFrames)
{
    Open(FirstSpecies(60), true);
    struct Stage {
        s32 firstStep;
        s32 lastStep;
        s32 speed;
        s32 frames;
    };
    // A row is 640 units of travel, as the wheel angle test below also shows, and the frames are
    // 640 divided by the speed, rounded up: 640 / 60 gives 11, 640 / 153 gives 5 and 640 / 390
    // gives 2.
    const Stage stages[] = { { 1, 4, 60, 11 }, { 5, 8, 96, 7 }, { 9, 16, 153, 5 }, { 17, 28, 244, 3 },
        { 29, 40, 390, 2 } };
    std::vector<s32> frames;
    std::vector<s32> speeds;
    s32 lastRow = Row();
    s32 count = 0;
    // The forty steps take about 172 frames in all, so the limit of 400 only ends a run in which
    // the list stops moving.
    for (int i = 0; i < 400 && static_cast<s32>(frames.size()) < 40; i++) {
        Frame({ SIM_BUTTON_DOWN });
        ++count;
        // The speed is read in the frame where the row changes, while the step that changed it
        // still has its own speed.
        if (Row() != lastRow) {
            speeds.push_back(Scroll()->speed);
            lastRow = Row();
        }
        // A step counts as over when stepping returns to 0. Comparing the two sizes records it
        // once and skips idle frames in which no row has changed.
        if (Scroll()->stepping == 0 && !speeds.empty() && static_cast<s32>(frames.size()) < static_cast<s32>(speeds.size())) {
            frames.push_back(count);
            count = 0;
        }
    }
    ASSERT_EQ(frames.size(), 40u);
    for (const Stage &stage : stages) {
        for (s32 step = stage.firstStep; step <= stage.lastStep; step++) {
            EXPECT_EQ(speeds[step - 1], stage.speed) << "step " << step;
            // For the first step only the speed is compared, not the frame count.
            if (step > 1) {
                EXPECT_EQ(frames[step - 1], stage.frames) << "step " << step;
            }
        }
    }
    EXPECT_EQ(Sound_CountLoggedEffect(INDEX_SOUND_ROW), 40u);
}

TEST_F(IndexListPageTest, LeftOnRowTwoStepsToRowsOneAndZeroAndTheJumpEndsTwoFramesLater)
{
    Open(FirstSpecies(10), true);
    for (int i = 0; i < 2; i++) {
        IndexShared_MoveRow(&app_->shared, 1);
    }
    ASSERT_EQ(Row(), 2);
    // The key is down for this one frame only. The jump then runs on without it, a row a frame,
    // and ends at row 0 because the list has no more rows above.
    Frame({ SIM_BUTTON_LEFT });
    EXPECT_EQ(Row(), 2) << "the jump starts";
    std::vector<s32> rows;
    std::vector<s32> modes;
    for (int i = 0; i < 4; i++) {
        Frame();
        rows.push_back(Row());
        modes.push_back(list_->mode);
    }
    EXPECT_EQ(rows, (std::vector<s32> { 1, 0, 0, 0 }));
    // Row 0 is reached in the second frame, but the mode returns to idle only in the fourth, so
    // keys must not be expected to work in between.
    EXPECT_EQ(modes, (std::vector<s32> { 1, 1, 1, 0 }));
    EXPECT_EQ(Sound_CountLoggedEffect(INDEX_SOUND_ROW), 2u);
    EXPECT_EQ(Scroll()->pageJump, 0);
}

TEST_F(IndexListPageTest, KeysAtTheEndsOnBlankRowsAndWithoutTheNationalIndex)
{
    const u16 r1 = test::IndexRegionalSpecies(1);
    const u16 r2 = test::IndexRegionalSpecies(2);
    const u16 r5 = test::IndexRegionalSpecies(5);
    // The list reaches up to the highest number seen, so numbers 1, 2 and 5 make five rows, 0 to
    // 4, with rows 2 and 3 blank.
    Open({ r1, r2, r5 }, false);
    struct Case {
        const char *name;
        s32 row;
        SimButton key;
        u32 requests;
        s32 mode;
        u32 sounds;
    };
    const Case cases[] = {
        { "Up on the first row", 0, SIM_BUTTON_UP, 0, 0, 0 },
        { "Down on the last row", 4, SIM_BUTTON_DOWN, 0, 0, 0 },
        { "A on a blank row", 2, SIM_BUTTON_A, 0, 0, 0 },
        { "A without the entry pages", 0, SIM_BUTTON_A, 0, 0, 0 },
        { "X without the search page", 0, SIM_BUTTON_X, 0, 0, 0 },
        { "Select without the national index", 1, SIM_BUTTON_SELECT, 0, 0, 0 },
        { "B", 1, SIM_BUTTON_B, INDEX_LIST_QUIT, INDEX_LIST_LEAVING, 1 },
    };
    for (const Case &c : cases) {
        IndexShared_SetRow(&app_->shared, c.row);
        list_->mode = INDEX_LIST_IDLE;
        Sound_ResetEffectLog();
        // Requests are gathered over four frames, because Frame clears the words and a request
        // made in one frame would be gone in the next.
        u32 requests = 0;
        Frame({ c.key });
        requests |= Requests();
        for (int i = 0; i < 3; i++) {
            Frame();
            requests |= Requests();
        }
        EXPECT_EQ(requests, c.requests) << c.name;
        EXPECT_EQ(list_->mode, c.mode) << c.name;
        EXPECT_EQ(Sound_GetEffectLog()->count, c.sounds) << c.name;
        EXPECT_EQ(Row(), c.row) << c.name;
        // A speed still at 60, the first stage, shows that a refused key does not count towards
        // the speeding up.
        EXPECT_EQ(Scroll()->speed, 60) << c.name;
    }
}

TEST_F(IndexListPageTest, AnEmptyListOnlyLeaves)
{
    progress_->nationalEnabled = 1;
    Open({}, true);
    for (SimButton key : { SIM_BUTTON_A, SIM_BUTTON_X, SIM_BUTTON_SELECT, SIM_BUTTON_DOWN, SIM_BUTTON_LEFT }) {
        Frame({ key });
        Frame();
        EXPECT_EQ(Requests(), 0u) << key;
        EXPECT_EQ(IndexShared_GetEntryIndex(&app_->shared), 0) << key;
    }
    // Two frames of touch are needed, since a dial button does nothing in the first; a single
    // frame would prove nothing about the empty list.
    Touch(48, 150); // the entry button, held
    Touch(48, 150);
    Release();
    Touch(124, 146); // jump to the last entry
    Touch(124, 146);
    EXPECT_EQ(Requests(), 0u);
    Release();
    Frame({ SIM_BUTTON_B });
    Frame();
    EXPECT_EQ(Requests(), static_cast<u32>(INDEX_LIST_QUIT));
    EXPECT_EQ(IndexListView_GetThumbY(0, 0), INDEX_THUMB_TOP) << "no division by no rows";
}

TEST_F(IndexListPageTest, ADialButtonActsFromItsSecondFrameAndAJumpOncePerPress)
{
    Open(FirstSpecies(20), true);
    Touch(124, 146); // the last-entry button: pressed
    EXPECT_EQ(Requests(), 0u) << "nothing in the first frame of a touch";
    Release();
    EXPECT_EQ(Requests(), 0u) << "a one-frame tap does nothing";
    Touch(124, 146);
    Touch(124, 146);
    EXPECT_EQ(Requests(), 1u << 8) << "the list restarts (request word 1)";
    EXPECT_EQ(IndexShared_GetEntryIndex(&app_->shared), 19);
    EXPECT_EQ(list_->mode, INDEX_LIST_LEAVING);
    EXPECT_EQ(list_->quick, 1);
    // The restart that was asked for does not happen in this fixture, so the mode is set back by
    // hand. Entry 3 is then a marker: if the held touch jumped again, the index would return to
    // 19.
    list_->mode = INDEX_LIST_IDLE;
    IndexShared_SetEntry(&app_->shared, 3);
    for (int i = 0; i < 3; i++) {
        Touch(124, 146);
        EXPECT_EQ(Requests(), 0u) << "held on: the jump was taken";
    }
    EXPECT_EQ(IndexShared_GetEntryIndex(&app_->shared), 3);
    Release();
    Touch(124, 64);
    Touch(124, 64);
    EXPECT_EQ(IndexShared_GetEntryIndex(&app_->shared), 0) << "a new press jumps again";
    list_->mode = INDEX_LIST_IDLE;
    Release();
    // The bar leaves; the page acts in its next frame.
    Touch(150, 8);
    Touch(150, 8);
    // The dial sets this flag after the list has already run in this frame, so the quit request
    // can only appear in the next one.
    EXPECT_EQ(list_->quit, 1);
    Frame();
    EXPECT_EQ(Requests(), static_cast<u32>(INDEX_LIST_QUIT));
}

TEST_F(IndexListPageTest, AFlickSpinsTheListOnDecaysAndStopsAtTheEnd)
{
    Open(FirstSpecies(40), true);
    IndexDialWork *work = DialWork();
    ASSERT_NE(work, nullptr);
    // The velocity is set directly, without the drag that would make it, so the decay starts from
    // a known value.
    work->velocity = -90; // a flick downward: the list moves to next rows
    std::vector<s32> velocities;
    std::vector<s32> rows;
    for (int i = 0; i < 120; i++) {
        Frame();
        velocities.push_back(work->velocity);
        rows.push_back(Row());
    }
    EXPECT_EQ(velocities[0], -88);
    EXPECT_EQ(velocities[1], -86) << "2 a frame";
    EXPECT_EQ(list_->scrollDirection, INDEX_SCROLL_NONE);
    EXPECT_EQ(work->velocity, 0);
    EXPECT_EQ(rows.back(), 3) << "the flick's travel, the started row completed";
    // Below 33 a started row completes at 33 a frame.
    bool coasting = false;
    for (size_t i = 0; i < velocities.size(); i++) {
        coasting = coasting || velocities[i] == -33;
    }
    EXPECT_TRUE(coasting);
    // At the list's end the spin stops.
    IndexShared_SetRow(&app_->shared, 38);
    // At 2 a frame, 40 frames would only bring 200 down to 120. The 0 below therefore comes from
    // reaching row 39, the last of 40, and not from the decay.
    work->velocity = -200;
    for (int i = 0; i < 40; i++) {
        Frame();
    }
    EXPECT_EQ(Row(), 39);
    EXPECT_EQ(work->velocity, 0);
}

TEST(IndexListDial, KeyScrollTurnsTheWheel4551UnitsARowAndATouchOnTheCentreMovesNothing)
{
    struct Case {
        u16 saved;
        s32 direction;
        s32 progress;
        u16 angle;
    };
    // The saved angle is where the wheel ends when the row is complete. Going to the next row it
    // starts at 10000 - 4551 = 5449 and reaches 10000 at progress 640. Halfway, at 320, half of
    // 4551 is still open, cut to 2275, and 0 - 2275 wraps in 16 bits to 63261.
    const Case cases[] = {
        { 10000, INDEX_SCROLL_NEXT, 0, 10000 - 4551 },
        { 10000, INDEX_SCROLL_PREVIOUS, 0, 10000 + 4551 },
        { 10000, INDEX_SCROLL_NEXT, 640, 10000 },
        { 0, INDEX_SCROLL_NEXT, 320, static_cast<u16>(-2275) },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(IndexDial_KeyAngle(c.saved, c.direction, c.progress), c.angle) << c.progress;
    }
    EXPECT_EQ(IndexDial_SpinAngle(0, 0, 1229), 0);
    EXPECT_EQ(Math_CircularDragDelta(0, 0, 30, 40), 0) << "the wheel's centre has no direction";
    EXPECT_NE(Math_CircularDragDelta(40, 0, 40, 10), 0);
    EXPECT_EQ(IndexListView_GetThumbY(0, 1), INDEX_THUMB_TOP) << "a list of one row";
    // Row 4 is the last of five, which puts the thumb 43 below its top place.
    EXPECT_EQ(IndexListView_GetThumbY(4, 5), INDEX_THUMB_TOP + 43);
}

} // namespace
