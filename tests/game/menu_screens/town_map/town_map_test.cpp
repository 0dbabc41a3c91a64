// The town map run as an application on a synthetic world grid and block
// file: the start block, held keys stepping a block every 3 frames inside
// x 1-28 and y 6-28, the highlight and information only after release,
// the modes' A and B, mode 1's blink, the recent marks, the touch button
// and the information view with its conditions and hostile sign kinds.
#include "game/menu_screens/town_map/town_map.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/menu_screens/town_map/town_map_args.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/string.h"
#include "support/archive_builder.h"
#include "support/input_registers.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/town_map_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;

using Record = test::TownMapBlockRecord;

// Drives the map as a whole application through Process_Create and Process_Run and reads its state
// back through TownMap_GetRunning. args_, process_ and ended_ are shared by the helpers, so a test
// that runs the application twice has to free process_, set it to null and clear ended_ before the
// next start.
class TownMapTest : public testing::Test {
protected:
    // Case loops call this by hand as well, so it has to leave the same empty grid and zeroed
    // arguments however often it runs.
    void SetUp() override
    {
        test::ResetTextSystems();
        // The wipe belongs to no object of the fixture, so one left running by an earlier test
        // would carry over into this one.
        ScreenWipe_Abort();
        world_.Clear();
        std::memset(&args_, 0, sizeof args_);
    }

    // Leaves by tapping B, with a frame of release between taps so that each is a new press. 200
    // rounds bound the wait. process_ is freed but not set to null here, so a test that calls this
    // by hand does that itself; otherwise the framework's own call would free it twice.
    void TearDown() override
    {
        for (int i = 0; i < 200 && process_ != nullptr && !ended_; i++) {
            test::HoldButtons({ SIM_BUTTON_B });
            Frame();
            test::ReleaseAllInput();
            Frame();
        }
        if (process_ != nullptr) {
            Process_Free(process_);
        }
    }

    // Writes the block file before the process exists, so it is in place when the map loads, then
    // runs frames until the map takes input. args_ fields other than mode and position keep what
    // the test put there.
    void Start(u8 mode, s32 blockX, s32 blockY, const std::vector<Record> &records = {})
    {
        test::WriteTownMapBlocks(records);
        args_.mode = mode;
        // A block is 32 units wide; the 5 puts the player inside the block instead of on its edge.
        // Block 9 gives 293, and 293 / 32 is 9 again.
        args_.playerX = blockX * 32 + 5;
        args_.playerZ = blockY * 32 + 5;
        process_ = Process_Create(&TownMap_ProcessTemplate, &args_, kHeap);
        ASSERT_NE(process_, nullptr);
        // Stops at the first frame that reaches the input step, so frame counts in the tests begin
        // there.
        for (int i = 0; i < 60 && !AtInput(); i++) {
            Frame();
        }
        ASSERT_TRUE(AtInput());
    }

    // The null check covers the frames in which no map is running, before it is set up and after
    // it has gone.
    bool AtInput() const { return Map() != nullptr && Map()->step == TOWN_MAP_STEP_INPUT; }
    const TownMap *Map() const { return TownMap_GetRunning(); }

    // One frame in the order the parts depend on: input is sampled first so the process sees the
    // buttons set just before the call, and the vertical blank work comes last. Once the process
    // has ended it is not run again, but tasks and the wipe go on.
    void Frame()
    {
        Input_Update();
        if (!ended_) {
            ended_ = Process_Run(process_) != 0;
        }
        SysTask_RunList(SysTask_GetMainList());
        ScreenWipe_Update();
        VBlank_RunCallback();
        SysTask_RunList(SysTask_GetVBlankList());
    }

    // The registers are released after the last held frame without running another, so the map
    // notices the release only in the next Frame. Tests that hold a key therefore run a few more
    // frames before they read the cursor.
    void Hold(std::vector<SimButton> buttons, u32 frames)
    {
        test::HoldButtons(buttons);
        for (u32 i = 0; i < frames; i++) {
            Frame();
        }
        test::ReleaseAllInput();
    }

    // One frame down and one frame up, so a second Press of the same button counts as a new press.
    void Press(SimButton button)
    {
        Hold({ button }, 1);
        Frame();
    }

    // Works like Press: one frame with the touch, one without it.
    void Touch(u16 x, u16 y)
    {
        test::SetTouch(x, y, 1);
        Frame();
        test::ReleaseAllInput();
        Frame();
    }

    // Until the view change ends.
    void Settle()
    {
        // touchState is waited for too, because an accepted touch may still be pending while
        // viewChangeStep is 0. After a touch that was not accepted both are 0 and the loop ends at
        // once.
        for (int i = 0; i < 60 && Map() != nullptr && (Map()->viewChangeStep != 0 || Map()->touchState != 0); i++) {
            Frame();
        }
    }

    // Gives the closing 60 frames and reports whether they were enough. The process is not freed
    // here; that stays with the caller or TearDown.
    bool RunToEnd()
    {
        for (int i = 0; i < 60 && !ended_; i++) {
            Frame();
        }
        return ended_;
    }

    // Declared before world_, so it is constructed first and destroyed last.
    test::TempDir dir_;
    test::TownMapWorld world_;
    TownMapArgs args_ {};
    Process *process_ = nullptr;
    // Set by Frame when Process_Run returns non-zero. If it stayed true, Frame would skip the next
    // process and that one would never reach input.
    bool ended_ = false;
};

TEST_F(TownMapTest, TheCursorStartsOnThePlayersBlockOrAtTheDefault)
{
    Start(0, 9, 14);
    EXPECT_EQ(Map()->cursorX, 9);
    EXPECT_EQ(Map()->cursorY, 14);
    // The map has 16 pixels to a block, so column 9 scrolls to 144 - 104 = 40.
    EXPECT_EQ(Map()->scrollX, 16 * 9 - 104);
    Press(SIM_BUTTON_B);
    ASSERT_TRUE(RunToEnd());
    Process_Free(process_);
    process_ = nullptr;
    ended_ = false;

    // Start would add 5 to both coordinates, so the process is created directly to give a player
    // position of exactly 0, 0. The cursor then has to appear on the default block 3, 27.
    std::memset(&args_, 0, sizeof args_);
    process_ = Process_Create(&TownMap_ProcessTemplate, &args_, kHeap);
    for (int i = 0; i < 60 && !AtInput(); i++) {
        Frame();
    }
    ASSERT_TRUE(AtInput());
    EXPECT_EQ(Map()->cursorX, 3);
    EXPECT_EQ(Map()->cursorY, 27);
}

// While a key is held, steps begin on frames 1, 4, 7 and so on, and a begun step is completed even
// if the key is let go.
TEST_F(TownMapTest, HeldKeysStepABlockEveryThreeFramesInsideTheLimits)
{
    struct Case {
        s32 x, y;
        std::vector<SimButton> keys;
        u32 frames;
        s32 endX, endY;
    };
    // Holding for 7 or for 9 frames gives three steps, 6 frames give two. From 27, 27 four
    // diagonal steps are asked for, but both axes stop at 28 after the first; from 2, 7 ten are
    // asked for and the cursor rests at 1, 6.
    const Case cases[] = {
        { 3, 27, { SIM_BUTTON_RIGHT }, 9, 6, 27 },
        { 3, 27, { SIM_BUTTON_RIGHT }, 7, 6, 27 }, // the third step starts on frame 7
        { 3, 27, { SIM_BUTTON_RIGHT }, 6, 5, 27 },
        { 1, 6, { SIM_BUTTON_UP }, 9, 1, 6 },
        { 1, 6, { SIM_BUTTON_LEFT }, 9, 1, 6 },
        { 27, 27, { SIM_BUTTON_RIGHT, SIM_BUTTON_DOWN }, 12, 28, 28 },
        { 10, 10, { SIM_BUTTON_LEFT, SIM_BUTTON_UP }, 6, 8, 8 },
        { 2, 7, { SIM_BUTTON_UP, SIM_BUTTON_LEFT }, 30, 1, 6 },
    };
    for (const Case &c : cases) {
        // Each case gets a new grid and new arguments; in the first pass this only repeats what
        // the framework has just done.
        SetUp();
        Start(0, c.x, c.y);
        Hold(c.keys, c.frames);
        // Lets a step that began on the last held frame finish: with 7 held frames the third step
        // still needs frames 8 and 9.
        for (int i = 0; i < 4; i++) {
            Frame();
        }
        EXPECT_EQ(Map()->cursorX, c.endX) << c.x << "," << c.y << " for " << c.frames;
        EXPECT_EQ(Map()->cursorY, c.endY) << c.x << "," << c.y << " for " << c.frames;
        TearDown();
        process_ = nullptr;
        ended_ = false;
    }
}

// A block is 16 pixels and a step lasts 3 frames, which does not divide evenly, so the first frame
// moves 6 pixels and the other two 5 each. The expected list holds running totals: 6, 11, 16.
TEST_F(TownMapTest, AStepScrollsTheBottomMapBySixFiveAndFive)
{
    Start(0, 10, 10);
    const s32 start = Map()->scrollX;
    test::HoldButtons({ SIM_BUTTON_RIGHT });
    std::vector<s32> scrolls;
    for (int i = 0; i < 3; i++) {
        Frame();
        scrolls.push_back(Map()->scrollX - start);
    }
    test::ReleaseAllInput();
    EXPECT_EQ(scrolls, (std::vector<s32> { 6, 11, 16 }));
}

TEST_F(TownMapTest, TheHighlightFollowsOnlyOnceTheKeyIsLetGo)
{
    // Map 411 belongs to marker row 0, which is why arrivals[0] marks it as visited and the
    // highlight is later expected to be 0.
    world_.Set(5, 27, 411);
    args_.arrivals[0] = 1;
    Start(0, 3, 27, { { 5, 27 } });
    EXPECT_EQ(Map()->highlighted, -1);
    test::HoldButtons({ SIM_BUTTON_RIGHT });
    for (int i = 0; i < 9; i++) {
        Frame();
    }
    // Over the place at frame 6 but still held: no highlight yet.
    EXPECT_EQ(Map()->cursorX, 6);
    EXPECT_EQ(Map()->highlighted, -1);
    test::ReleaseAllInput();
    // No frame runs between the release and this call, so the map sees right change straight to
    // left. The single held frame takes the cursor from 6 back to 5, and the free frames after it
    // let the highlight settle.
    Hold({ SIM_BUTTON_LEFT }, 1);
    for (int i = 0; i < 4; i++) {
        Frame();
    }
    EXPECT_EQ(Map()->cursorX, 5);
    EXPECT_EQ(Map()->highlighted, 0);
    // The sum is the arrival value 1, this row's palette base 0 and 5 for the highlighted place.
    EXPECT_EQ(Map()->markers[0].palette, 1 + 0 + 5);
    ASSERT_FALSE(world_.Named().empty());
    EXPECT_EQ(world_.Named().back(), 411u);
}

TEST_F(TownMapTest, BLeavesInEveryModeAndAModeAboveTwoIsTheItemsMode)
{
    for (u8 mode : { 0, 1, 2, 3, 255 }) {
        SetUp();
        // The place is visited and has a record, so A would be accepted in mode 1. Any difference
        // between the passes comes from the mode alone.
        world_.Set(3, 27, 411);
        args_.arrivals[0] = 1;
        Start(mode, 3, 27, { { 3, 27 } });
        EXPECT_EQ(Map()->mode, mode > 2 ? 0 : mode);
        Press(SIM_BUTTON_A);
        EXPECT_EQ(Map() != nullptr && Map()->step == TOWN_MAP_STEP_INPUT, mode != 1) << int(mode);
        // In mode 1 the A press has already started the exit; the other modes are still at input
        // and need B.
        if (mode != 1) {
            Press(SIM_BUTTON_B);
        }
        EXPECT_TRUE(RunToEnd()) << int(mode);
        EXPECT_EQ(args_.flyChosen, mode == 1 ? 1 : 0) << int(mode);
        Process_Free(process_);
        process_ = nullptr;
        ended_ = false;
    }
}

TEST_F(TownMapTest, TheFlightsAChoosesOnlyAVisitedPlaceWithARecord)
{
    struct Case {
        const char *name;
        u16 map;
        u8 visited;
        bool record;
        bool chosen;
    };
    // The first case meets every condition and each later one breaks a single one: the arrival
    // value, the block record, a marker row for the map, or, for the row of kind 1, the cursor
    // being on the marker's own block.
    const Case cases[] = {
        { "visited town", 3, 1, true, true },
        { "not visited", 3, 0, true, false },
        { "no block record", 3, 1, false, false },
        { "no marker for the map", 999, 1, true, false },
        { "kind 1 away from its block", 392, 1, true, false },
    };
    for (const Case &c : cases) {
        SetUp();
        world_.Set(8, 20, c.map);
        // Both rows get the same value in every case. The row not under test has no effect,
        // because its map is nowhere on the grid.
        args_.arrivals[7] = c.visited;  // row 7 is map 3
        args_.arrivals[17] = c.visited; // row 17 is map 392
        std::vector<Record> records;
        if (c.record) {
            records.push_back({ 8, 20 });
        }
        Start(1, 8, 20, records);
        Press(SIM_BUTTON_A);
        // A chosen flight ends the process without B and reports block and map through args_. A
        // refused one leaves the map at input with flyChosen still 0.
        if (c.chosen) {
            EXPECT_TRUE(RunToEnd()) << c.name;
            EXPECT_EQ(args_.flyChosen, 1) << c.name;
            EXPECT_EQ(args_.flyBlockX, 8);
            EXPECT_EQ(args_.flyBlockZ, 20);
            EXPECT_EQ(args_.flyMap, c.map);
        } else {
            EXPECT_FALSE(ended_) << c.name;
            EXPECT_EQ(Map()->step, TOWN_MAP_STEP_INPUT) << c.name;
            EXPECT_EQ(args_.flyChosen, 0) << c.name;
        }
        TearDown();
        process_ = nullptr;
        ended_ = false;
    }
}

TEST_F(TownMapTest, OnlyTheFlightBlinksItsHighlightedPlaceEverySixteenFrames)
{
    for (u8 mode : { 1, 0 }) {
        SetUp();
        world_.Set(8, 20, 3);
        // With arrival value 2 the normal palette is 2 + 1 + 5 = 8 and the blink palette 1 + 8 =
        // 9, so the two phases can be told apart.
        args_.arrivals[7] = 2;
        Start(mode, 8, 20, { { 8, 20 } });
        ASSERT_EQ(Map()->highlighted, 7);
        const u8 normal = 2 + 1 + 5;
        std::vector<u8> palettes;
        for (int i = 0; i < 48; i++) {
            Frame();
            palettes.push_back(Map()->markers[7].palette);
        }
        if (mode == 0) {
            EXPECT_EQ(std::count(palettes.begin(), palettes.end(), normal), 48);
        } else {
            // Phases of 16 frames alternate between palette base + 8 and the normal one.
            u32 changes = 0;
            for (size_t i = 1; i < palettes.size(); i++) {
                changes += palettes[i] != palettes[i - 1];
            }
            // 48 frames cover three phases. Sampling that starts on a phase boundary sees 2
            // changes, sampling that starts inside a phase sees 3.
            EXPECT_GE(changes, 2u);
            EXPECT_LE(changes, 3u);
            for (u8 p : palettes) {
                EXPECT_TRUE(p == normal || p == 1 + 8) << int(p);
            }
        }
        TearDown();
        process_ = nullptr;
        ended_ = false;
    }
}

// The last case has an empty first entry and a filled second one: the first decides, so no task is
// started.
TEST_F(TownMapTest, RecentMarksBlinkOutsideTheScriptsModeOnly)
{
    struct Case {
        u8 mode;
        bool present;
        bool task;
    };
    for (const Case c : { Case { 0, true, true }, Case { 1, true, true }, Case { 2, true, false },
             Case { 0, false, false } }) {
        SetUp();
        args_.trail[0] = { 4, 20, 1, static_cast<u16>(c.present ? 1 : 0) };
        args_.trail[1] = { 5, 20, 0, 1 };
        Start(c.mode, 3, 27);
        EXPECT_EQ(Map()->trailTask, c.task) << int(c.mode) << " " << c.present;
        TearDown();
        process_ = nullptr;
        ended_ = false;
    }
}

TEST_F(TownMapTest, TheTouchButtonOpensTheInformationAndATouchAnywhereClosesIt)
{
    world_.Set(8, 20, 3);
    args_.arrivals[7] = 1;
    Record record { 8, 20 };
    record.textA = 4;
    record.textB = 5;
    // Text B has no condition bit set, so it must show although text A does not.
    args_.conditions[0] = 0x01; // text A conditional and its condition not met
    Start(0, 8, 20, { record });
    // Comes before the touch that opens the view, because once it is open a touch at any point
    // closes it.
    Touch(50, 50); // outside the button: nothing
    Settle();
    EXPECT_EQ(Map()->infoView, 0);
    Touch(110, 90);
    Settle();

    ASSERT_EQ(Map()->infoView, 1);
    EXPECT_TRUE(Map()->info.shown);
    EXPECT_EQ(Map()->info.mapId, 3u);
    EXPECT_FALSE(Map()->info.textA);
    EXPECT_TRUE(Map()->info.textB);
    // The test leaves the record's sign kind alone, so this is the kind the builder gives by
    // default.
    EXPECT_EQ(Map()->info.signKind, 2);
    EXPECT_EQ(String_GetLength(Map()->infoName), 1u); // "3"
    EXPECT_EQ(world_.Named().back(), 3u);
    // Keys are ignored while the view changes; B still leaves afterwards.
    Touch(250, 10);
    Settle();
    EXPECT_EQ(Map()->infoView, 0);
    EXPECT_FALSE(Map()->info.shown);
}

TEST_F(TownMapTest, ASignKindPastTheFramesDrawsTheFirstAndABlockWithoutARecordClearsTheView)
{
    world_.Set(8, 20, 3);
    Record record { 8, 20 };
    record.signKind = 0x1209; // low byte 9: past the kinds
    Start(0, 8, 20, { record });
    Touch(120, 100);
    Settle();
    ASSERT_EQ(Map()->infoView, 1);
    EXPECT_EQ(Map()->info.signKind, 0);
    // The cursor can be moved while the information view is open. Block 9, 20 has no record, so
    // the shown information has to go.
    Hold({ SIM_BUTTON_RIGHT }, 1);
    for (int i = 0; i < 4; i++) {
        Frame();
    }
    EXPECT_EQ(Map()->cursorX, 9);
    EXPECT_FALSE(Map()->info.shown);
}

// Start is not used because it would write a block file. Even with neither grid nor records, A in
// mode 1 must choose nothing and B must still leave.
TEST_F(TownMapTest, WithoutTheBlockFileOrTheGridTheMapStillRunsAndLeaves)
{
    TownMap_RegisterFieldAccess(nullptr);
    args_.mode = 1;
    process_ = Process_Create(&TownMap_ProcessTemplate, &args_, kHeap);
    for (int i = 0; i < 60 && !AtInput(); i++) {
        Frame();
    }
    ASSERT_TRUE(AtInput());
    EXPECT_EQ(Map()->blocks->count, 0u);
    Press(SIM_BUTTON_A);
    EXPECT_FALSE(ended_);
    Press(SIM_BUTTON_B);
    EXPECT_TRUE(RunToEnd());
    EXPECT_EQ(args_.flyChosen, 0);
}

} // namespace

namespace {

TEST_F(TownMapTest, TheScriptsModeTakesNoTouchAndNoRecentMarks)
{
    world_.Set(8, 20, 3);
    args_.trail[0] = { 4, 20, 1, 1 };
    Start(2, 8, 20, { { 8, 20 } });
    // In mode 0 a touch at this point opens the information view.
    Touch(120, 100);
    Settle();
    EXPECT_EQ(Map()->infoView, 0);
    // infoView alone could still read 0 during a change that has begun, so the step is checked as
    // well.
    EXPECT_EQ(Map()->viewChangeStep, 0);
    EXPECT_EQ(Map()->trail.count, 0u);
    // Keys still move the cursor.
    Hold({ SIM_BUTTON_UP }, 1);
    for (int i = 0; i < 4; i++) {
        Frame();
    }
    EXPECT_EQ(Map()->cursorY, 19);
}

} // namespace

// The screens drawn from the builders' archive 17.
class TownMapScreenTest : public TownMapTest {
protected:
    // The archives must be written before Start, since the map loads its graphics while it sets
    // itself up.
    void SetUp() override
    {
        TownMapTest::SetUp();
        test::WriteTownMapArchive();
        test::WriteSignBoardArchive();
    }

    // Layers 6 and 7 are 64 tiles wide, the others 32. The index comes from Bg_GetTilemapIndex
    // because it depends on the screen size. Without a buffer the result is 0xFFFF, which no test
    // expects, so the comparison fails without reading through null.
    u16 Entry(u32 layer, u32 x, u32 y) const
    {
        const auto *map = static_cast<const u16 *>(Bg_GetTilemapBuffer(Map()->bgConfig, layer));
        const u32 width = layer >= 6 ? 64 : 32;
        return map == nullptr ? 0xFFFF : map[Bg_GetTilemapIndex(x, y, width == 64 ? BG_SCREEN_SIZE_64x64 : BG_SCREEN_SIZE_32x32)];
    }
};

TEST_F(TownMapScreenTest, OnlyTheButtonsFaceCountsNotItsEdgeOfColoursOneAndFour)
{
    world_.Set(8, 20, 3);
    Start(0, 8, 20, { Record { 8, 20 } });
    ASSERT_NE(Map()->bgConfig, nullptr);
    struct Case {
        u16 x, y;
        bool opens;
    };
    // The button's outer tiles are its edge; the tiles inside its face.
    const Case cases[] = { { 105, 82, false }, { 150, 120, false }, { 106, 130, false }, { 128, 108, true } };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        Touch(c.x, c.y);
        Settle();
        EXPECT_EQ(Map()->infoView, c.opens ? 1 : 0);
    }
    // The information view draws the sign of the record's kind (2: the
    // plain sign) and goes back on a touch on the button's edge too.
    EXPECT_EQ(Map()->signWindow, TOWN_MAP_WINDOW_SIGN);
    Touch(105, 82);
    Settle();
    EXPECT_EQ(Map()->infoView, 0);
    EXPECT_EQ(Map()->signWindow, TOWN_MAP_NO_SIGN);
}

// Block 1, 6 would scroll to 16 - 104 = -88 and 0, but the background stays at 8 and 80. Block 20,
// 20 is far enough from the corner to show the plain values, 216 and 224.
TEST_F(TownMapScreenTest, TheBottomMapIsClampedAtTheCornerAndFollowsASteppedCursor)
{
    Start(0, 1, 6);
    EXPECT_EQ(Bg_GetXOffset(Map()->bgConfig, 6), 8);
    EXPECT_EQ(Bg_GetYOffset(Map()->bgConfig, 6), 80);
    EXPECT_EQ(Bg_GetXOffset(Map()->bgConfig, 7), 8);
    Hold({ SIM_BUTTON_RIGHT, SIM_BUTTON_DOWN }, 1);
    for (int i = 0; i < 10; i++) {
        Frame();
    }
    EXPECT_EQ(Map()->cursorX, 2);
    // (2, 7) scrolls to (-72, 16): still clamped.
    EXPECT_EQ(Bg_GetXOffset(Map()->bgConfig, 6), 8);
    Press(SIM_BUTTON_B);
    ASSERT_TRUE(RunToEnd());
    Process_Free(process_);
    process_ = nullptr;
    ended_ = false;
    Start(0, 20, 20);
    EXPECT_EQ(Bg_GetXOffset(Map()->bgConfig, 6), 16 * 20 - 104);
    EXPECT_EQ(Bg_GetYOffset(Map()->bgConfig, 7), 16 * 14);
}

TEST_F(TownMapScreenTest, EachUnlockedFeatureDrawsItsRectanglesOnBothScreens)
{
    struct Case {
        u16 mask;
        u16 mainBg2, subBg2, mainBg3, subBg3;
    };
    // Feature 2 has pieces only on BG2; feature 3 on all four layers. The
    // builder's feature tiles are entry 4; the map under them is not.
    const Case cases[] = { { 0, 0, 0, 2, 2 }, { 1u << 2, 4, 4, 2, 2 }, { 1u << 3, 0, 0, 2, 2 }, { 0xF, 4, 4, 2, 2 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mask);
        // args_ is not cleared between passes; Start overwrites mode and position, and the mask is
        // the only other thing that changes.
        args_.unlockMask = c.mask;
        Start(0, 10, 10);
        EXPECT_EQ(Entry(2, 22, 13), c.mainBg2);
        EXPECT_EQ(Entry(6, 48, 42), c.subBg2);
        EXPECT_EQ(Entry(3, 10, 10), c.mainBg3);
        EXPECT_EQ(Entry(7, 20, 20), c.subBg3);
        // Feature 3 has its own two probe tiles. While it is locked they show the map beneath, 1
        // on the main screen and 0 on the sub screen.
        const bool three = (c.mask & (1u << 3)) != 0;
        EXPECT_EQ(Entry(3, 26, 0), three ? 4 : 1);
        EXPECT_EQ(Entry(6, 57, 30), three ? 4 : 0);
        Press(SIM_BUTTON_B);
        ASSERT_TRUE(RunToEnd());
        Process_Free(process_);
        process_ = nullptr;
        ended_ = false;
    }
}

// No tiles are compared. Each case must start, open the information view, close it and leave, so
// that both views go through the damaged screens.
TEST_F(TownMapScreenTest, ScreensShorterThanTheirSizeMissingOrGarbledDrawOnlyWhatTheyHold)
{
    struct Case {
        const char *name;
        std::vector<u8> screen;
    };
    test::ScreenDesc short10;
    // 512 by 512 pixels are 64 by 64 tiles, 4096 entries, while the data holds 10. Drawing has to
    // go by the data's length, not by the stated size.
    short10.width = 512;
    short10.height = 512;
    short10.entries = std::vector<u16>(10, 4);
    std::vector<u8> garbled(64, 0xEE);
    garbled[0] = 0x10; // read as compressed
    const Case cases[] = {
        { "ten entries for 64 x 64 tiles", test::G2dFile(G2D_BLOCK_SCREEN, test::ScreenBlockData(short10)) },
        { "a member of 4 bytes", std::vector<u8>(4) },
        { "garbled compressed bytes", garbled },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<u8>> members = test::TownMapArchiveMembers();
        // The members start from a complete set on each pass, so only 22 to 29 differ from the
        // archive the other tests use.
        for (u32 member = 22; member <= 29; member++) {
            members[member] = c.screen;
        }
        test::WriteTownMapArchive(members);
        args_.unlockMask = 0xF;
        world_.Set(8, 20, 3);
        Start(0, 8, 20, { Record { 8, 20 } });
        Touch(128, 108);
        Settle();
        Touch(10, 10);
        Settle();
        Press(SIM_BUTTON_B);
        ASSERT_TRUE(RunToEnd());
        Process_Free(process_);
        process_ = nullptr;
        ended_ = false;
    }
}
