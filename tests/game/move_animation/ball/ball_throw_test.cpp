/*
 * Throws balls in the different modes and motions and checks on which frame things happen. Start
 * puts the ball in ball_, and RunBall steps until it stops, giving the number of the last frame,
 * or 0 when the limit passes first. Its callback reads the ball after each frame to catch states
 * that are gone by the end. ball_ holds one ball at a time, so a test frees the first before it
 * starts another. The fault log and the fake sound gather over a whole test unless they are
 * cleared. One test looks up the ball tables by id without a throw.
 */
#include "tests/game/move_animation/ball/ball_fixture.h"

#include "game/move_animation/effects/anim_movers.h"
#include "game/move_animation/ball/ball_throw.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using test::BallFixture;

class BallThrowTest : public BallFixture {};

// What a mode should do with the throw motion. Modes 0 to 5 and 12 to 14 open ten frames before
// they end, such as 22 and 32; the others report opened on their last frame.
struct ModeCase {
    s32 mode;
    u32 frames;   // the frame the throw ends on
    u32 openedAt; // the frame it reports opened
    bool animating;
    bool stays;   // ends where it started
};

// Without a palette no flash runs, so the flash modes end where they land.
const ModeCase kModeCases[] = {
    { 0, 32, 22, true, true },
    { 1, 32, 22, false, true },
    { 2, 32, 22, true, true },
    { 3, 32, 22, false, true },
    { 4, 32, 22, true, true },
    { 5, 32, 22, false, true },
    { 6, 27, 27, true, false },
    { 7, 27, 27, true, false },
    { 8, 27, 27, true, false },
    { 9, 23, 23, true, false },
    { 10, 23, 23, true, false },
    { 11, 23, 23, true, false },
    { 12, 32, 22, true, false },
    { 13, 36, 26, true, false },
    { 14, 40, 30, true, false },
    { 15, 19, 19, true, false },
    { 16, 19, 19, true, false },
    { 17, 19, 19, true, false },
};

TEST_F(BallThrowTest, EveryModeThrowsOpensAndEndsOnItsFrame)
{
    for (const ModeCase &k : kModeCases) {
        SCOPED_TRACE(k.mode);
        ASSERT_NE(Start(k.mode, BALL_THROW_MOTION_THROW), nullptr);
        EXPECT_EQ(ball_->animating != 0, k.animating);
        s16 x0 = 0;
        s16 y0 = 0;
        // Read before the first frame, because the place where the ball ends is compared with it.
        BallThrow_GetPosition(ball_, &x0, &y0);
        u32 openedAt = 0;
        const u32 frames = RunBall(100, [&](u32 n) {
            // Without the test for 0, a later frame on which the ball still reports opened would
            // replace the first.
            if (openedAt == 0 && BallThrow_HasOpened(ball_)) {
                openedAt = n;
            }
        });
        EXPECT_EQ(frames, k.frames);
        EXPECT_EQ(openedAt, k.openedAt);
        s16 x = 0;
        s16 y = 0;
        BallThrow_GetPosition(ball_, &x, &y);
        // Checks both ways: a mode that does not stay must also have left its starting place.
        EXPECT_EQ(x == x0 && y == y0, k.stays);
        if (!k.stays) {
            // The line's 20.12 steps and the arc's last offset land it a few pixels short.
            EXPECT_LE(std::abs(x - ball_->flightEndX), 4);
            EXPECT_LE(std::abs(y - ball_->flightEndY), 4);
        }
        EXPECT_EQ(ball_->rotation, 0u) << "the spin stops on landing";
        BallThrow_Free(ball_);
        ball_ = nullptr;
    }
    EXPECT_EQ(BallThrow_GetFaultLog()->counts[BALL_THROW_FAULT_BAD_MODE], 0u);
}

TEST_F(BallThrowTest, TheModesStartAtTheirPlaces)
{
    s16 hx = 0;
    s16 hy = 0;
    // The home position is asked for instead of written out, so the test fixes the offset of 38
    // from it and not the position itself.
    BattlerHomePos_Get(1, 3, &hx, &hy);
    Start(3, BALL_THROW_MOTION_THROW);
    EXPECT_EQ(ball_->x, hx);
    EXPECT_EQ(ball_->y, hy + 38);
    BallThrow_Free(ball_);
    Start(6, BALL_THROW_MOTION_THROW);
    EXPECT_EQ(ball_->x, 10);
    EXPECT_EQ(ball_->y, 100);
    BattlerHomePos_Get(0, 0, &hx, &hy);
    EXPECT_EQ(ball_->flightEndX, hx);
    EXPECT_EQ(ball_->flightEndY, hy + 32);
    BallThrow_Free(ball_);
    Start(15, BALL_THROW_MOTION_THROW);
    EXPECT_EQ(ball_->x, -30);
    EXPECT_EQ(ball_->y, 160);
    EXPECT_EQ(ball_->arcHeight, 64);
    EXPECT_EQ(ball_->flightFrames, 16);
}

TEST_F(BallThrowTest, AModeAbove17PlaysAsMode0AndIsLogged)
{
    for (s32 mode : { 18, 200, -1 }) {
        SCOPED_TRACE(mode);
        // The log adds up over throws, so it is cleared for each mode and the count of 1 belongs
        // to this throw.
        BallThrow_ResetFaultLog();
        ASSERT_NE(Start(mode, BALL_THROW_MOTION_THROW), nullptr);
        EXPECT_EQ(ball_->params.mode, 0);
        EXPECT_EQ(RunBall(), 32u);
        EXPECT_EQ(BallThrow_GetFaultLog()->counts[BALL_THROW_FAULT_BAD_MODE], 1u);
        // The log keeps the mode asked for, such as -1, while the ball's own params hold 0 in its
        // place.
        EXPECT_EQ(BallThrow_GetFaultLog()->lastValue, mode);
        BallThrow_Free(ball_);
        ball_ = nullptr;
    }
}

TEST_F(BallThrowTest, Ball273PlaysItsSoundAsItLandsAndOpensWithoutAFlash)
{
    Start(12, BALL_THROW_MOTION_THROW, 273);
    EXPECT_EQ(RunBall(), 32u);
    EXPECT_EQ(sound_.FramesOf('p', 2024), (std::vector<u32> { 15 }));
    EXPECT_EQ(sound_.FramesOf('e', 2024), (std::vector<u32> { 15 }));
    EXPECT_EQ(sound_.ValuesOf('e'), (std::vector<s32> { 117 }));
    BallThrow_Free(ball_);
    // The sounds of ball 273 would otherwise still be recorded and be taken for those of ball 274.
    sound_.calls.clear();
    Start(13, BALL_THROW_MOTION_THROW, 274);
    RunBall();
    EXPECT_TRUE(sound_.FramesOf('p', 2024).empty()) << "only ball 273 sounds";
}

TEST_F(BallThrowTest, AModeWithAnApexHoldHangsFourFramesAtTheTop)
{
    Start(6, BALL_THROW_MOTION_THROW);
    std::vector<s16> ys;
    // ys[i] holds the height after frame i + 1, so ys[10] is frame 11, the top, and ys[11] to
    // ys[14] are the four held frames. ys[15], frame 16, is the first to move again.
    RunBall(100, [&](u32) { ys.push_back(ball_->y); });
    // Frame 1 sets the flight up; frames 2-11 climb, 12-15 hang.
    ASSERT_GE(ys.size(), 17u);
    EXPECT_NE(ys[9], ys[10]);
    EXPECT_EQ(ys[10], ys[11]);
    EXPECT_EQ(ys[10], ys[14]);
    EXPECT_NE(ys[14], ys[15]) << "moves on after the hold";
}

TEST_F(BallThrowTest, TheSpinDrawsFromTheGlobalGeneratorThenTurnsAnEighthAFrame)
{
    Random_SetSeed(77);
    // Draws the number the ball is going to get, then seeds again so that the ball's own draw
    // returns the same one. A draw by anything else in between would break the match.
    const u16 r = Random_Next();
    Random_SetSeed(77);
    Start(6, BALL_THROW_MOTION_THROW);
    Step();
    // r % 20 + 10 gives 10 to 29 eighths of a turn, and the cast drops the whole turns: 10 * 8192
    // is 81920, which leaves 16384, a quarter turn.
    const u16 first = static_cast<u16>((r % 20 + 10) * 8192);
    EXPECT_EQ(ball_->rotation, first);
    Step();
    EXPECT_EQ(ball_->rotation, static_cast<u16>(first + 8192));
    for (u32 n = 3; n <= 22; n++) {
        Step();
    }
    // Frame 1 sets the first angle and the turning begins on frame 2, so frame 22 stands at 21
    // steps. Frame 23 then adds two at once, which makes 23.
    EXPECT_EQ(ball_->rotation, static_cast<u16>(first + 21 * 8192));
    // Past F/2 + 10 = 20 frames of flight it turns twice as fast.
    Step();
    EXPECT_EQ(ball_->rotation, static_cast<u16>(first + 23 * 8192));
}

TEST_F(BallThrowTest, ADelayOf12KeepsTheBallStillFor12Frames)
{
    Start(0, BALL_THROW_MOTION_THROW);
    BallThrow_SetDelay(ball_, 12);
    for (u32 n = 0; n < 12; n++) {
        Step();
        EXPECT_EQ(ball_->step, 0) << n;
        EXPECT_TRUE(BallThrow_IsRunning(ball_));
    }
    // RunBall counts from its own first frame, after the delay, so the result is the same 32 as
    // for a mode 0 throw without one.
    EXPECT_EQ(RunBall(), 32u);
}

TEST_F(BallThrowTest, TheQuickOpenJumpsToFrame2AtItsFifthFrame)
{
    Start(1, BALL_THROW_MOTION_QUICK_OPEN);
    u32 frameTwoAt = 0;
    EXPECT_EQ(RunBall(100, [&](u32 n) {
        // Keeps the first frame on which both hold. That is 22, the same number kModeCases gives
        // for the opening of mode 1.
        if (frameTwoAt == 0 && ball_->animation == 1 && ball_->animFrame == 2) {
            frameTwoAt = n;
        }
    }), 32u);
    EXPECT_EQ(frameTwoAt, 22u);
    EXPECT_EQ(ball_->animating, 0) << "the quick open stands still";
}

TEST_F(BallThrowTest, TheWobbleSwingsOneWayAndBack)
{
    Start(0, BALL_THROW_MOTION_WOBBLE);
    std::vector<u16> angles;
    EXPECT_EQ(RunBall(100, [&](u32) { angles.push_back(ball_->rotation); }), 25u);
    ASSERT_GE(angles.size(), 12u);
    // Angles are unsigned 16-bit, so -8191 is stored as 57345. From here to angles[11] the ball
    // turns by 16380 in ten frames, 1638 a frame on average, through zero to the other side.
    EXPECT_EQ(angles[1], static_cast<u16>(-8191));
    EXPECT_EQ(angles[11], static_cast<u16>(8189)) << "out to the far side";
}

TEST_F(BallThrowTest, TheFollowMotionRunsUntilAnotherIsSet)
{
    Start(6, BALL_THROW_MOTION_FOLLOW);
    BallThrow_SetPosition(ball_, 40, 50);
    // A result of 0 means the limit came with the ball still running, which is what this motion
    // should give.
    EXPECT_EQ(RunBall(60), 0u) << "still running";
    EXPECT_EQ(ball_->flightStartX, 40);
    BallThrow_SetMotion(ball_, BALL_THROW_MOTION_THROW);
    EXPECT_EQ(BallThrow_GetMotion(ball_), BALL_THROW_MOTION_THROW);
    // Mode 6 takes its usual 27 frames, so the 60 spent following do not count towards the throw.
    EXPECT_EQ(RunBall(), 27u);
    BallThrow_SetMotion(ball_, 9);
    EXPECT_EQ(BallThrow_GetMotion(ball_), BALL_THROW_MOTION_FOLLOW) << "an unknown motion follows";
    EXPECT_EQ(BallThrow_GetFaultLog()->counts[BALL_THROW_FAULT_BAD_MOTION], 1u);
}

TEST_F(BallThrowTest, TheOpenWithBurstPlaysTheSendOutBurstAndEndsWhenItDies)
{
    WriteBallParticles({ { 36, test::ShortParticleFile(2) } });
    Start(0, BALL_THROW_MOTION_OPEN_BURST, 4);
    u32 emitters = 0;
    // The burst is gone by the time RunBall returns, so the callback keeps the highest emitter
    // count while it lives.
    const u32 frames = RunBall(200, [&](u32) {
        if (ball_->burst != nullptr && ball_->burst->particles != nullptr) {
            const u32 live = static_cast<u32>(ParticleSystem_GetActiveEmitterCount(ball_->burst->particles));
            emitters = live > emitters ? live : emitters;
            EXPECT_EQ(ball_->burst->member, 36) << "the send-out burst, whatever the ball";
        }
    });
    EXPECT_NE(frames, 0u);
    EXPECT_EQ(emitters, 2u);
    EXPECT_EQ(ball_->burst, nullptr);
    EXPECT_EQ(ParticleSystem_CountActive(), 0u);
}

TEST_F(BallThrowTest, FreeingABallMidBurstTakesTheBurstDownWithIt)
{
    // A duration of 100 carries the emitters well past the 12 frames stepped below, so the ball is
    // freed with its burst alive.
    WriteBallParticles({ { 36, test::ShortParticleFile(2, 100) } });
    const u32 blocks = Heap_GetBlockCount(test::kAnimHeap);
    Start(0, BALL_THROW_MOTION_OPEN_BURST, 4);
    for (u32 n = 0; n < 12; n++) {
        Step();
    }
    ASSERT_NE(ball_->burst, nullptr);
    ASSERT_NE(ball_->burst->particles, nullptr);
    BallThrow_Free(ball_);
    ball_ = nullptr;
    EXPECT_EQ(Heap_GetBlockCount(test::kAnimHeap), blocks);
    EXPECT_EQ(ParticleSystem_CountActive(), 0u);
    // One more frame after the free: a task left in the list would run here with a ball that no
    // longer exists.
    Step();
}

TEST_F(BallThrowTest, ABurstThatNeverDiesEndsAtTheFrameLimit)
{
    // Duration 0: the emitters emit for ever.
    WriteBallParticles({ { 36, test::ShortParticleFile(2, 0) } });
    Start(0, BALL_THROW_MOTION_OPEN_BURST, 4);
    const u32 frames = RunBall(1000);
    // The lower bound also rejects 0, which RunBall returns when the ball is still running after
    // 1000 frames.
    EXPECT_GT(frames, static_cast<u32>(BALL_PARTICLES_FRAME_LIMIT));
    // The 40 leaves room for frames outside the burst's own count, such as the opening before it.
    EXPECT_LT(frames, static_cast<u32>(BALL_PARTICLES_FRAME_LIMIT) + 40);
    EXPECT_EQ(BallThrow_GetFaultLog()->counts[BALL_THROW_FAULT_ENDLESS_PARTICLES], 1u);
    EXPECT_EQ(ParticleSystem_CountActive(), 0u);
}

TEST_F(BallThrowTest, MissingBallParticlesEndTheBurstAtOnce)
{
    Start(0, BALL_THROW_MOTION_OPEN_BURST, 4);
    // 2 + 2 frames of opening, the burst made and started, 3 x 6 frames, then its end.
    EXPECT_EQ(RunBall(), 27u);
    EXPECT_EQ(ball_->burst, nullptr);
}

struct RowCase {
    s32 id;
    u32 row;
};

TEST_F(BallThrowTest, IdsOutsideTheTablesReadTheStandardBall)
{
    // Ids 1 to 20 read row id - 1. In the second range the rows count from 256, so 272 gives 16
    // and 275 gives 19. Anything outside both, negative ids and 0 included, reads row 3, which is
    // ball 4's.
    const RowCase cases[] = {
        { 1, 0 }, { 4, 3 }, { 16, 15 }, { 20, 19 }, { 256, 0 }, { 272, 16 }, { 273, 17 }, { 274, 18 }, { 275, 19 },
        { 0, 3 }, { -1, 3 }, { 21, 3 }, { 63, 3 }, { 100, 3 }, { 255, 3 }, { 276, 3 }, { 1000, 3 },
    };
    for (const RowCase &k : cases) {
        SCOPED_TRACE(k.id);
        EXPECT_EQ(Ball_GetRow(k.id), k.row);
    }
    EXPECT_EQ(BallSprite_GetResourceMember(4, 0), 285u);
    EXPECT_EQ(BallSprite_GetResourceMember(200, 1), 91u);
    EXPECT_EQ(BallBurst_GetMember(275), 36u);
    EXPECT_EQ(BallBurst_GetCaptureEmitter(275), 255u);
    EXPECT_EQ(BallBurst_GetEmitterCount(10), 7u);
    EXPECT_EQ(BallParticle_GetMember(273), BallParticle_GetMember(1));
    EXPECT_EQ(BallParticle_GetMember(274), BallParticle_GetMember(1));
    EXPECT_EQ(BallParticle_GetEmitterCount(0), 3u);
}

TEST_F(BallThrowTest, EveryBallIdStartsAndFreesCleanly)
{
    const u32 blocks = Heap_GetBlockCount(test::kAnimHeap);
    // Steps of 7 from -2 to 299 touch both id ranges and the gaps around them. id % 18 changes the
    // mode along the way; for -2 it stays -2 in C++, so the first throw also goes through the
    // fallback to mode 0.
    for (s32 id = -2; id < 300; id += 7) {
        ASSERT_NE(Start(id % 18, BALL_THROW_MOTION_THROW, id), nullptr);
        Step();
        BallThrow_Free(ball_);
        ball_ = nullptr;
    }
    // Compared once after the loop, so a block left by any of the balls would show in the total.
    EXPECT_EQ(Heap_GetBlockCount(test::kAnimHeap), blocks);
    EXPECT_EQ(BallThrow_GetUsage()->live, 0u);
}

} // namespace
