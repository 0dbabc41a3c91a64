/*
 * Plays a capture phase by phase and checks the length, sounds, moves and burst of its phases.
 * SetUp starts a ball with the capture motion; a test then calls RunPhase, which selects a phase
 * and steps frames until the poll answers done, or returns 0 past the limit. The ball keeps its
 * state from one phase to the next, so the order of calls matters: a full catch runs 0, 1, 3, then
 * 4 three times, 6 and 7. The poller runs before the ball in a frame, so the end of a motion is
 * noticed one frame later.
 */
#include "tests/game/move_animation/ball/ball_fixture.h"

#include "game/move_animation/ball/ball_throw.h"
#include "game/system/memory/heap.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using test::BallFixture;

class BallCaptureTest : public BallFixture {
protected:
    void SetUp() override
    {
        // The base comes first: it sets up the heap and the data tree that the particle archive
        // and the ball need.
        BallFixture::SetUp();
        // Ball 4 (row 3): burst member 22 with 5 emitters, capture emitter 3.
        WriteBallParticles({ { 22, test::ShortParticleFile(5) } });
        // A fatal failure in SetUp keeps the test body from running, so the tests can use ball_
        // without checking it.
        ASSERT_NE(Start(15, BALL_THROW_MOTION_CAPTURE, 4), nullptr);
    }

    std::vector<u32> Sounds() const
    {
        // Keeps the ids of the 'p' calls in call order; other kinds, such as 'e', are left out.
        std::vector<u32> ids;
        for (const test::SoundCall &call : sound_.calls) {
            if (call.kind == 'p') {
                ids.push_back(call.id);
            }
        }
        return ids;
    }

    // The most emitters the ball's burst had alive at once during a phase.
    u32 PhaseWithBurst(u32 phase)
    {
        u32 most = 0;
        EXPECT_NE(RunPhase(phase, 200, [&](u32) {
            // The burst can come and go within the phase, so both pointers are tested on each
            // frame and the peak is kept.
            if (ball_->burst != nullptr && ball_->burst->particles != nullptr) {
                const u32 live = static_cast<u32>(ParticleSystem_GetActiveEmitterCount(ball_->burst->particles));
                most = live > most ? live : most;
            }
        }), 0u);
        return most;
    }

    // The x moves of one shake phase, frame by frame.
    std::vector<s32> Shake(u32 *frames)
    {
        // Differences between frames, not positions: offsets of -2, -2, 0, 2, 2, 0 from the start
        // give -2, 0, 2, 2, 0, -2.
        std::vector<s32> moves;
        s16 x = ball_->x;
        *frames = RunPhase(4, 100, [&](u32) {
            moves.push_back(ball_->x - x);
            x = ball_->x;
        });
        return moves;
    }
};

TEST_F(BallCaptureTest, WithNoPhasePolledTheBallIdlesWhereItStarted)
{
    // polling_ is still false here, so the poller asks for no phase and the capture state stays 0.
    for (u32 n = 0; n < 30; n++) {
        Step();
    }
    EXPECT_TRUE(BallThrow_IsRunning(ball_));
    EXPECT_EQ(ball_->captureState, 0);
    EXPECT_EQ(ball_->x, -30);
    EXPECT_EQ(ball_->y, 160);
    EXPECT_EQ(ball_->visible, 1u);
}

TEST_F(BallCaptureTest, ACatchFliesOpensDropsBouncesShakesThreeTimesAndFades)
{
    EXPECT_EQ(RunPhase(0), 20u) << "the 16-frame throw, answered by the next poll";
    EXPECT_TRUE(BallThrow_HasOpened(ball_));
    const s16 landedX = ball_->x;

    EXPECT_EQ(PhaseWithBurst(1), 4u) << "every emitter but the capture emitter";
    EXPECT_EQ(ball_->burst, nullptr);
    EXPECT_EQ(ball_->animating, 0);

    const s16 y = ball_->y;
    sound_.calls.clear();
    EXPECT_NE(RunPhase(3), 0u);
    EXPECT_EQ(Sounds(), (std::vector<u32> { 1510, 1510, 1511, 1512, 1513 }));
    EXPECT_EQ(sound_.ValuesOf('e'), (std::vector<s32>(5, 117)));
    // The drop's 10 steps of 3.2 pixels in 20.12 truncate to 31; each bounce returns.
    EXPECT_EQ(ball_->y, y + 31) << "dropped and back after the bounces";
    EXPECT_EQ(ball_->x, landedX);

    // One row per shake. Each adds up to zero, which brings the ball back to landedX; the third
    // ends with five still frames.
    const std::vector<std::vector<s32>> rows = {
        { -2, 0, 2, 2, 0, -2 },
        { -1, 0, 1, 1, 0, -1 },
        { -1, 0, 1, 1, 0, -1, 0, 0, 0, 0, 0 },
    };
    for (u32 shake = 0; shake < 3; shake++) {
        SCOPED_TRACE(shake);
        sound_.calls.clear();
        const u32 start = frame_;
        u32 frames = 0;
        const std::vector<s32> moves = Shake(&frames);
        // 14 frames of waiting, one passing frame, then the row; the poll
        // after the row's last frame answers.
        EXPECT_EQ(frames, 15 + rows[shake].size() + 2);
        ASSERT_GE(moves.size(), 15 + rows[shake].size());
        EXPECT_EQ(std::vector<s32>(moves.begin() + 15, moves.begin() + 15 + rows[shake].size()), rows[shake]);
        EXPECT_EQ(sound_.FramesOf('p', 1534), (std::vector<u32> { start + 20 })) << "on the shake's fifth frame";
        EXPECT_EQ(ball_->x, landedX);
        EXPECT_EQ(ball_->rotation, 0u);
        EXPECT_EQ(ball_->shakeNumber, static_cast<s32>(shake + 1));
    }

    EXPECT_EQ(PhaseWithBurst(6), 1u) << "the capture emitter alone";
    u32 weight8At = 0;
    const u32 fadeStart = frame_;
    EXPECT_NE(RunPhase(7, 200, [&](u32) {
        // The zero test keeps the first frame at weight 8. Seeing that value shows the weight
        // passes through the middle on its way to 0 instead of jumping there.
        if (weight8At == 0 && ball_->firstWeight == 8) {
            weight8At = frame_;
        }
    }), 0u);
    EXPECT_NE(weight8At, 0u);
    EXPECT_GT(weight8At, fadeStart);
    EXPECT_FALSE(BallThrow_IsRunning(ball_));
    EXPECT_EQ(ball_->visible, 0u);
    EXPECT_EQ(ball_->firstWeight, 0u);
    EXPECT_EQ(ball_->secondWeight, 15u);
    EXPECT_EQ(BallThrow_GetFaultLog()->counts[BALL_THROW_FAULT_EXTRA_SHAKE], 0u);
    Step();
    EXPECT_EQ(ball_->captureState, 27) << "the task draws nothing more";
}

TEST_F(BallCaptureTest, PhaseTwoRightAfterPhaseZeroKnocksTheBallAwayWithoutOpening)
{
    ASSERT_NE(RunPhase(0), 0u);
    std::vector<s32> states;
    // States are recorded frame by frame because an opening could come and go before the phase
    // ends, which the final state alone would hide.
    EXPECT_NE(RunPhase(2, 100, [&](u32) { states.push_back(ball_->captureState); }), 0u);
    for (s32 state : states) {
        EXPECT_NE(state, 3) << "the pending opening is replaced";
    }
    EXPECT_EQ(ball_->burst, nullptr);
    EXPECT_EQ(ball_->captureState, 6);
    EXPECT_LE(std::abs(ball_->x - 60), 4);
    EXPECT_LE(std::abs(ball_->y - 180), 4);
    EXPECT_TRUE(BallThrow_IsRunning(ball_)) << "idle until the caller frees it";
}

TEST_F(BallCaptureTest, AFourthShakeMovesNothingAndIsLogged)
{
    ASSERT_NE(RunPhase(0), 0u);
    ASSERT_NE(RunPhase(1), 0u);
    ASSERT_NE(RunPhase(3), 0u);
    u32 frames = 0;
    for (u32 shake = 0; shake < 3; shake++) {
        Shake(&frames);
    }
    const s16 x = ball_->x;
    sound_.calls.clear();
    const std::vector<s32> moves = Shake(&frames);
    // The same 15 + 2 frames as a real shake, with a row of length zero between them.
    EXPECT_EQ(frames, 17u) << "the wait, the passing frame, and out";
    for (s32 move : moves) {
        EXPECT_EQ(move, 0);
    }
    EXPECT_EQ(ball_->x, x);
    EXPECT_TRUE(sound_.FramesOf('p', 1534).empty());
    EXPECT_EQ(BallThrow_GetFaultLog()->counts[BALL_THROW_FAULT_EXTRA_SHAKE], 1u);
    EXPECT_EQ(ball_->shakeNumber, 3) << "no row past the table is read";
}

TEST_F(BallCaptureTest, PhaseFiveAndUnknownPhasesEndTheMotionAtOnce)
{
    EXPECT_EQ(RunPhase(5), 3u);
    EXPECT_FALSE(BallThrow_IsRunning(ball_));
    BallThrow_Free(ball_);
    Start(16, BALL_THROW_MOTION_CAPTURE, 4);
    EXPECT_EQ(RunPhase(8), 3u);
    // The log has added up since the fixture's SetUp, so a count of 1 after both runs also shows
    // that phase 5 is not logged as a bad phase.
    EXPECT_EQ(BallThrow_GetFaultLog()->counts[BALL_THROW_FAULT_BAD_PHASE], 1u);
    EXPECT_FALSE(BallThrow_IsRunning(ball_));
}

TEST_F(BallCaptureTest, FreeingTheBallMidCatchLeavesNothingBehind)
{
    // SetUp's ball goes first so that the block count is taken with no ball alive.
    BallThrow_Free(ball_);
    const u32 blocks = Heap_GetBlockCount(test::kAnimHeap);
    Start(17, BALL_THROW_MOTION_CAPTURE, 4);
    ASSERT_NE(RunPhase(0), 0u);
    // Set directly instead of through RunPhase, which would step until the phase is done; three
    // frames leave the burst alive.
    BallThrow_SetCapturePhase(ball_, 1);
    for (u32 n = 0; n < 3; n++) {
        Step();
    }
    ASSERT_NE(ball_->burst, nullptr);
    BallThrow_Free(ball_);
    // TearDown frees ball_ as well, so it must not keep the old pointer.
    ball_ = nullptr;
    EXPECT_EQ(Heap_GetBlockCount(test::kAnimHeap), blocks);
    EXPECT_EQ(ParticleSystem_CountActive(), 0u);
}

} // namespace
