/*
 * Runs the cut-in's step logic without a field or a creature and checks it frame by frame through
 * its own state and the display registers. The fixture gives each test fresh heaps, task lists and
 * registers, and its Frame helper plays one game frame, with or without the V-blank work.
 * RunToDone collects a trace that the variant 0 test searches afterwards, while other tests look
 * at the cut-in between frames. Every test ends its cut-ins and compares the heap's block count
 * with the one taken in SetUp.
 */
#include "game/field_effects/scenes/field_cut_in.h"

#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "reg/reg_display.h"
#include "support/assert_counter.h"
#include "support/game_heaps.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr u32 kCutInHeap = 4;
constexpr s32 kOne = 4096;

// One frame as it stood after running. The band's edges are cut to whole pixels, while win0v and
// win0h are the raw register values, so the logic and what reaches the display can be compared.
struct FrameTrace {
    u32 step;
    s32 left;
    s32 top;
    s32 bottom;
    s32 pictureX;
    u32 win0v;
    u32 win0h;
    u32 windowsOn;
    u32 figureVisible;
    u32 flyerPhaseY;
};

class FieldCutInTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, kCutInHeap, 0x20000), 0);
        FieldCutIn_ResetAll();
        // The registers outlive a test, so they are cleared here to keep window bits of an earlier
        // cut-in out of the checks.
        DisplayRegisters.main = EngineRegisters {};
        blocks_ = Heap_GetBlockCount(kCutInHeap);
    }

    // The game frame, then the V-blank wait (interrupt list) and the V-blank list.
    void Frame(bool vblank = true)
    {
        SysTask_RunList(SysTask_GetMainList());
        if (vblank) {
            SysTask_RunList(SysTask_GetIrqList());
            SysTask_RunList(SysTask_GetVBlankList());
        }
        ScreenWipe_Update();
    }

    std::vector<FrameTrace> RunToDone(FieldCutIn *cutIn, u32 limit = 1000)
    {
        std::vector<FrameTrace> trace;
        // The limit ends a stuck run, so callers must check for done themselves. The frame that
        // finishes the cut-in is still recorded, as the last entry.
        for (u32 i = 0; i < limit && !FieldCutIn_IsDone(cutIn); i++) {
            Frame();
            const EngineRegisters &r = DisplayRegisters.main;
            trace.push_back({ cutIn->step, cutIn->window.left / kOne, cutIn->window.top / kOne,
                cutIn->window.bottom / kOne, cutIn->picture.x, r.win0v, r.win0h,
                (r.dispcnt & DISPCNT_WIN0_ON) != 0 ? 1u : 0u, cutIn->figure.visible, 0 });
        }
        return trace;
    }

    u32 blocks_ = 0;
};

TEST_F(FieldCutInTest, VariantZeroOpensTheBandRestsThePictureAt128AndClosesTo88To104)
{
    FieldCutIn *cutIn = FieldCutIn_Start(nullptr, 0, nullptr, 0);
    ASSERT_NE(cutIn, nullptr);
    std::vector<FrameTrace> trace = RunToDone(cutIn);
    ASSERT_TRUE(FieldCutIn_IsDone(cutIn));
    ASSERT_FALSE(trace.empty());

    // The line grows from the right edge by 64 a frame, then the band opens to 56-136.
    std::vector<s32> lefts;
    s32 widest = 0;
    for (const FrameTrace &f : trace) {
        // The line reaches the left edge in the frame that already reads step 4, so that one is
        // taken too, and collecting stops once a 0 is stored. After 62 the next step would give
        // -2, which is held at 0.
        if (f.step == 3 || (f.step == 4 && !lefts.empty() && lefts.back() != 0)) {
            lefts.push_back(f.left);
        }
        widest = std::max(widest, f.bottom - f.top);
    }
    EXPECT_EQ(lefts, (std::vector<s32> { 254, 190, 126, 62, 0 }));
    EXPECT_EQ(widest, 80);

    // The picture rests at 128 through step 8; the cry came at the end of step 7.
    u32 restFrames = 0;
    for (const FrameTrace &f : trace) {
        if (f.step == 8) {
            EXPECT_EQ(f.pictureX, 128);
            EXPECT_EQ(f.top, 56);
            EXPECT_EQ(f.bottom, 136);
            // The register has the first row in its high byte and the end row in its low byte;
            // win0h does the same for columns.
            EXPECT_EQ(f.win0v, (56u << 8) | 136u) << "the window task writes the open band";
            EXPECT_EQ(f.win0h, (0u << 8) | 255u);
            restFrames++;
        }
    }
    EXPECT_EQ(restFrames, 8u);
    // The cry comes in the frame step 7 ends, the picture then at rest.
    u32 firstRest = 0;
    while (firstRest < trace.size() && trace[firstRest].step != 8) {
        firstRest++;
    }
    ASSERT_LT(firstRest, trace.size());
    EXPECT_EQ(trace[firstRest - 1].step, 7u);
    // Entry i belongs to frame i + 1. The step is recorded after the frame ran, so the frame that
    // finishes step 7 already reads 8, and that is the cry's frame.
    EXPECT_EQ(cutIn->cryFrame, firstRest + 1) << "frames count from 1";

    // Closed to 88-104, the window left on until step 12.
    bool closed = false;
    for (const FrameTrace &f : trace) {
        if (f.step == 11 || f.step == 12) {
            closed = true;
            EXPECT_EQ(f.top, 88);
            EXPECT_EQ(f.bottom, 104);
        }
        if (f.step >= 2 && f.step <= 12) {
            EXPECT_EQ(f.windowsOn, 1u) << "step " << f.step;
        }
    }
    EXPECT_TRUE(closed);
    EXPECT_EQ(trace.back().windowsOn, 0u) << "step 12 turns the window off";
    // The low six bits choose what is shown: bits 0 to 3 the backgrounds, bit 4 the sprites, bit 5
    // the colour effects. 24 is background 3 and sprites inside the band; 23 with 0x20 is
    // backgrounds 0 to 2, sprites and effects outside it.
    EXPECT_EQ(DisplayRegisters.main.winin & 0x3Fu, 24u);
    EXPECT_EQ(DisplayRegisters.main.winout & 0x3Fu, 23u | 0x20u);

    FieldCutIn_End(cutIn);
    EXPECT_EQ(FieldCutIn_CountLive(), 0u);
    EXPECT_EQ(Heap_GetBlockCount(kCutInHeap), blocks_) << "the pool is freed";
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetIrqList()), 0u);
}

TEST_F(FieldCutInTest, ThePictureWaitsForTheSlowTransfer)
{
    FieldCutIn *cutIn = FieldCutIn_Start(nullptr, 0, nullptr, 0);
    ASSERT_NE(cutIn, nullptr);
    for (int i = 0; i < 10; i++) {
        Frame(false); // no V-blank: nothing transferred
    }
    EXPECT_EQ(cutIn->step, 1u);
    EXPECT_EQ(cutIn->ready, 0u);
    // At x 296 the picture is still beyond the right edge of the 256-pixel screen.
    EXPECT_EQ(cutIn->picture.x, 296);
    EXPECT_EQ(cutIn->drawing, 0u);
    // This frame's main list runs before the transfer completes, so only ready changes here. The
    // next frame acts on it and goes from step 1 to step 3 in one go.
    Frame();
    EXPECT_EQ(cutIn->ready, 1u) << "ready once the wait and the V-blank list ran";
    Frame();
    EXPECT_EQ(cutIn->step, 3u) << "sprites made and the line started";
    EXPECT_EQ(cutIn->drawing, 1u);
    FieldCutIn_End(cutIn);
    EXPECT_EQ(Heap_GetBlockCount(kCutInHeap), blocks_);
}

TEST_F(FieldCutInTest, StreaksMoveAndShowOnlyInsideTheBand)
{
    FieldCutIn *cutIn = FieldCutIn_Start(nullptr, 0, nullptr, 0);
    ASSERT_NE(cutIn, nullptr);
    for (int i = 0; i < 200 && cutIn->step < 5; i++) {
        s32 before[FIELD_CUT_IN_STREAKS];
        for (u32 s = 0; s < FIELD_CUT_IN_STREAKS; s++) {
            before[s] = cutIn->streaks[s].x;
        }
        // Read before the frame, because the streaks have no earlier position to compare in the
        // frame that makes them.
        bool made = cutIn->step >= 3;
        Frame();
        if (!made || cutIn->step < 3) {
            continue;
        }
        // Streaks update after the cut-in's own task: they follow this frame's band.
        const s32 top = cutIn->window.top;
        const s32 bottom = cutIn->window.bottom;
        for (u32 s = 0; s < FIELD_CUT_IN_STREAKS; s++) {
            const FieldCutInSprite &k = cutIn->streaks[s];
            // Streaks share a speed in pairs, hence s / 2: 13 speeds serve 26 streaks. Positions
            // wrap at 512, so a streak at 500 with speed 24 goes to 12.
            const s32 speeds[] = { 16, 16, 24, 16, 24, 16, 24, 16, 24, 16, 24, 24, 24 };
            EXPECT_EQ(k.x, (before[s] + speeds[s / 2]) % 512) << "streak " << s;
            // A streak reaches two pixels above and below its y and must fit whole. In the open
            // band of 56 to 136 that allows y from 58 to 134.
            bool inside = top <= (k.y - 2) * kOne && (k.y + 2) * kOne <= bottom;
            EXPECT_EQ(k.visible != 0, inside) << "streak " << s << " step " << cutIn->step;
        }
    }
    // Confirms that the loop ended by reaching step 5 and not by running out of frames.
    EXPECT_EQ(cutIn->step, 5u);
    Frame();
    u32 shown = 0;
    for (const FieldCutInSprite &k : cutIn->streaks) {
        shown += k.visible;
    }
    EXPECT_EQ(shown, FIELD_CUT_IN_STREAKS) << "all rows lie within the open band";
    FieldCutIn_End(cutIn);
    EXPECT_EQ(Heap_GetBlockCount(kCutInHeap), blocks_);
}

TEST_F(FieldCutInTest, VariantOneClosesToTheLineAndWipesToWhiteAfterTheFlight)
{
    FieldCutIn *cutIn = FieldCutIn_Start(nullptr, 1, nullptr, 1);
    ASSERT_NE(cutIn, nullptr);
    bool figureShownInFlight = false;
    // y grows downwards, so the lowest point of the flight is the largest y. The start value lies
    // far above the screen, so a flight that never begins fails the check below.
    s32 lowestFlyer = -1000;
    u32 frames = 0;
    for (; frames < 2000 && !FieldCutIn_IsDone(cutIn); frames++) {
        Frame();
        // The flag gathers over all flight frames up to step 18, so the figure needs to be visible
        // in just one of them.
        if (cutIn->flightStarted != 0 && cutIn->step <= 18) {
            figureShownInFlight |= cutIn->figure.visible != 0;
        }
        if (cutIn->flightStarted != 0) {
            lowestFlyer = std::max(lowestFlyer, cutIn->flyer.y);
        }
        if (cutIn->step == 18) {
            // The band ends as a line two pixels high around row 96, the same centre as the open
            // band's 56 to 136.
            EXPECT_EQ(cutIn->window.top, 95 * kOne);
            EXPECT_EQ(cutIn->window.bottom, 97 * kOne);
            EXPECT_EQ(cutIn->window.enable, 0u);
        }
    }
    ASSERT_TRUE(FieldCutIn_IsDone(cutIn)) << "stuck in step " << cutIn->step;
    EXPECT_TRUE(figureShownInFlight);
    EXPECT_GT(lowestFlyer, 239) << "the flying creature leaves by the bottom";
    EXPECT_GT(cutIn->wipeFrame, cutIn->bandClosedFrame) << "the wipe starts after the band has closed";
    EXPECT_EQ(DisplayRegisters.main.dispcnt & DISPCNT_WIN0_ON, 0u);
    FieldCutIn_End(cutIn);
    EXPECT_EQ(Heap_GetBlockCount(kCutInHeap), blocks_);
}

TEST_F(FieldCutInTest, EndingEarlyReleasesEverythingAndABadVariantRunsVariantZero)
{
    // There is no variant 7. The cut-in starts all the same and stores 0 as its variant.
    FieldCutIn *cutIn = FieldCutIn_Start(nullptr, 7, nullptr, 0);
    ASSERT_NE(cutIn, nullptr);
    EXPECT_EQ(cutIn->variant, 0u);
    for (int i = 0; i < 30; i++) {
        Frame();
    }
    // After 30 frames the cut-in must still be running, or the end below would not be an early
    // one.
    EXPECT_FALSE(FieldCutIn_IsDone(cutIn));
    FieldCutIn_End(cutIn);
    EXPECT_EQ(FieldCutIn_CountLive(), 0u);
    EXPECT_EQ(Heap_GetBlockCount(kCutInHeap), blocks_);
    // Both lists must be empty, as a task left behind would go on running with a cut-in that has
    // been released.
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetIrqList()), 0u);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u);
    EXPECT_TRUE(FieldCutIn_IsDone(nullptr));
    FieldCutIn_End(nullptr);
}

// A full pool, or a main list with room for the step task but not the
// draw task, starts nothing, is reported and leaves no task or slot taken.
TEST_F(FieldCutInTest, AFullPoolOrTaskListStartsNoneAndLeavesNothing)
{
    test::AssertCounter asserts;
    std::vector<FieldCutIn *> started;
    for (u32 i = 0; i < FIELD_CUT_IN_POOL_SIZE; i++) {
        started.push_back(FieldCutIn_Start(nullptr, 0, nullptr, 0));
        ASSERT_NE(started.back(), nullptr);
    }
    // Every slot is taken, so one more start returns null and raises exactly one assert.
    EXPECT_EQ(FieldCutIn_Start(nullptr, 0, nullptr, 0), nullptr);
    EXPECT_EQ(asserts.count(), 1);
    for (FieldCutIn *cutIn : started) {
        FieldCutIn_End(cutIn);
    }
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u);

    std::vector<SysTask *> fillers;
    // The fillers stop with exactly one slot free: the step task gets it and the draw task finds
    // none.
    while (SysTask_GetUsedCount(SysTask_GetMainList()) + 1 < SYSTASK_MAIN_CAPACITY) {
        fillers.push_back(SysTask_Create([](SysTask *, void *) {}, nullptr, 0));
        ASSERT_NE(fillers.back(), nullptr);
    }
    // The count is cleared so that the assert from the full pool is not mixed with the one
    // expected next.
    asserts.reset();
    EXPECT_EQ(FieldCutIn_Start(nullptr, 0, nullptr, 0), nullptr);
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(FieldCutIn_CountLive(), 0u);
    // The single slot must be free again, which shows that the step task was taken back out when
    // the draw task could not be made.
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), SYSTASK_MAIN_CAPACITY - 1);
    for (SysTask *filler : fillers) {
        SysTask_Remove(filler);
    }
    EXPECT_EQ(Heap_GetBlockCount(kCutInHeap), blocks_);
}

} // namespace
