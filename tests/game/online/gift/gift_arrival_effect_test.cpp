// The arrival effect's motion, levels and life: particles and fades on
// their own, and the whole effect run frame by frame (without its sprite
// set, so with the same timing unseen) against the arrival flag.
#include "game/online/gift/gift_arrival_effect.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/game_heaps.h"

#include <gtest/gtest.h>

namespace {

constexpr s32 kOne = 4096;
constexpr u32 kHeapId = 86;

TEST(GiftArrivalEffect, LevelsStopAtTheirBoundsAndAtZero)
{
    struct Case {
        s32 level, step, toward, after;
        bool done;
    };
    const Case cases[] = {
        { 0, 2, -16, -2, false },
        { -14, 2, -16, -16, true },
        { -13, 2, -16, -15, false },
        { -15, 1, -16, -16, true },
        { 14, 2, 16, 16, true },
        { 13, 2, 16, 15, false },
        { 15, 1, 16, 16, true },
        { 16, 2, 0, 14, false },
        { 1, 2, 0, 0, true },
        { -1, 2, 0, 0, true },
        { -16, 2, 0, -14, false },
        { 0, 2, 0, 0, true },
    };
    for (const Case &c : cases) {
        s32 level = c.level;
        EXPECT_EQ(GiftEffect_Fade(&level, c.step, c.toward), c.done) << c.level << " by " << c.step;
        EXPECT_EQ(level, c.after) << c.level << " by " << c.step << " toward " << c.toward;
    }
}

TEST(GiftArrivalEffect, SetADelaysFollowTheirBasesAndBands)
{
    struct Case {
        u32 i, r;
        s32 delay;
    };
    // d, then integer((integer((d + 1) / 2)) x 0.7) + 1.
    const Case cases[] = {
        { 0, 0, 1 },       // d 1
        { 1, 4, 11 },      // d 30: 15 x 0.7
        { 20, 0, 74 },     // d 210: 105 x 0.7 = 73.5
        { 21, 3, 86 },     // 21 + 3 + 220 = 244
        { 21, 8, 86 },     // the draw counts modulo 5
        { 26, 0, 90 },     // 26 + 230 = 256
        { 79, 4, 121 },    // 79 + 4 + 260 = 343: 172 x 0.7 = 120.4
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GiftEffect_SetADelay(c.i, c.r), c.delay) << c.i << " " << c.r;
    }
}

GiftEffectParticle Toward(s32 x, s32 y, s32 speed, s32 stop, u8 mode)
{
    GiftEffectParticle p {};
    p.x = x * kOne;
    p.y = y * kOne;
    p.targetX = 128 * kOne;
    p.targetY = 96 * kOne;
    p.speed = speed * kOne;
    p.stop = stop * kOne;
    p.mode = mode;
    p.radius = p.xRadius = p.yRadius = 15 * kOne;
    return p;
}

TEST(GiftArrivalEffect, ARushingSparkEndsInTheCentreAndACirclingOneAfterTwentySteps)
{
    // Set B: 80 pixels out at 12 a frame, the last steps faster.
    GiftEffectParticle rush = Toward(128, 16, 12, 1, 255);
    u32 frames = 0;
    while (!rush.done && frames < 100) {
        GiftEffect_StepParticle(&rush);
        frames++;
    }
    EXPECT_TRUE(rush.done);
    EXPECT_LE(frames, 8u);
    EXPECT_EQ(rush.x, 128 * kOne);
    EXPECT_EQ(rush.y, 96 * kOne);
    EXPECT_EQ(rush.steps, 10u) << "held: no end by count";

    // Set A: gathers until within its stop distance, then circles the
    // centre at its radius for 20 steps.
    for (u8 mode = 0; mode < 4; mode++) {
        GiftEffectParticle p = Toward(40, 0, 5, 20, mode);
        p.delay = 3;
        for (int i = 0; i < 3; i++) {
            GiftEffect_StepParticle(&p);
        }
        EXPECT_FALSE(p.shown) << "hidden while it waits";
        u32 steps = 0;
        while (!p.done && steps < 200) {
            GiftEffect_StepParticle(&p);
            steps++;
            if (p.phase == 1) {
                const double dx = (p.x - p.targetX) / static_cast<double>(kOne);
                const double dy = (p.y - p.targetY) / static_cast<double>(kOne);
                EXPECT_LE(dx * dx + dy * dy, 15.5 * 15.5) << "mode " << int(mode);
            }
        }
        EXPECT_TRUE(p.done) << "mode " << int(mode);
        EXPECT_EQ(p.steps, 20u);
    }
    // Set C's circles grow up to past 95 pixels and no further.
    GiftEffectParticle burst = Toward(128, 96, 4, 5, 4);
    burst.radius = 94 * kOne;
    burst.growth = 5 * kOne;
    for (int i = 0; i < 5; i++) {
        GiftEffect_StepParticle(&burst);
    }
    EXPECT_EQ(burst.radius, 99 * kOne);
}

class GiftArrivalRun : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, kHeapId, 0x20000), 0u);
    }

    void TearDown() override
    {
        Heap_Destroy(kHeapId);
    }

    // Frames until the state is reached; the frame count or -1.
    static int FramesUntil(u32 state, int limit)
    {
        for (int frame = 1; frame <= limit; frame++) {
            SysTask_RunList(SysTask_GetMainList());
            if (GiftEffect_GetState() == state) {
                return frame;
            }
        }
        return -1;
    }
};

TEST_F(GiftArrivalRun, TheEffectWaitsForTheSaveThenEndsAndClearsTheFlag)
{
    u8 flag = GIFT_EFFECT_RUNNING;
    ASSERT_EQ(GiftEffect_Start(&flag, kHeapId), 1u);
    EXPECT_EQ(GiftEffect_Start(&flag, kHeapId), 0u) << "one effect at a time";
    ASSERT_GT(FramesUntil(1, 2), 0);
    ASSERT_GT(FramesUntil(2, 20), 0);
    EXPECT_EQ(GiftEffect_GetLevel(0), -16);
    EXPECT_EQ(GiftEffect_GetLevel(1), -16);
    ASSERT_GT(FramesUntil(3, 1000), 0) << "the sparks gather";
    // Held until the save has finished.
    EXPECT_EQ(FramesUntil(4, 200), -1);
    EXPECT_EQ(flag, GIFT_EFFECT_RUNNING);
    flag = GIFT_EFFECT_SAVED;
    const int rush = FramesUntil(5, 20);
    EXPECT_GT(rush, 0) << "set B rushes in within a few frames";
    ASSERT_GT(FramesUntil(7, 200), 0) << "the flash and the drop";
    EXPECT_EQ(GiftEffect_GetParticles(1)[0].y, 384 * kOne);
    ASSERT_GT(FramesUntil(GIFT_EFFECT_END, 2000), 0);
    EXPECT_EQ(GiftEffect_IsRunning(), 0u);
    EXPECT_EQ(flag, GIFT_EFFECT_IDLE);
}

TEST_F(GiftArrivalRun, ASaveDoneBeforeTheSparksGatherPassesAtOnce)
{
    u8 flag = GIFT_EFFECT_SAVED;
    ASSERT_EQ(GiftEffect_Start(&flag, kHeapId), 1u);
    ASSERT_GT(FramesUntil(3, 1000), 0);
    // State 3 is left in the frame after it was reached.
    SysTask_RunList(SysTask_GetMainList());
    EXPECT_EQ(GiftEffect_GetState(), 4u);
    ASSERT_GT(FramesUntil(GIFT_EFFECT_END, 3000), 0);
    EXPECT_EQ(flag, GIFT_EFFECT_IDLE);
}

TEST_F(GiftArrivalRun, AHeapWithoutRoomStartsNothingAndClearsTheFlag)
{
    u8 flag = GIFT_EFFECT_RUNNING;
    ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, 90, 256), 0u);
    EXPECT_EQ(GiftEffect_Start(&flag, 90), 0u);
    EXPECT_EQ(flag, GIFT_EFFECT_IDLE);
    EXPECT_EQ(GiftEffect_IsRunning(), 0u);
    Heap_Destroy(90);
}

} // namespace
