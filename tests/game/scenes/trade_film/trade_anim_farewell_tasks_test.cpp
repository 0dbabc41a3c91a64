// The farewell scene's brightening of BG0 and the ball's bounce, frame by
// frame: the levels written, the bounces with their sound, spin and drift,
// and how each ends or is stopped.
#include "game/scenes/trade_film/trade_anim_farewell.h"

#include "game/scenes/trade_film/trade_anim.h"
#include "game/scenes/trade_film/trade_anim_models.h"
#include "game/sound/sound.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "reg/reg_display.h"
#include "support/display_hardware.h"
#include "support/game_heaps.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Runs the task lists by hand, one run standing for one frame, and compares registers, model and
// task pointers with worked figures. The brightening lives on the V-blank list and the bounce on
// the main list, so each test runs only its own list. Setup rebuilds the display, heaps and lists
// for every test. Teardown flushes the deferred frees before it counts blocks, because a record
// still queued there would show up as a leak.
class TradeFarewellTasksTest : public testing::Test {
protected:
    TradeModel ball_ {};

    void SetUp() override
    {
        test::ResetDisplayHardware();
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        ASSERT_TRUE(Heap_Create(HEAP_ID_APPLICATION, TRADE_ANIM_SCENE_HEAP_ID, 0x4000));
        TradeAnim_ResetDeferredFrees();
        Sound_ResetEffectLog();
        // The ball as the scene places it.
        TradeModel_SetPosition(&ball_, 0, 108544, 473088);
        TradeModel_SetAngles(&ball_, 0, 61440, 0);
    }

    void TearDown() override
    {
        TradeAnim_FlushDeferredFrees();
        EXPECT_EQ(Heap_GetBlockCount(TRADE_ANIM_SCENE_HEAP_ID), 0u);
        Heap_Destroy(TRADE_ANIM_SCENE_HEAP_ID);
    }

    static u32 Level() { return DisplayRegisters.main.blend.bldy; }
};

TEST_F(TradeFarewellTasksTest, TheBrighteningStepsToItsEndLevel)
{
    struct Case {
        s32 start;
        s32 end;
        s32 frames;
        std::vector<u32> levels; // after each V-blank
    };
    // Each level is the running sum cut to a whole number: after three V-blanks 3 x 5461 = 16383,
    // and 16383 / 4096 gives 3, not 4. Twelve steps sum to 65532, which would give 15, so the 16
    // in the last place shows that the final V-blank writes the end level itself.
    const Case cases[] = {
        // 16 x 4096 / 12 = 5461 a frame.
        { 0, 16, 12, { 1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 14, 16 } },
        { 16, 0, 4, { 12, 8, 4, 0 } },
        { 0, 16, 1, { 16 } },
        { 0, 16, 0, { 16 } }, // no frames: the end at once, no division by zero
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " to " << c.end << " in " << c.frames);
        TradeBrightnessState state {};
        TradeBrightness_Start(&state, c.start, c.end, c.frames);
        EXPECT_EQ(Level(), static_cast<u32>(c.start)) << "the start level at once";
        EXPECT_EQ(DisplayRegisters.main.blend.bldcnt & 0x3F, 1u) << "BG0 only";
        for (u32 n = 0; n < c.levels.size(); ++n) {
            // The task has to survive until the last listed level, then be gone straight after it;
            // ending a V-blank early or late fails here or below the loop.
            ASSERT_NE(state.task, nullptr) << n;
            SysTask_RunList(SysTask_GetVBlankList());
            EXPECT_EQ(Level(), c.levels[n]) << "V-blank " << n + 1;
        }
        EXPECT_EQ(state.task, nullptr);
        EXPECT_EQ(TradeAnim_GetDeferredFreeCount(), 1u) << "freed by the next main step";
        // Empties the queue so that the next case again finds exactly one deferred free.
        TradeAnim_FlushDeferredFrees();
    }
    TradeBrightnessState state {};
    TradeBrightness_Start(&state, 0, 16, 12);
    SysTask_RunList(SysTask_GetVBlankList());
    TradeBrightness_Stop(&state);
    // A second stop on an already cleared state must change nothing.
    TradeBrightness_Stop(&state);
    EXPECT_EQ(state.task, nullptr);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetVBlankList()), 0u);
}

// The ball rises, falls to the floor at -4.0 and bounces three times,
// spinning from the first bounce on, then slows and the task ends.
TEST_F(TradeFarewellTasksTest, TheBallBouncesThreeTimesAndComesToRest)
{
    struct Frame {
        u32 frame;
        s32 y;
        u32 count;
        u16 angleX;
        u16 angleZ;
        s32 x;
    };
    // Height gains 12128 on frame 1 and 1920 less on each later frame, so frame 7 still rises by
    // 608 and frame 8 falls by 1312. Frame 21 would reach -13696 - 26272 = -39968 and is held at
    // the floor, -16384. The spin adds 176 to angle X a frame (15 x 176 = 2640 by frame 35) and
    // 256 on frame 43. Angle Z turns the opposite way, wrapping below zero: 65536 - 176 = 65360.
    // The drift is five times the turn, 5 x 176 = 880.
    const Frame table[] = {
        { 1, 120672, 0, 0, 0, 0 },
        { 7, 153120, 0, 0, 0, 0 },
        { 8, 151808, 0, 0, 0, 0 }, // the first falling frame
        { 20, -13696, 0, 0, 0, 0 },
        { 21, -16384, 1, 176, 65360, 880 }, // first bounce: the spin starts
        { 35, -16384, 2, 2640, 62896, 13200 },
        { 43, -16384, 3, 4128, 61408, 20640 }, // third: the spin grows, landed
        { 73, -16384, 3, 5298, 60238, 26490 }, // the last frame
    };
    TradeBounceState state {};
    TradeBounce_Start(&state, &ball_);
    ASSERT_NE(state.task, nullptr);
    u32 frame = 0;
    std::vector<u32> bounceFrames;
    u32 lastCount = 0;
    for (const Frame &row : table) {
        // Frames carry on from row to row, so the ball is never reset between rows.
        while (frame < row.frame) {
            ASSERT_NE(state.task, nullptr) << "ended early, frame " << frame;
            SysTask_RunList(SysTask_GetMainList());
            ++frame;
            // Notes the frame of each count change, which also catches a bounce falling between
            // two rows.
            if (state.count != lastCount) {
                bounceFrames.push_back(frame);
                lastCount = state.count;
            }
        }
        SCOPED_TRACE(row.frame);
        const FixedVec3 at = TradeModel_GetPosition(&ball_);
        EXPECT_EQ(at.y, row.y);
        EXPECT_EQ(at.x, row.x);
        // Z drifts by the same amount as X, from its own starting place.
        EXPECT_EQ(at.z, 473088 + row.x);
        EXPECT_EQ(state.count, row.count);
        u16 ax = 0;
        u16 ay = 0;
        u16 az = 0;
        TradeModel_GetAngles(&ball_, &ax, &ay, &az);
        EXPECT_EQ(ax, row.angleX);
        EXPECT_EQ(ay, 61440);
        EXPECT_EQ(az, row.angleZ);
    }
    EXPECT_EQ(state.task, nullptr) << "ended 30 frames after landing";
    EXPECT_EQ(bounceFrames, (std::vector<u32> { 21, 35, 43 }));
    const SoundEffectLog *log = Sound_GetEffectLog();
    ASSERT_EQ(log->count, 3u);
    for (u32 i = 0; i < 3; ++i) {
        EXPECT_EQ(log->effects[i], TRADE_BOUNCE_SOUND);
    }
    // Stopping after the task has ended by itself must be harmless.
    TradeBounce_Stop(&state);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u);

    // The same state is started again, this time to be stopped in mid-flight.
    TradeBounce_Start(&state, &ball_);
    SysTask_RunList(SysTask_GetMainList());
    TradeBounce_Stop(&state);
    EXPECT_EQ(state.task, nullptr);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u);
}

} // namespace
