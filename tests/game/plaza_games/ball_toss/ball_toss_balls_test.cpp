// Ball toss's physics: sides and the screen mapping, the throw message's
// layout, strokes into throws, the 96 slots, landing, the upright phase,
// combo resets by side, floor and wall, and hostile throws.
#include "game/plaza_games/ball_toss/ball_toss.h"

#include "fx/fx.h"
#include "fx/fx_vec.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Gives each test a fresh two-player game with own index 0. FX_Init comes first because the game
// setup and the throws rely on the fixed-point library.
class BallTossBalls : public testing::Test {
protected:
    void SetUp() override
    {
        FX_Init();
        BallToss_InitGame(&game_, 1200, 2, 0, nullptr);
    }

    // Builds a throw by player 0; the fields not set here stay zero, so hit starts at 0 and a
    // landing has to set it. The direction is taken as given, so despite the name a caller may
    // throw upwards.
    BallTossThrow Falling(FixedVec3 start, FixedVec3 dir, s32 speed)
    {
        BallTossThrow t = {};
        t.thrower = 0;
        t.start = start;
        t.direction = dir;
        t.speed = speed;
        return t;
    }

    // A ball 3.0 above the mouth along its normal, moving into it.
    BallTossThrow IntoMouth()
    {
        // A normalised vector is 4096 long, which is 1.0, so 3 * n is 3.0 units. At speed 4.0 the
        // ball covers that gap in one step, which lets a test expect a landing after a single
        // BallToss_StepBalls. Run BallToss_UpdateBucket first, so that the centre and normal read
        // here belong to the current frame.
        FixedVec3 n;
        FX_VecNormalize(&game_.bucket.mouthNormal, &n);
        const FixedVec3 &c = game_.bucket.mouthCentre;
        return Falling({ c.x + 3 * n.x, c.y + 3 * n.y, c.z + 3 * n.z }, { -n.x, -n.y, -n.z }, 4 * FX_ONE);
    }

    BallTossGame game_;
};

TEST_F(BallTossBalls, SideAnglesTurnAndTurnBack)
{
    struct Case {
        u32 count;
        u16 angles[4];
    };
    // A full turn is 65536, and each angle is a fraction of 65535 rounded down: a third is 21845,
    // a quarter 16383. With four players the indices do not run round in order: 1 stands opposite
    // 0, while 2 and 3 take the quarter turns.
    const Case cases[] = { { 1, { 0, 0, 0, 0 } }, { 2, { 0, 32767, 0, 0 } }, { 3, { 0, 21845, 43690, 0 } },
        { 4, { 0, 32767, 16383, 49151 } } };
    for (const Case &c : cases) {
        for (u32 i = 0; i < 4; i++) {
            EXPECT_EQ(BallToss_SideAngle(c.count, i), c.angles[i]) << c.count << "/" << i;
        }
    }
    // A count above four or an index beyond the table gives angle 0 instead of a read past its
    // end.
    EXPECT_EQ(BallToss_SideAngle(5, 1), 0);
    EXPECT_EQ(BallToss_SideAngle(4, 9), 0);
    // Index 1 of two stands opposite: a point in front of it lies behind 0.
    const FixedVec3 front = { 0, 0, -100 * FX_ONE };
    const FixedVec3 turned = BallToss_RotateToSide(&front, 1, 2);
    // Angle 32767 falls on the table step at 32752, which is 16 short of half a turn or about
    // 0.0015 radians. At a distance of 100.0 that shifts the point by roughly 630 raw units,
    // within the 1024 allowed.
    EXPECT_NEAR(turned.z, 100 * FX_ONE, 1024); // the sine table steps by 16
    EXPECT_NEAR(turned.x, 0, 1024);
}

TEST_F(BallTossBalls, ScreenToArenaAndBack)
{
    struct Case {
        s32 x, y;
        s32 ax, az;
    };
    // One pixel is 2400 raw units and both axes run backwards: x is (127 - column) * 2400 and z is
    // -(384 + row) * 2400. For 128, 96 that gives -2400 and -480 * 2400 = -1152000.
    const Case cases[] = { { 0, 0, 304800, -921600 }, { 128, 96, -2400, -1152000 }, { 255, 191, -307200, -1380000 } };
    for (const Case &c : cases) {
        const FixedVec3 a = BallToss_ScreenToArena(c.x, c.y);
        EXPECT_EQ(a.x, c.ax);
        EXPECT_EQ(a.y, 0);
        EXPECT_EQ(a.z, c.az);
        // Starting at -1, which no case expects, shows up an output that was never written.
        s32 x = -1;
        s32 y = -1;
        BallToss_ArenaToScreen(&a, &x, &y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

TEST_F(BallTossBalls, TheThrowMessageIsTwentyLittleEndianBytes)
{
    BallTossThrow t = {};
    t.thrower = 2;
    t.hit = 1;
    t.direction = { -4096, 2048, 1 };
    t.start = { 5 * FX_ONE + 100, -3 * FX_ONE, 200 * FX_ONE };
    t.speed = 10 * FX_ONE;
    t.combo = 7;
    t.strong = 1;
    u8 m[BALL_TOSS_THROW_MESSAGE_SIZE];
    BallToss_WriteThrowMessage(&t, m);
    // The start travels in whole units, so 5.0 plus 100 raw becomes 5 and reads back as exactly
    // 5.0. Speed is scaled by 655/4096: 40960 becomes 6550, or 0x1996, and reading it back may be
    // off by a few raw units. Combo and strong take one byte each at the end.
    const u8 expected[] = { 2, 0, 1, 0, 0x00, 0xF0, 0x00, 0x08, 1, 0, 5, 0, 0xFD, 0xFF, 200, 0, 0x96, 0x19, 7, 1 };
    EXPECT_EQ(std::memcmp(m, expected, sizeof expected), 0);
    const BallTossThrow back = BallToss_ReadThrowMessage(m);
    EXPECT_EQ(back.thrower, 2);
    EXPECT_EQ(back.direction.x, -4096);
    EXPECT_EQ(back.start.x, 5 * FX_ONE);
    EXPECT_EQ(back.start.y, -3 * FX_ONE);
    EXPECT_NEAR(back.speed, 10 * FX_ONE, 8);
    EXPECT_EQ(back.strong, 1);
}

TEST_F(BallTossBalls, StrokesBecomeThrowsWithinTheirLimits)
{
    struct Case {
        const char *name;
        std::vector<BallTossTouchPoint> points;
        bool throws;
        s32 length; // of the stroke vector before the lift, 0: not checked
    };
    // A stroke needs two different points to throw. Its length is held between 8.0 (0x8000), which
    // the 3-pixel stroke is raised to, and 30.125 (0x1E200), which the long diagonal is cut to.
    const Case cases[] = {
        { "one point", { { 128, 150 } }, false, 0 },
        { "two at one place", { { 128, 150 }, { 128, 150 } }, false, 0 },
        { "slow", { { 128, 150 }, { 131, 150 } }, true, 0x8000 },
        { "fast", { { 200, 180 }, { 20, 0 } }, true, 0x1E200 },
    };
    for (const Case &c : cases) {
        BallToss_InitGame(&game_, 1200, 2, 0, nullptr);
        for (const BallTossTouchPoint &p : c.points) {
            BallToss_TouchHeld(&game_, &p, 1, p);
        }
        BallToss_TouchReleased(&game_);
        const BallTossBall &ball = game_.balls[0];
        EXPECT_EQ(ball.state, c.throws ? BALL_TOSS_BALL_OWN : BALL_TOSS_BALL_FREE) << c.name;
        if (c.length != 0) {
            // The lift adds 38.0 (0x26000) at right angles to the stroke, and 2458/4096 takes
            // about 0.6 of the sum. For the slow stroke the magnitude of 8.0 and 38.0 is about
            // 38.8, so the speed is about 23.3.
            const FixedVec3 v = { c.length, 0x26000, 0 };
            EXPECT_NEAR(ball.thrown.speed, FX_Mul(FX_VecMag(&v), 2458), 4) << c.name;
        }
        // Releasing the pen ends the recording and restarts the release count even when no ball
        // was thrown.
        EXPECT_EQ(game_.trail.recording, 0) << c.name;
        EXPECT_EQ(game_.framesSinceRelease, 0) << c.name;
    }
}

TEST_F(BallTossBalls, NinetySixSlotsAndWhoGivesWay)
{
    BallTossThrow t = Falling({ 0, 100 * FX_ONE, 0 }, { 0, 4096, 0 }, FX_ONE);
    // No step runs in this test, so no slot comes free and the balls fill 0 to 95 in order. Slot 5
    // holds the one remote ball, the only one an own throw may push out later.
    for (u32 i = 0; i < BALL_TOSS_BALLS; i++) {
        ASSERT_EQ(BallToss_SpawnBall(&game_, &t, i == 5 ? BALL_TOSS_BALL_REMOTE : BALL_TOSS_BALL_OWN), s32(i));
    }
    EXPECT_EQ(BallToss_SpawnBall(&game_, &t, BALL_TOSS_BALL_REMOTE), -1); // a 97th remote ball is not shown
    EXPECT_EQ(BallToss_SpawnBall(&game_, &t, BALL_TOSS_BALL_OWN), 5);     // an own throw takes its place
    EXPECT_EQ(BallToss_SpawnBall(&game_, &t, BALL_TOSS_BALL_OWN), -1);    // all own: the throw is lost
}

TEST_F(BallTossBalls, ABallIntoTheMouthScoresSettlesAndWaitsToBeSent)
{
    game_.bucket.active = 1;
    BallToss_UpdateBucket(&game_);
    const BallTossThrow t = IntoMouth();
    ASSERT_EQ(BallToss_SpawnBall(&game_, &t, BALL_TOSS_BALL_OWN), 0);
    BallToss_StepBalls(&game_);
    EXPECT_EQ(game_.balls[0].state, BALL_TOSS_BALL_LANDING);
    EXPECT_EQ(game_.score, 100);
    EXPECT_EQ(game_.combo, 1);
    // Stepping and finishing alternate as in play; the landed ball needs these rounds to settle
    // before it is ready to send.
    for (int i = 0; i < 8; i++) {
        BallToss_FinishBalls(&game_);
        BallToss_StepBalls(&game_);
    }
    BallToss_FinishBalls(&game_);
    EXPECT_EQ(game_.balls[0].state, BALL_TOSS_BALL_TO_SEND);
    u8 m[BALL_TOSS_THROW_MESSAGE_SIZE];
    // Taking the throw writes the message and frees the slot, so the same ball can't be sent
    // twice: the second call finds nothing.
    ASSERT_EQ(BallToss_TakeThrowToSend(&game_, m), 1u);
    EXPECT_EQ(BallToss_ReadThrowMessage(m).hit, 1);
    EXPECT_EQ(game_.balls[0].state, BALL_TOSS_BALL_FREE);
    EXPECT_EQ(BallToss_TakeThrowToSend(&game_, m), 0u);
}

TEST_F(BallTossBalls, BallsAtTheMouthInTheUprightPhaseNeverScore)
{
    game_.bucket.active = 1;
    for (s32 frame : { 660, 700, 749 }) {
        game_.phase = 1;
        game_.frame = frame;
        // A combo of 2 would reveal both a reset and a rise. Phase and frame are set before
        // BallToss_UpdateBucket, so the mouth that IntoMouth aims at is the one for this frame.
        game_.combo = 2;
        BallToss_UpdateBucket(&game_);
        const BallTossThrow t = IntoMouth();
        // Emptying the slots puts each frame's ball in slot 0, where the checks look. The score is
        // not cleared, so it has to stay 0 through all three frames.
        std::memset(game_.balls, 0, sizeof game_.balls);
        BallToss_SpawnBall(&game_, &t, BALL_TOSS_BALL_OWN);
        BallToss_StepBalls(&game_);
        EXPECT_NE(game_.balls[0].state, BALL_TOSS_BALL_LANDING) << frame;
        EXPECT_EQ(game_.score, 0) << frame;
        EXPECT_EQ(game_.combo, 2) << frame;
    }
}

TEST_F(BallTossBalls, TheComboResetsBySideFloorAndWall)
{
    struct Case {
        const char *name;
        bool active;
        FixedVec3 start;
        FixedVec3 dir;
    };
    const BallTossBucket &b = game_.bucket;
    const Case cases[] = {
        { "side", true, { b.world.x, b.world.y + 4 * FX_ONE, b.world.z }, { 0, 0, 4096 } },
        { "floor", false, { 0, -49 * FX_ONE, -100 * FX_ONE }, { 0, -4096, 0 } },
        { "wall", false, { 0, 100 * FX_ONE, 230 * FX_ONE }, { 0, 0, 4096 } },
    };
    for (const Case &c : cases) {
        BallToss_InitGame(&game_, 1200, 2, 0, nullptr);
        game_.bucket.active = c.active ? 1 : 0;
        BallToss_UpdateBucket(&game_);
        game_.combo = 4;
        game_.comboShown = 1;
        const BallTossThrow t = Falling(c.start, c.dir, 4 * FX_ONE);
        BallToss_SpawnBall(&game_, &t, BALL_TOSS_BALL_OWN);
        // Stopping at the first reset means the state checked below is the one left by the very
        // step that cleared the combo.
        for (int i = 0; i < 6 && game_.combo != 0; i++) {
            BallToss_StepBalls(&game_);
        }
        EXPECT_EQ(game_.combo, 0) << c.name;
        EXPECT_EQ(game_.comboShown, 0) << c.name;
        EXPECT_EQ(game_.balls[0].state, BALL_TOSS_BALL_BOUNCED) << c.name;
    }
}

TEST_F(BallTossBalls, HostileThrowsStayInTheSlotsAndEnd)
{
    game_.bucket.active = 1;
    u8 m[BALL_TOSS_THROW_MESSAGE_SIZE] = {};
    for (u32 i = 0; i < 1000; i++) {
        // Even rounds name player 1, who is in the match; odd ones name 69 and up, far outside it.
        // The largest, 4 + 999 * 65 = 64939, still fits in 16 bits.
        const u16 thrower = static_cast<u16>(i % 2 == 0 ? 1 : 4 + i * 65);
        const s16 speed = i % 3 == 0 ? 32767 : i % 3 == 1 ? -32767 : 0;
        const s16 words[] = { static_cast<s16>(thrower), 1, 0, 0, 0, static_cast<s16>(i * 67), 32767,
            static_cast<s16>(-32768 + i), speed };
        std::memcpy(m, words, sizeof words);
        m[18] = 255;
        m[19] = 255;
        const BallTossThrow t = BallToss_ReadThrowMessage(m);
        BallToss_OnRemoteThrow(&game_, &t);
    }
    u32 shown = 0;
    for (const BallTossBall &ball : game_.balls) {
        shown += ball.state == BALL_TOSS_BALL_REMOTE ? 1 : 0;
        // A used slot may only belong to player 1, so throws with an unknown thrower must have
        // been dropped before taking a slot.
        EXPECT_EQ(ball.thrown.thrower, ball.state == BALL_TOSS_BALL_FREE ? 0 : 1);
    }
    EXPECT_EQ(shown, BALL_TOSS_BALLS);
    // The limit of 2000 frames turns a ball that never ends into a failed check instead of a hang.
    for (int frame = 0; frame < 2000 && BallToss_AnyBallActive(&game_); frame++) {
        BallToss_StepBalls(&game_);
        BallToss_UpdateBucket(&game_);
        BallToss_FinishBalls(&game_);
    }
    EXPECT_FALSE(BallToss_AnyBallActive(&game_));
    // The messages all claim a hit, yet remote balls leave the own score alone.
    EXPECT_EQ(game_.score, 0);
}

} // namespace
