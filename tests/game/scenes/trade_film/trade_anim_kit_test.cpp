// The trade film's cable lights and background zoom, frame by frame in the
// main loop's order: what each writes to the palette buffer, the sound and
// the affine registers, and how each ends.
#include "game/scenes/trade_film/trade_anim_kit.h"

#include "game/graphics/bg/bg_config.h"
#include "game/scenes/trade_film/trade_anim.h"
#include "game/sound/sound.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "reg/reg_display.h"
#include "support/display_hardware.h"
#include "support/game_heaps.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class TradeAnimKitTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetDisplayHardware();
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        ASSERT_TRUE(Heap_Create(HEAP_ID_APPLICATION, TRADE_ANIM_HEAP_ID, 0x8000));
        TradeAnim_ResetDeferredFrees();
        Sound_ResetEffectLog();
    }

    void TearDown() override
    {
        TradeAnim_FlushDeferredFrees();
        Heap_Destroy(TRADE_ANIM_HEAP_ID);
    }

    // The pulses run on the main list, the lights at the end of the frame.
    static void Frame()
    {
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetVBlankList());
    }

    static std::vector<s32> Lit(const TradeCableLights *lights)
    {
        std::vector<s32> lit;
        for (u32 i = 0; i < TRADE_LIGHT_COLOURS; ++i) {
            if (lights->colours[i] == 0x7FFF) {
                lit.push_back(static_cast<s32>(i));
            }
        }
        return lit;
    }
};

// One pulse from the start: it steps every second frame, entries 0-14 up
// or 15-0 down, and the next one comes 30 frames after the first.
TEST_F(TradeAnimKitTest, APulseRunsAlongTheCableEverySecondFrame)
{
    struct Case {
        s32 direction;
        s32 first;
        std::vector<s32> litOn31;  // the first pulse near its end, the second just made
        u32 endFrame;              // the first pulse's entries cleared
        std::vector<s32> litAtEnd; // the second pulse alone
    };
    const Case cases[] = {
        { TRADE_LIGHT_UP, 0, { 14 }, 33, { 0 } },
        { TRADE_LIGHT_DOWN, 15, { 1 }, 35, { 14 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.direction);
        Sound_ResetEffectLog();
        s32 running = 0;
        TradeCableLights *lights = TradeCableLights_Start(&running, c.direction);
        ASSERT_NE(lights, nullptr);
        EXPECT_EQ(running, 1);
        const s32 way = c.direction == TRADE_LIGHT_UP ? 1 : -1;
        for (u32 frame = 1; frame <= 30; ++frame) {
            Frame();
            // The pulse made on frame 1 first moves on frame 3.
            const s32 steps = frame >= 3 ? static_cast<s32>((frame - 1) / 2) : 0;
            const std::vector<s32> want = steps == 0 ? std::vector<s32> {} : std::vector<s32> { c.first + way * (steps - 1) };
            ASSERT_EQ(Lit(lights), want) << "frame " << frame;
            ASSERT_EQ(lights->dirty, 0) << "uploaded at the frame's end";
        }
        Frame();
        EXPECT_EQ(Lit(lights), c.litOn31);
        EXPECT_EQ(lights->liveCount, 2u);
        const SoundEffectLog *log = Sound_GetEffectLog();
        ASSERT_EQ(log->count, 2u);
        EXPECT_EQ(log->effects[0], TRADE_LIGHT_SOUND);
        EXPECT_EQ(log->effects[1], TRADE_LIGHT_SOUND);
        for (u32 frame = 32; frame < c.endFrame; ++frame) {
            Frame();
        }
        EXPECT_EQ(lights->liveCount, 2u);
        Frame();
        EXPECT_EQ(lights->liveCount, 1u);
        EXPECT_EQ(Lit(lights), c.litAtEnd);
        TradeCableLights_Destroy(lights);
        EXPECT_EQ(running, 0);
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u);
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetVBlankList()), 0u);
    }
    EXPECT_EQ(Heap_GetBlockCount(TRADE_ANIM_HEAP_ID), 0u);
}

TEST_F(TradeAnimKitTest, ASpawnIntoABusySlotIsSkippedUntilTheSlotFrees)
{
    s32 running = 0;
    TradeCableLights *lights = TradeCableLights_Start(&running, TRADE_LIGHT_UP);
    ASSERT_NE(lights, nullptr);
    std::vector<u32> live;
    const TradeLightPulse *firstInSlot0 = nullptr;
    for (u32 frame = 1; frame <= 40; ++frame) {
        lights->spawnTimer = 1; // a spawn every frame
        Frame();
        live.push_back(lights->liveCount);
        if (frame == 1) {
            firstInSlot0 = lights->pulses[0];
        }
        if (frame == 32) {
            EXPECT_EQ(lights->pulses[0], firstInSlot0) << "slot 0 kept while busy";
        }
    }
    for (u32 frame = 1; frame <= 8; ++frame) {
        EXPECT_EQ(live[frame - 1], frame);
    }
    // Slot 0's pulse (made on frame 1) ends on frame 33; slot 0 takes the
    // spawn of that frame.
    for (u32 frame = 9; frame <= 40; ++frame) {
        EXPECT_EQ(live[frame - 1], 8u) << "frame " << frame;
    }
    EXPECT_EQ(lights->nextSlot, 0u) << "slots 0-7 each refilled as their pulses ended on frames 33-40";
    EXPECT_EQ(Sound_GetEffectLog()->count, 40u) << "the sound plays on every spawn, made or not";
    TradeCableLights_Destroy(lights);
    EXPECT_EQ(running, 0);
    EXPECT_EQ(Heap_GetBlockCount(TRADE_ANIM_HEAP_ID), 0u);
}

TEST_F(TradeAnimKitTest, AStopWaitsForTheLastPulseThenClearsTheFlag)
{
    s32 running = 0;
    TradeCableLights *lights = TradeCableLights_Start(&running, TRADE_LIGHT_DOWN);
    ASSERT_NE(lights, nullptr);
    for (u32 frame = 1; frame <= 10; ++frame) {
        Frame();
    }
    TradeCableLights_RequestStop(lights);
    u32 frames = 0;
    while (running != 0 && frames < 100) {
        Frame();
        ++frames;
        if (running != 0) {
            ASSERT_EQ(lights->dirty, 0) << "still uploading, frame " << frames;
            ASSERT_LE(Sound_GetEffectLog()->count, 1u) << "no new pulse after the stop";
        }
    }
    // Down the cable the pulse made on frame 1 ends on frame 35.
    EXPECT_EQ(frames, 25u);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetVBlankList()), 0u);
    EXPECT_EQ(Heap_GetBlockCount(TRADE_ANIM_HEAP_ID), 0u);
}

class TradeBgZoomTest : public TradeAnimKitTest {
protected:
    BgConfig *bg_ = nullptr;

    void SetUp() override
    {
        TradeAnimKitTest::SetUp();
        bg_ = Bg_NewConfig(TRADE_ANIM_HEAP_ID);
        ASSERT_NE(bg_, nullptr);
    }

    void TearDown() override
    {
        Heap_Free(bg_);
        TradeAnimKitTest::TearDown();
    }

    // The V-blank, then the next main step's flush.
    static void VBlank()
    {
        SysTask_RunList(SysTask_GetVBlankList());
    }
};

TEST_F(TradeBgZoomTest, TheZoomAcceleratesToItsEndOnBothScreens)
{
    struct Case {
        s32 start;
        s32 end;
        s32 speed;
        s32 acceleration;
        std::vector<s32> values; // the matrix scale after each V-blank
    };
    const Case cases[] = {
        // From 1,152 at speed 1 the first step is 0; then speed 4,097 and
        // 8,193 give steps of 36 and 74.
        { 1152, 4096, 1, 4096, { 1152, 1188, 1262 } },
        // Start equal to end: done on the first V-blank.
        { 4096, 4096, 1, 0, { 4096 } },
        // Shrinking: a step past the end stops on it.
        { 8192, 4096, 4096 * 32, 0, { 4096 } },
        { 8192, 4096, 4096, 0, { 7936, 7688, 7448 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " to " << c.end);
        s32 done = 7;
        TradeBgZoom_Start(bg_, c.start, c.end, c.speed, c.acceleration, 0, &done);
        EXPECT_EQ(done, 0);
        for (s32 value : c.values) {
            VBlank();
            EXPECT_EQ(DisplayRegisters.main.bg2.pa, static_cast<s16>(value >> 4));
            EXPECT_EQ(DisplayRegisters.main.bg2.pd, static_cast<s16>(value >> 4));
            EXPECT_EQ(DisplayRegisters.sub.bg2.pa, static_cast<s16>(value >> 4));
            EXPECT_EQ(DisplayRegisters.main.bg2.pb, 0);
        }
        if (c.values.back() == c.end) {
            EXPECT_EQ(done, 1);
            EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetVBlankList()), 0u);
            EXPECT_EQ(TradeAnim_GetDeferredFreeCount(), 1u) << "the record waits for the main step";
        } else {
            EXPECT_EQ(done, 0);
            for (int n = 0; n < 200 && done == 0; ++n) {
                VBlank();
            }
            EXPECT_EQ(done, 1);
            EXPECT_EQ(DisplayRegisters.main.bg2.pa, static_cast<s16>(c.end >> 4));
        }
        TradeAnim_FlushDeferredFrees();
        EXPECT_EQ(Heap_GetBlockCount(TRADE_ANIM_HEAP_ID), 1u) << "only the BG config is left";
    }
}

} // namespace
